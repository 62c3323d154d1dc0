/*
 * Checks how a generation context shares its database with its copies, how class ids become layer
 * type masks and how class types are looked up. A test builds its own database from the schema
 * template in a scratch folder and resolves class names to ids through it, then hands the ids to
 * the code under test. Ids are therefore not hard-coded, apart from the two that name no class.
 */
#include <gtest/gtest.h>

#include <string>

#include "CityDatabase.h"
#include "CityClasses.h"
#include "DbPool.h"
#include "GenerationContext.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestPaths.h"

using namespace zyl;

namespace {

class ContextModel {
public:
    ContextModel() : m_folder("generator-context")
    {
        m_db = std::make_shared<Database>();
        std::wstring error;
        const std::wstring templatePath =
            A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
        EXPECT_TRUE(m_db->Create(A2W_SLOW(m_folder.file("city.sqlite")), nullptr, templatePath, &error))
            << W2A_SLOW(error);
    }
    // The order matters: the database gives up its connection first, then the pool closes the free
    // ones, and m_folder is destroyed only after this body. A pooled connection left open would
    // still hold the file when its folder goes.
    ~ContextModel()
    {
        m_db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    const std::shared_ptr<Database>& db() const { return m_db; }
    int16_t id(const wchar_t* name) const { return int16_t(m_db->GetClassID(name)); }

private:
    plenviatest::ScratchFolder m_folder;
    std::shared_ptr<Database> m_db;
};

TEST(GenerationContext, AFreshContextPrefersMediumDetailAndCopiesShareTheDatabase)
{
    ContextModel model;
    GenerationContext context(model.db(), L"/resources", nullptr);
    EXPECT_EQ(TileSetInfo::GeneratorLOD1, context.PreferredLOD());
    context.SetPreferredLOD(TileSetInfo::GeneratorLOD2);
    GenerationContext copy(context);
    EXPECT_EQ(context.FeatureDb().get(), copy.FeatureDb().get());
    EXPECT_EQ(context.DatabaseSRS().get(), copy.DatabaseSRS().get());
    EXPECT_EQ(TileSetInfo::GeneratorLOD2, copy.PreferredLOD());
    EXPECT_EQ(L"/resources", copy.ResourcePath());
    EXPECT_EQ(model.db()->FilesPath(), copy.CityDataPath());
    EXPECT_EQ(L'/', copy.CityDataPath().back());
}

TEST(GenerationContext, LayerTypeMasksFollowTheFirstClassUnlessAnyClassIsGround)
{
    ContextModel model;
    struct Case {
        std::vector<const wchar_t*> classes;
        int32_t mask;
    };
    // 0x309E shares no bit with the other masks, so the mixed rows show replacement and not a
    // union: Buildings with Coverages must give 0x309E, where a union with 1 would give 0x309F. In
    // both mixed rows the ground class comes second, so looking at the first id alone is not
    // enough.
    const Case cases[] = {
        {{L"Buildings"}, 1},
        {{L"Trees"}, 32},
        {{L"CityFurniture"}, 64},
        {{L"TerrainTextures"}, 0x309E},
        {{L"Markups"}, 0x4000},
        {{L"Barriers"}, 2048},
        {{L"Pipelines"}, 512},
        {{L"PipeConnectors"}, 512},
        {{L"Buildings", L"Coverages"}, 0x309E},
        {{L"Trees", L"Rails"}, 0x309E},
        {{L"WaterCovers"}, 0x309E},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> ids;
        for (const wchar_t* name : c.classes)
            ids.push_back(model.id(name));
        EXPECT_EQ(c.mask, int32_t(layerTypeMask(*model.db(), ids))) << W2A_SLOW(c.classes[0]);
    }
}

TEST(GenerationContext, AClassWithoutALayerTypeGetsNoBitsAndAWarning)
{
    ContextModel model;
    zyltest::LogCapture capture(LogLevel::Warn);
    EXPECT_EQ(0, int32_t(layerTypeMask(*model.db(), {model.id(L"DataSources")})));
    ASSERT_EQ(1u, capture.events().size());
    EXPECT_EQ("unexpected class type!", capture.events()[0].message);
}

TEST(CityClasses, ClassTypesComeFromTheSchema)
{
    ContextModel model;
    EXPECT_EQ(ClassTypeBuildings, CityClasses::GetClassType(*model.db(), model.id(L"Buildings")));
    EXPECT_EQ(ClassTypeTerrainSurfaces, CityClasses::GetClassType(*model.db(), model.id(L"TerrainSurfaces")));
    // Ids without a class, negative or too large, give ClassTypeNone.
    EXPECT_EQ(ClassTypeNone, CityClasses::GetClassType(*model.db(), -1));
    EXPECT_EQ(ClassTypeNone, CityClasses::GetClassType(*model.db(), 30000));
}

} // namespace
