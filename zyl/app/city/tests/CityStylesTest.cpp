// A new model holds the default style catalogues; a changed catalogue
// that is committed shows in the versions' difference as a changed style
// catalogue and goes with its version; an uncommitted one stops a switch.
#include <gtest/gtest.h>

#include "CatalogueManager.h"
#include "CityChainSupport.h"
#include "DbVersions.h"
#include "DefaultStyles.h"
#include "DiffStat.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;
using namespace SmartCity;
using namespace SmartCity::APIStyles;

TEST(CityStyles, ANewModelHoldsTheDefaultCataloguesAndAChangedOneShowsInTheDifference)
{
    plenviatest::ScratchFolder folder("plenvia-city-styles");
    const std::string model = folder.file("styled.sqlite");
    ASSERT_EQ(0, City({"create", model, "--crs", "EPSG:32632"}).status);
    auto db = std::make_shared<zyl::Database>();
    ASSERT_TRUE(db->Open(zyl::A2W_SLOW(model), true, nullptr));
    const std::wstring files = db->FilesPath();

    // The defaults, loaded from the model's "styles/".
    SmartCityGenerator::Settings settings;
    settings.setCityPath(files);
    CatalogueManager& manager = CatalogueManager::GetInstance();
    ASSERT_TRUE(manager.load(settings, true));
    EXPECT_EQ(files + L"styles/", manager.getCatalogueBasePath());
    EXPECT_EQ(11u, manager.catalogCount());
    CatalogueCollection::ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        const auto made = DefaultStyles::Make<T>();
        ASSERT_EQ(1u, manager.getCatalogs<T>()->size());
        for (const auto& entry : made->styles) {
            const T* held = manager.resolve<T>(entry.first);
            ASSERT_TRUE(held) << zyl::W2A_SLOW(entry.first);
            EXPECT_TRUE(held->sameAs(*entry.second));
        }
    });

    // A version whose road style is wider.
    std::shared_ptr<zyl::DbVersions> versions = db->Versions();
    ASSERT_TRUE(versions);
    ASSERT_TRUE(versions->CommitChanges(false, L"Created"));
    ASSERT_TRUE(versions->CreateVersion(L"wide-roads"));
    zyl::DiffStat toWide;
    ASSERT_TRUE(versions->SwitchVersion(L"wide-roads", &toWide));
    EXPECT_TRUE(toWide.StyleCatalogs().empty());
    StreetStyle wider(*manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes"));
    wider.laneWidth = 4.0;
    manager.updateStyle(L"DefaultStreet:TwoLanes", &wider);
    ASSERT_TRUE(manager.saveCatalog((*manager.getStreetCatalogs())[0]));
    // Uncommitted, the changed catalogue keeps the version from switching.
    zyl::DiffStat refused;
    EXPECT_FALSE(versions->SwitchVersion(L"master", &refused));
    ASSERT_TRUE(manager.load(settings, true));
    EXPECT_DOUBLE_EQ(4.0, manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes")->laneWidth);
    ASSERT_TRUE(versions->CommitChanges(false, L"Wider roads"));

    zyl::DiffStat back;
    ASSERT_TRUE(versions->SwitchVersion(L"master", &back));
    // The diff names a changed file on both of its sides.
    ASSERT_FALSE(back.StyleCatalogs().empty());
    for (const std::wstring& name : back.StyleCatalogs())
        EXPECT_EQ(L"Street.xml", name);
    ASSERT_TRUE(manager.load(settings, true));
    EXPECT_DOUBLE_EQ(3.5, manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes")->laneWidth);
    manager.clearCatalogs();
}

} // namespace
