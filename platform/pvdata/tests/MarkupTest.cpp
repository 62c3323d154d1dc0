#include "PvdataFixture.h"

#include "Markup.h"

#include "ClassType.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <string>
#include <vector>

using pvdatatest::Model;

// The markup accessor opens the markup class, reads the external id it
// wrote, and a model without an asset type column reads it as null.
TEST(PvdataMarkup, OpensTheMarkupClassAndReadsItsExternalId)
{
    Model model;
    const auto& db = model.Db();
    EXPECT_EQ(zyl::ClassTypeMarkups, db->GetClassType(zyl::Markup::ClassName()));

    zyl::Markup markup(db);
    ASSERT_TRUE(markup.isValid());
    EXPECT_EQ(db->GetClassID(zyl::Markup::ClassName()), markup.classID());
    markup.setExternalID(L"house-7");
    int64_t id = 0;
    ASSERT_TRUE(markup.insert(&id));

    zyl::Markup read(db);
    ASSERT_TRUE(read.queryAndRead(id));
    EXPECT_EQ(L"house-7", read.getExternalID());
    EXPECT_TRUE(read.isAssetTypeNull());
    EXPECT_EQ(L"", read.getAssetType());
}

// External ids that look like query text are compared as values: each
// filter finds exactly its own markup and nothing is changed.
TEST(PvdataMarkup, ExternalIdsAreBoundAsValues)
{
    Model model;
    const auto& db = model.Db();
    const std::vector<std::wstring> ids = {L"plain", L"O'Brien", L"x' OR '1'='1", L"a\"; DROP TABLE Markups; --",
                                           L"50%_off"};
    for (const std::wstring& externalId : ids) {
        zyl::Markup markup(db);
        markup.clear();
        markup.setExternalID(externalId);
        ASSERT_TRUE(markup.insert(nullptr));
    }
    for (const std::wstring& externalId : ids) {
        SCOPED_TRACE(std::string(externalId.begin(), externalId.end()));
        VexaPtr<VexaFilter> filter(
            zyl::CityObject::CreateFilterByExternalID(externalId.c_str(), VexaComparisonOperations_EqualTo));
        zyl::Markup markup(db);
        EXPECT_EQ(1, markup.queryCount(filter.get()));
        markup.querySequential(filter.get(), nullptr, true);
        ASSERT_TRUE(markup.readNext());
        EXPECT_EQ(externalId, markup.getExternalID());
        EXPECT_FALSE(markup.readNext());
        markup.endQuery();
    }
    zyl::Markup all(db);
    EXPECT_EQ(static_cast<int64_t>(ids.size()), all.queryCount(nullptr));
}
