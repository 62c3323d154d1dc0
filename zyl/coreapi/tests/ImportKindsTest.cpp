/*
 * Checks the import configurations of a city model from end to end: configurations are made by key
 * or directly, filled, saved through the model and read back, and the results are compared with
 * fixed values. A fixture opens one model per test, and small helpers turn the callback-style
 * lists of the configuration interface into vectors that can be compared at once. Fields that a
 * kind keeps to itself are reached through dynamic casts, and non-public decoding through member
 * pointers. The later tests look at the raw bytes of the model database as well, because a
 * password may come back in this process and still must not be stored.
 */
#include "CoreApiFixture.h"

#include "CityDatabase.h"
#include "DataSource.h"
#include "CoreApplication.h"
#include "Enumerators.h"
#include "ImportKind.h"
#include "ImportKinds.h"
#include "LandXmlDataImportConfig.h"
#include "PropertyBag.h"
#include "RasterDataImportConfig.h"
#include "SRSCoordSys.h"
#include "TableDef.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"
#include "VexaDataImportConfig.h"
#include "YbxDataImportConfig.h"
#include "ZylicDataImportConfig.h"
#include "StringUtils.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <string>

using namespace coreapitest;
using zyl::api::DataImportConfig;
using zyl::api::LandXmlDataImportConfig;
using zyl::api::RasterDataImportConfig;
using zyl::api::VexaDataImportConfig;
using zyl::api::YbxDataImportConfig;
using zyl::api::ZylicDataImportConfig;

namespace {

// The configuration hands out names one at a time to a sink, which appends them. The vector keeps
// that order, so comparing it with a literal list checks the order of the classes as well as the
// set.
std::vector<std::wstring> Candidates(const DataImportConfig& c)
{
    std::vector<std::wstring> names;
    zyl::EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(names);
    c.potentialTargetClasses(collect);
    return names;
}

std::vector<std::wstring> Files(const DataImportConfig& c)
{
    std::vector<std::wstring> names;
    zyl::EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> collect(names);
    c.getSourceFiles(collect);
    return names;
}

// The feed passes plain pointers, so the strings behind them must live until the call returns. An
// empty list is a case of its own: the vector and 3D model kinds keep their old source, the raster
// kind clears it.
void SetFiles(DataImportConfig& c, const std::vector<const wchar_t*>& files)
{
    zyl::FeedFromContainer<const wchar_t*, std::vector<const wchar_t*>> feed(files);
    c.setSourceFiles(feed);
}

class ImportKindsTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_model = newModel("city.sqlite");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_model without checking it again.
        ASSERT_TRUE(m_model);
    }
    void TearDown() override
    {
        // The model goes first because it was made with the help of the base fixture, which is
        // still whole at this point.
        m_model.reset();
        CoreFixture::TearDown();
    }
    // Stored and read back through the factory by the stored key.
    std::shared_ptr<DataImportConfig> roundTrip(const DataImportConfig& c)
    {
        // The id is read after the save, so that it names the record just written. The result is a
        // new object made from that record, not the one passed in.
        c.save();
        auto back = m_model->getDataImportConfig(c.id());
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed read is noted
        // here and null goes back to the caller, who has to test it before use.
        EXPECT_TRUE(back);
        return back;
    }
    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

} // namespace

TEST_F(ImportKindsTest, FactoryMakesEachKindByItsExactKey)
{
    // The last number is a bit mask compared as a whole: 383 is 256 + 127, 510 is 256 + 254 and 81
    // is 64 + 16 + 1. The value 9 for the raster kind holds for a new object without a target
    // class; it changes once the target is a terrain surface.
    struct Case {
        const wchar_t* key;
        const char* typeName;
        int capabilities;
    };
    const std::vector<Case> cases = {{L"ZYL_VEXA_CFG", "Vector", 383},
                                     {L"ZYL_YBX_CFG", "3D Model", 510},
                                     {L"ZYL_LANDXML_CFG", "LandXML", 383},
                                     {L"ZYL_RASTER_CFG", "Raster", 9},
                                     {L"ZYL_ZYLIC_CFG", "Velmora PVX", 81}};
    for (const Case& c : cases) {
        auto config = DataImportConfig::Create(m_model.get(), c.key);
        ASSERT_TRUE(config) << N(c.key);
        EXPECT_STREQ(c.key, config->providerGuid());
        EXPECT_STREQ(c.typeName, config->sourceTypeName());
        EXPECT_EQ(c.capabilities, config->getGeoLocationCapabilities()) << N(c.key);
        // The two kinds named here may answer either way. For the vector kind the answer depends
        // on the connection string, which is still empty in a new object; the other kinds must be
        // file based from the start.
        EXPECT_TRUE(config->isFileBased() || std::wstring(c.key) == L"ZYL_VEXA_CFG" ||
                    std::wstring(c.key) == L"ZYL_ZYLIC_CFG");
        const std::wstring key = c.key;
        // Keys are matched exactly. For ZYL_YBX_CFG the loop tries zyl_ybx_cfg, ZYL_YBX_CF,
        // ZYL_YBX_CFGX and the key with a blank in front, and each must give null instead of the
        // nearest kind.
        for (const std::wstring& wrong :
             {zyl::StringUtils::ToLowerCase(key), key.substr(0, key.size() - 1), key + L"X", L" " + key})
            EXPECT_FALSE(DataImportConfig::Create(m_model.get(), wrong.c_str())) << N(wrong);
        // A key that is already taken is refused, so a built-in kind cannot be replaced by
        // registering another maker under its key.
        EXPECT_FALSE(DataImportConfig::RegisterKind(c.key, &TestImportConfig::Make));
    }
    EXPECT_EQ(std::wstring(L"ZYL_ZYLIC_CFG"), ZylicDataImportConfig::PROVIDER_GUID());
}

TEST_F(ImportKindsTest, EveryKindEncodesAndDecodesToAnEqualObject)
{
    // The base interface does not show the fields of a kind, so each case brings its own maker and
    // its own comparison. The loop at the end does the part they share: naming, saving and reading
    // back.
    struct Case {
        std::string name;
        std::function<std::shared_ptr<DataImportConfig>()> make;
        std::function<void(const DataImportConfig&, const DataImportConfig&)> same;
    };
    // The values are picked to collide with the storage format. A bag is written as lines of
    // key=value, so line breaks, quotes, semicolons, # and > inside a value come back whole only
    // if they are escaped.
    auto vexaFields = [](VexaDataImportConfig& v) {
        v.m_srcProviderName = L"Tesmo.SHP";
        v.m_srcConfigString = L"<cfg/>";
        v.m_srcFeatureClassName = L"Default:roads";
        v.m_srcFilterExpression = L"TYPE = 'main'";
        v.m_zHandling = VexaDataImportConfig::ReplaceZ;
        v.m_srcGeometryZExpression = L"HEIGHT * 2";
        v.m_closedLinesToPolygons = true;
        // With its unit this mapping is stored as A;B;2, so reading has to split at the last
        // semicolon. Splitting at the first would give the expression A and lose the rest.
        v.m_propertyMappings[L"Name"].m_expression = L"A;B";
        v.m_propertyMappings[L"Name"].m_unit = zyl::Meters;
        v.m_propertyMappings[L"Height"].m_expression = L"H\nI";
        v.m_script = L"target.Name = 'x';\n# >";
    };
    auto sameVexa = [](const VexaDataImportConfig& a, const VexaDataImportConfig& b) {
        EXPECT_EQ(a.m_srcProviderName, b.m_srcProviderName);
        EXPECT_EQ(a.m_srcConfigString, b.m_srcConfigString);
        EXPECT_EQ(a.m_srcFeatureClassName, b.m_srcFeatureClassName);
        EXPECT_EQ(a.m_srcFilterExpression, b.m_srcFilterExpression);
        EXPECT_EQ(a.m_zHandling, b.m_zHandling);
        EXPECT_EQ(a.m_srcGeometryZExpression, b.m_srcGeometryZExpression);
        EXPECT_EQ(a.m_closedLinesToPolygons, b.m_closedLinesToPolygons);
        // Equal sizes together with the loop over one map prove that both maps have the same keys;
        // without the size check, extra entries in the second map would go unseen.
        ASSERT_EQ(a.m_propertyMappings.size(), b.m_propertyMappings.size());
        for (const auto& [k, v] : a.m_propertyMappings) {
            // The key is asserted before at() is used on it, since at() throws for a key that is
            // not there. The assertion leaves this lambda, not the whole test.
            ASSERT_TRUE(b.m_propertyMappings.count(k)) << N(k);
            EXPECT_EQ(v.m_expression, b.m_propertyMappings.at(k).m_expression);
            EXPECT_EQ(v.m_unit, b.m_propertyMappings.at(k).m_unit);
        }
        EXPECT_EQ(a.m_script, b.m_script);
    };
    const zyl::api::CoreCityModel* model = m_model.get();
    const std::vector<Case> cases = {
        {"vector",
         [&] {
             auto v = std::make_shared<VexaDataImportConfig>(model);
             vexaFields(*v);
             return v;
         },
         [&](const DataImportConfig& a, const DataImportConfig& b) {
             sameVexa(dynamic_cast<const VexaDataImportConfig&>(a), dynamic_cast<const VexaDataImportConfig&>(b));
         }},
        {"exchange",
         [&] {
             auto v = std::make_shared<ZylicDataImportConfig>(model);
             vexaFields(*v);
             return v;
         },
         [&](const DataImportConfig& a, const DataImportConfig& b) {
             // The exchange kind derives from the vector kind, so the casts in the next statement
             // would also accept a plain vector configuration. This check proves that the stored
             // key brought back the derived type.
             ASSERT_TRUE(dynamic_cast<const ZylicDataImportConfig*>(&b));
             sameVexa(dynamic_cast<const VexaDataImportConfig&>(a), dynamic_cast<const VexaDataImportConfig&>(b));
         }},
        {"3d model",
         [&] {
             auto y = std::make_shared<YbxDataImportConfig>(model);
             y->m_invertOrientation = true;
             y->m_invertAxisSign = true;
             y->m_texBlendMode = 3;
             return y;
         },
         [](const DataImportConfig& a, const DataImportConfig& b) {
             // A cast to a reference throws std::bad_cast when the object is of another kind, so a
             // wrong type ends the test instead of being compared. The field m_flipYZ was left at
             // its default and must come back that way too.
             auto& x = dynamic_cast<const YbxDataImportConfig&>(a);
             auto& y = dynamic_cast<const YbxDataImportConfig&>(b);
             EXPECT_EQ(x.m_invertOrientation, y.m_invertOrientation);
             EXPECT_EQ(x.m_flipYZ, y.m_flipYZ);
             EXPECT_EQ(x.m_invertAxisSign, y.m_invertAxisSign);
             EXPECT_EQ(x.m_texBlendMode, y.m_texBlendMode);
         }},
        {"landxml",
         [&] {
             auto l = std::make_shared<LandXmlDataImportConfig>(model);
             l->m_sourceType = LandXmlDataImportConfig::Pipe;
             l->m_sourceIdentifiers = {L"Main line", L"Branch #2", L"Side>3"};
             return l;
         },
         [](const DataImportConfig& a, const DataImportConfig& b) {
             auto& x = dynamic_cast<const LandXmlDataImportConfig&>(a);
             auto& y = dynamic_cast<const LandXmlDataImportConfig&>(b);
             EXPECT_EQ(x.m_sourceType, y.m_sourceType);
             EXPECT_EQ(x.m_sourceIdentifiers, y.m_sourceIdentifiers);
             EXPECT_EQ(x.m_style, y.m_style);
         }},
        {"raster",
         [&] {
             auto r = std::make_shared<RasterDataImportConfig>(model);
             r->m_clipToModelExtent = false;
             r->m_heightBand = 2;
             // A value has to be set here, because the default is NaN, which is not equal even to
             // itself and would fail the comparison below. The number -9999.5 is exact in a float,
             // so a lossless text form gives back the same value.
             r->m_noHeightValues = -9999.5f;
             r->m_colorMode = RasterDataImportConfig::RgbaColorMode;
             r->m_imageClassification = 4;
             r->m_redBand = 3;
             r->m_greenBand = 2;
             r->m_blueBand = 1;
             r->m_grayBand = 5;
             r->m_alphaBand = 0;
             // One entry holds a semicolon and the last one is empty. Three entries must come
             // back: an unescaped separator would make four of them, and dropping an empty tail
             // would leave two.
             r->m_bandDescriptions = {L"red", L"green;blue", L""};
             r->m_colorMask = zyl::Color4B(1, 2, 3, 4);
             return r;
         },
         [](const DataImportConfig& a, const DataImportConfig& b) {
             auto& x = dynamic_cast<const RasterDataImportConfig&>(a);
             auto& y = dynamic_cast<const RasterDataImportConfig&>(b);
             EXPECT_EQ(x.m_clipToModelExtent, y.m_clipToModelExtent);
             EXPECT_EQ(x.m_heightBand, y.m_heightBand);
             EXPECT_EQ(x.m_noHeightValues, y.m_noHeightValues);
             EXPECT_EQ(x.m_colorMode, y.m_colorMode);
             EXPECT_EQ(x.m_imageClassification, y.m_imageClassification);
             EXPECT_EQ(x.m_redBand, y.m_redBand);
             EXPECT_EQ(x.m_greenBand, y.m_greenBand);
             EXPECT_EQ(x.m_blueBand, y.m_blueBand);
             EXPECT_EQ(x.m_grayBand, y.m_grayBand);
             EXPECT_EQ(x.m_alphaBand, y.m_alphaBand);
             EXPECT_EQ(x.m_bandDescriptions, y.m_bandDescriptions);
             EXPECT_TRUE(x.m_colorMask == y.m_colorMask);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = c.make();
        config->m_name = zyl::A2W_SLOW(c.name);
        config->m_connectionString = L"File=\"/data/x\";ReadOnly=TRUE";
        auto back = roundTrip(*config);
        // A null result ends the whole test here, before the comparisons dereference it. The kinds
        // after the failing one are then not run; the trace names the one that failed.
        ASSERT_TRUE(back);
        EXPECT_STREQ(config->providerGuid(), back->providerGuid());
        EXPECT_EQ(config->m_name, back->m_name);
        c.same(*config, *back);
    }
}

TEST_F(ImportKindsTest, AKindsRegistrationHoldsItsPartsByType)
{
    // Parts of two types that the libraries above would declare.
    struct Script {
        std::string name;
    };
    struct Pages {
        int count;
    };
    const std::wstring key = L"TEST_PARTS_CFG";
    // This is the registry that DataImportConfig::RegisterKind writes to, as the calls below show:
    // SetPart fails before the registration and succeeds after it. The kind is therefore taken out
    // again at the end of the test.
    zyl::api::ImportKinds& kinds = zyl::api::CoreApplication::Instance()->importKinds();
    EXPECT_FALSE(kinds.SetPart(key, Script{"Kind"})) << "no kind has the key yet";
    EXPECT_FALSE(kinds.GetPart<Script>(key));
    ASSERT_TRUE(DataImportConfig::RegisterKind(key.c_str(), &TestImportConfig::Make));
    EXPECT_TRUE(kinds.SetPart(key, Script{"Kind"}));
    EXPECT_TRUE(kinds.SetPart(key, Pages{2}));
    // GetPart gives null when the kind has no part of that type, hence the assertion before the
    // result is dereferenced. Script and Pages share one key and do not overwrite each other,
    // because the type is part of the lookup.
    ASSERT_TRUE(kinds.GetPart<Script>(key));
    EXPECT_EQ(kinds.GetPart<Script>(key)->name, "Kind");
    EXPECT_EQ(kinds.GetPart<Pages>(key)->count, 2);
    EXPECT_TRUE(kinds.SetPart(key, Pages{3})) << "a part given again replaces the one before";
    EXPECT_EQ(kinds.GetPart<Pages>(key)->count, 3);
    EXPECT_FALSE(kinds.GetPart<Script>(L"ZYL_RASTER_CFG")) << "another kind's parts are its own";
    // Another registry (another application) has none of them.
    const zyl::api::ImportKinds other;
    EXPECT_FALSE(other.Find(key));
    EXPECT_TRUE(other.Find(L"ZYL_RASTER_CFG")) << "but the built-in kinds";
    // The parts go with the kind.
    EXPECT_TRUE(kinds.Unregister(key));
    // The key is registered a second time so that the lookup finds a kind. A missing Script then
    // shows that Unregister dropped the parts, not merely that the key was unknown.
    ASSERT_TRUE(DataImportConfig::RegisterKind(key.c_str(), &TestImportConfig::Make));
    EXPECT_FALSE(kinds.GetPart<Script>(key));
    EXPECT_TRUE(kinds.Unregister(key));
    EXPECT_FALSE(kinds.Unregister(L"ZYL_RASTER_CFG")) << "the built-in kinds stay";
}

TEST_F(ImportKindsTest, ListingGivesEveryKnownKindAndSkipsUnknownKeys)
{
    YbxDataImportConfig ybx(m_model.get());
    ybx.save();
    {
        zyl::DataSource record(m_model->Db());
        record.clear();
        // The record is written directly, since the factory makes no configuration for a key in
        // lower case. It stands between two valid records, so the listing has to pass over it and
        // go on; stopping there would lose the raster entry.
        record.setDataProviderGUID(L"zyl_vexa_cfg");
        ASSERT_TRUE(record.insert(nullptr));
    }
    RasterDataImportConfig raster(m_model.get());
    raster.save();
    std::vector<std::wstring> keys;
    class Keys : public zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
    public:
        explicit Keys(std::vector<std::wstring>& k) : m_k(&k) {}
        bool operator()(const std::shared_ptr<DataImportConfig>& c) override
        {
            m_k->push_back(c->providerGuid());
            // The enumeration goes on after true, which is how the second key gets into the list.
            return true;
        }

    private:
        std::vector<std::wstring>* m_k;
    } sink(keys);
    m_model->getDataImportConfigs(sink);
    // The keys come in the order in which the configurations were saved, without a null or a gap
    // for the unknown record.
    EXPECT_EQ((std::vector<std::wstring>{L"ZYL_YBX_CFG", L"ZYL_RASTER_CFG"}), keys);
}

TEST_F(ImportKindsTest, SourceExpressionsStoreTheirUnit)
{
    VexaDataImportConfig::SrcExpr e;
    e.m_expression = L"A;B";
    e.m_unit = zyl::Meters;
    // The unit is appended as a number, 2 for meters. Records store that number, so giving the
    // units new numbers would change what existing records mean.
    EXPECT_EQ(L"A;B;2", e.encode());
    VexaDataImportConfig::SrcExpr back;
    back.decode(e.encode());
    EXPECT_EQ(L"A;B", back.m_expression);
    EXPECT_EQ(zyl::Meters, back.m_unit);

    struct Case {
        const wchar_t* text;
        const wchar_t* expression;
        zyl::Unit unit;
    };
    // The part after the last semicolon is cut off even when it names no unit: NAME;40 and NAME;x
    // both give the expression NAME and an undefined unit. Negative numbers are valid, as -3 for
    // millimeters shows.
    for (const Case& c : {Case{L"NAME", L"NAME", zyl::Undefined}, Case{L"NAME;-3", L"NAME", zyl::Millimeters},
                          Case{L"NAME;40", L"NAME", zyl::Undefined}, Case{L"NAME;x", L"NAME", zyl::Undefined},
                          Case{L"NAME;5", L"NAME", zyl::Feet}}) {
        VexaDataImportConfig::SrcExpr d;
        d.decode(c.text);
        EXPECT_EQ(c.expression, d.m_expression) << N(c.text);
        EXPECT_EQ(c.unit, d.m_unit) << N(c.text);
    }
    // Text without a unit leaves the unit of the object as it was. Decoding into a used object
    // therefore keeps its old unit, here feet, while a fresh object stays undefined.
    VexaDataImportConfig::SrcExpr kept;
    kept.m_unit = zyl::Feet;
    kept.decode(L"NAME");
    EXPECT_EQ(zyl::Feet, kept.m_unit);

    VexaDataImportConfig::SrcExpr attribute;
    attribute.setAttribute(L"NAME");
    EXPECT_EQ(L"NAME", attribute.m_expression);
    attribute.setAttribute(L"dist.m");
    // A name with a dot must not stay bare, or it could be read as a qualified name. The two
    // checks ask for a changed text that still holds the name and leave the exact quoting open.
    EXPECT_NE(L"dist.m", attribute.m_expression); // quoted as one name
    EXPECT_NE(std::wstring::npos, attribute.m_expression.find(L"dist.m"));
}

TEST_F(ImportKindsTest, VectorDecodeStopsAtTheFirstMissingRequiredKey)
{
    VexaDataImportConfig v(m_model.get());
    // These values differ from those in the bag, so a field that decoding has reached can be told
    // from one it has not.
    v.m_srcFilterExpression = L"kept filter";
    v.m_zHandling = VexaDataImportConfig::IgnoreZ;
    v.m_closedLinesToPolygons = true;
    v.m_srcGeometryZExpression = L"kept z";
    zyl::PropertyBag bag;
    bag.SetValue(L"propertyMappings", zyl::PropertyBag::Map{{L"Name", L"N;2"}});
    bag.SetValue(L"sourceVexaProviderName", L"Tesmo.SHP");
    bag.SetValue(L"sourceVexaFeatureClassName", L"roads");
    bag.SetValue(L"sourceVexaFilterExpression", L"new filter");
    bag.SetValue(L"zHandling", 2);
    // No "sourceVexaConfigString".
    struct Access : VexaDataImportConfig {
        using VexaDataImportConfig::decode;
    };
    // Decoding assigns as it goes and does not roll back. The mappings and the provider name come
    // before the absent key and are taken over; the filter and the Z handling come after it and
    // keep their old values although the bag holds new ones. After a false result the object is a
    // mixture of both.
    EXPECT_FALSE((v.*(&Access::decode))(bag));
    EXPECT_EQ(L"kept filter", v.m_srcFilterExpression);
    EXPECT_EQ(VexaDataImportConfig::IgnoreZ, v.m_zHandling);
    EXPECT_TRUE(v.m_closedLinesToPolygons);
    EXPECT_EQ(L"kept z", v.m_srcGeometryZExpression);
    EXPECT_EQ(L"Tesmo.SHP", v.m_srcProviderName);
    EXPECT_EQ(zyl::Meters, v.m_propertyMappings[L"Name"].m_unit);
}

TEST_F(ImportKindsTest, VectorFileSourcesAndCompleteness)
{
    VexaDataImportConfig v(m_model.get());
    v.m_connectionString = L"File=\"/old/roads.shp\";ReadOnly=TRUE";
    EXPECT_TRUE(v.isFileBased());
    EXPECT_EQ(std::vector<std::wstring>{L"/old/roads.shp"}, Files(v));
    // An empty list means no change here, so the path stays in the connection string.
    SetFiles(v, {});
    EXPECT_EQ(L"File=\"/old/roads.shp\";ReadOnly=TRUE", v.m_connectionString);
    // A vector source takes one file, the first of the list. Only the quoted path is exchanged,
    // and the other settings in the string, such as ReadOnly=TRUE, stay.
    SetFiles(v, {L"/new/streets.shp", L"/ignored.shp"});
    EXPECT_EQ(L"File=\"/new/streets.shp\";ReadOnly=TRUE", v.m_connectionString);
    v.m_connectionString = L"DefaultFileLocation=\"/a.sdf\"";
    EXPECT_TRUE(v.isFileBased());
    EXPECT_EQ(std::vector<std::wstring>{L"/a.sdf"}, Files(v));
    // The setting names are case-sensitive: file= is not recognised as File=, so the same path no
    // longer makes the source file based.
    v.m_connectionString = L"file=\"/a.sdf\"";
    EXPECT_FALSE(v.isFileBased());

    // Completeness needs the provider name and the source class too.
    v.m_connectionString = L"File=\"/a.sqlite\"";
    v.m_srcCoordSys = L"LL84";
    // The default target is derived from the source class name, which is still empty, so the
    // target stays empty too.
    v.setupDefaults();
    EXPECT_TRUE(v.m_targetClassName.empty()) << "a source without class names no target";
    v.m_targetClassName = L"Transportation";
    v.m_srcFeatureClassName = L"roads";
    // The two conditions are tried in turn. The provider name is absent here, then both are
    // present and the configuration is complete, and at last the source class is cleared and it is
    // incomplete again.
    EXPECT_FALSE(v.isComplete());
    v.m_srcProviderName = L"Tesmo.SQLite";
    EXPECT_TRUE(v.isComplete());
    v.m_srcFeatureClassName.clear();
    EXPECT_FALSE(v.isComplete());

    // Candidates: types above 200 and the terrain surface, in schema order.
    const std::vector<std::wstring> expected = {L"TerrainSurfaces", L"WaterCovers",    L"Coverages",     L"Trees",
                                                L"CityFurniture",   L"Transportation", L"Rails",         L"Barriers",
                                                L"Buildings",       L"Pipelines",      L"PipeConnectors"};
    EXPECT_EQ(expected, Candidates(v));
    v.m_targetClassName = zyl::TerrainSurface::ClassName();
    // Whether the source is read as contour lines follows from the target class alone; nothing
    // else is changed between this check and the next one.
    EXPECT_TRUE(v.isContourData());
    v.m_targetClassName = L"Buildings";
    EXPECT_FALSE(v.isContourData());
}

TEST_F(ImportKindsTest, VectorDefaultTargetIsTheClassNamedLikeTheLayerNeverTheFirstCandidate)
{
    // The first candidate is the terrain surface class, which reads a layer
    // as contour lines: a layer goes there only when it is named so.
    struct Case {
        const wchar_t* layer;
        const wchar_t* preset;
        const wchar_t* target;
    };
    // A match ignores case and a prefix up to the colon, so main:WATERCOVERS gives WaterCovers.
    // The whole name must match: Terrain does not find TerrainSurfaces. A target that is already
    // set wins, so the layer Trees with the preset Buildings stays at Buildings.
    const Case cases[] = {
        {L"Buildings", L"", L"Buildings"},
        {L"buildings", L"", L"Buildings"},
        {L"main:WATERCOVERS", L"", L"WaterCovers"},
        {L"TerrainSurfaces", L"", L"TerrainSurfaces"},
        {L"roads", L"", L""},
        {L"contours", L"", L""},
        {L"", L"", L""},
        {L"Trees", L"Buildings", L"Buildings"},
        {L"Terrain", L"", L""},
    };
    for (const Case& c : cases) {
        // A new object is needed for each case, because setupDefaults leaves a target alone once
        // it is set and the first result would carry over to the cases after it.
        VexaDataImportConfig v(m_model.get());
        v.m_srcFeatureClassName = c.layer;
        v.m_targetClassName = c.preset;
        v.setupDefaults();
        EXPECT_EQ(std::wstring(c.target), v.m_targetClassName) << N(c.layer);
    }
}

TEST_F(ImportKindsTest, VectorScriptIsTheStoredOneOrGenerated)
{
    VexaDataImportConfig v(m_model.get());
    v.m_targetClassName = L"Buildings";
    v.m_propertyMappings[L"Name"].m_expression = L"NAME";
    std::wstring script;
    // The return value tells where the script came from, not whether the call worked: true for a
    // generated one, false for the stored one. The text is filled in either way, so callers must
    // not take false for a failure.
    EXPECT_TRUE(v.getScript(script));
    EXPECT_FALSE(script.empty());
    v.m_script = L"stored();";
    EXPECT_FALSE(v.getScript(script));
    EXPECT_EQ(L"stored();", script);
}

TEST_F(ImportKindsTest, VectorCredentialsTestedOnARealConnection)
{
    // A source that cannot be reached keeps the old string.
    VexaDataImportConfig v(m_model.get());
    v.m_srcProviderName = L"Tesmo.PostgreSQL";
    // For PostgreSQL a host that begins with a slash is a directory of local sockets. This one
    // does not exist, so the connection fails on this machine without any network.
    v.m_connectionString = L"PG:dbname=nowhere host=/nonexistent user=ann password=old";
    LogCapture log;
    // Standard error itself is captured, because the database backends write there without going
    // through the log. The capture has to begin before the call and end before the checks on its
    // text.
    testing::internal::CaptureStderr();
    // The new login is tried on a connection before the string is changed. When that fails,
    // neither the user bob nor the new password gets into the string.
    EXPECT_FALSE(v.setConnectionCredentials(L"bob", L"n3w-s3cret"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(L"PG:dbname=nowhere host=/nonexistent user=ann password=old", v.m_connectionString);
    for (const std::string& line : log.messages())
        EXPECT_EQ(std::string::npos, line.find("n3w-s3cret")) << line;
    // The backends' failure lines on standard error name the store, never
    // the password.
    EXPECT_EQ(std::string::npos, err.find("n3w-s3cret")) << err;
    // This shows that a failure line was written at all; with an empty capture the check for the
    // password would hold without proving anything.
    EXPECT_NE(std::string::npos, err.find("nowhere")) << err;
}

TEST_F(ImportKindsTest, ThreeDModelKind)
{
    auto y = std::dynamic_pointer_cast<YbxDataImportConfig>(DataImportConfig::Create(m_model.get(), L"ZYL_YBX_CFG"));
    ASSERT_TRUE(y);
    zyl::PropertyBag bag;
    // This is the one key in the bag, and decoding still succeeds: this kind has no required key
    // among the rest, and the blend mode comes out as 0.
    bag.SetValue(L"flipYZ", true);
    struct Access : YbxDataImportConfig {
        using YbxDataImportConfig::decode;
    };
    EXPECT_TRUE(((*y).*(&Access::decode))(bag));
    EXPECT_TRUE(y->m_flipYZ);
    EXPECT_EQ(0, y->m_texBlendMode);
    const std::string file = m_folder.file("model.obj");
    // The wide string is a temporary that lives until the end of the full statement, so its
    // pointer is valid for the whole call. It must not be kept in a variable for later use.
    SetFiles(*y, {W(file).c_str()});
    EXPECT_EQ(W(file), y->m_connectionString);
    // Availability is looked up on disk at each call: false before the file is written, true
    // afterwards with the same configuration. One line of text is enough, so the content is not
    // judged here.
    EXPECT_FALSE(y->sourceAvailable());
    std::ofstream(file) << "o box\n";
    EXPECT_TRUE(y->sourceAvailable());
    SetFiles(*y, {});
    EXPECT_EQ(W(file), y->m_connectionString);
    EXPECT_EQ((std::vector<std::wstring>{L"Trees", L"CityFurniture", L"Transportation", L"Rails", L"Barriers",
                                         L"Buildings", L"Pipelines", L"PipeConnectors"}),
              Candidates(*y));
    // An arbitrary source can be complete with this kind's mask.
    y->m_srcCoordSys = L"XY-M";
    y->m_posCoordSys = L"LL84";
    // The third coordinate is unknown, given as NAN, and the configuration still counts as
    // complete after setupDefaults.
    y->m_position = zyl::Vec<3, double>(8, 47, NAN);
    y->setupDefaults();
    EXPECT_TRUE(y->isComplete());
}

TEST_F(ImportKindsTest, LandXmlKind)
{
    LandXmlDataImportConfig l(m_model.get());
    struct Case {
        int type;
        std::vector<std::wstring> classes;
    };
    // Each source type has its own list of targets. The number 7 stands for no known type and must
    // give an empty list, not a default one.
    for (const Case& c :
         {Case{0, {L"TerrainSurfaces"}}, Case{1, {L"Transportation", L"Rails"}}, Case{2, {L"Coverages"}},
          Case{3, {L"Pipelines"}}, Case{4, {L"PipeConnectors"}}, Case{7, {}}}) {
        l.m_sourceType = static_cast<LandXmlDataImportConfig::LandXMLType>(c.type);
        EXPECT_EQ(c.classes, Candidates(l)) << c.type;
    }
    l.m_targetClassName.clear();
    // The source type is still 7 from the last case. With no candidate there is nothing to choose,
    // so the target stays empty and the configuration incomplete.
    l.setupDefaults();
    EXPECT_TRUE(l.m_targetClassName.empty());
    EXPECT_FALSE(l.isComplete());

    struct Access : LandXmlDataImportConfig {
        using LandXmlDataImportConfig::decode;
    };
    l.m_sourceIdentifiers = {L"x"};
    zyl::PropertyBag noType;
    noType.SetValue(L"style", L"s");
    // Decoding fails for want of the source type, but the identifiers are emptied before that. As
    // with the vector kind, a failed decode does not leave the object as it was.
    EXPECT_FALSE((l.*(&Access::decode))(noType));
    EXPECT_TRUE(l.m_sourceIdentifiers.empty());
}

TEST_F(ImportKindsTest, RasterBandsFoldersAndDecode)
{
    RasterDataImportConfig r(m_model.get());
    EXPECT_TRUE(r.m_clipToModelExtent);
    EXPECT_TRUE(std::isnan(r.m_noHeightValues));
    {
        zyl::PropertyBag bag;
        struct Access : RasterDataImportConfig {
            using RasterDataImportConfig::decode;
            using RasterDataImportConfig::encode;
        };
        (r.*(&Access::encode))(bag);
        // NaN stands for no value and is not written at all, so on reading, an absent key means
        // the same as NaN.
        EXPECT_FALSE(bag.Contains(L"noHeightValues"));
        // Without clipping and no-height keys: true, clipping on, no value.
        zyl::PropertyBag lean = bag;
        // The key is removed from the encoded text and the rest is decoded into a bag that began
        // as a full copy. The check after it also shows that decoding replaces the content of a
        // bag instead of merging into it.
        zyl::PropertyBag::Decode(
            zyl::StringUtils::Replace(zyl::PropertyBag::Encode(bag), L"clipToModelExtent=true\n", L""), lean);
        EXPECT_FALSE(lean.Contains(L"clipToModelExtent"));
        RasterDataImportConfig d(m_model.get());
        // Both fields are set to something other than their defaults, so the checks below prove
        // that decoding resets them when their keys are absent and does not just leave them alone.
        d.m_clipToModelExtent = false;
        d.m_noHeightValues = 5.0f;
        EXPECT_TRUE((d.*(&Access::decode))(lean));
        EXPECT_TRUE(d.m_clipToModelExtent);
        EXPECT_TRUE(std::isnan(d.m_noHeightValues));
        // Without "colorMode": false, the bands after it keep their values.
        zyl::PropertyBag partial;
        zyl::PropertyBag::Decode(zyl::StringUtils::Replace(zyl::PropertyBag::Encode(bag), L"colorMode=0\n", L""),
                                 partial);
        RasterDataImportConfig p(m_model.get());
        p.m_redBand = 9;
        p.m_bandDescriptions = {L"gone"};
        // Unlike the clipping key, the color mode is required. The descriptions are cleared before
        // it is looked for, while the red band comes after it and keeps its 9.
        EXPECT_FALSE((p.*(&Access::decode))(partial));
        EXPECT_EQ(9, p.m_redBand);
        EXPECT_TRUE(p.m_bandDescriptions.empty());
    }

    struct Case {
        const wchar_t* target;
        int mode, gray, red, alpha, height;
        std::vector<uint64_t> bands;
    };
    // Mode 2 repeats the gray band three times and adds alpha, so gray 0 and alpha 3 give 0, 0, 0,
    // 3. Mode 4 gives red, green, blue and alpha: red 5 with the default green 1 and blue 2 gives
    // 5, 1, 2, 3. Mode 3 leaves alpha out. A band of -1 that is needed empties the list, as do
    // modes 0 and 5. For a surface the mode does not count, and the height band 2 is the whole
    // list.
    const std::vector<Case> cases = {
        {L"TerrainTextures", 2, 0, 0, 3, 0, {0, 0, 0, 3}}, {L"TerrainTextures", 4, 0, -1, 3, 0, {}},
        {L"TerrainTextures", 4, 0, 5, 3, 0, {5, 1, 2, 3}}, {L"TerrainTextures", 3, 0, 0, 3, 0, {0, 1, 2}},
        {L"TerrainTextures", 1, -1, 0, 3, 0, {}},          {L"TerrainTextures", 0, 0, 0, 3, 0, {}},
        {L"TerrainTextures", 5, 0, 0, 3, 0, {}},           {L"TerrainSurfaces", 4, 0, 0, 3, 2, {2}},
    };
    for (const Case& c : cases) {
        RasterDataImportConfig b(m_model.get());
        b.m_targetClassName = c.target;
        b.m_colorMode = c.mode;
        b.m_grayBand = c.gray;
        b.m_redBand = c.red;
        b.m_alphaBand = c.alpha;
        b.m_heightBand = c.height;
        // The vector starts with a stray 77, so the cases with an empty result also prove that
        // getBands clears what it is given.
        std::vector<uint64_t> bands = {77};
        b.getBands(bands);
        EXPECT_EQ(c.bands, bands) << N(c.target) << " mode " << c.mode;
    }

    r.m_targetClassName = zyl::TerrainTexture::ClassName();
    EXPECT_TRUE(r.isTexture());
    EXPECT_EQ(9, r.getGeoLocationCapabilities());
    EXPECT_EQ(L"Rasters/Textures/" + std::wstring(r.guid()) + L"/", r.rasterFolder(false));
    EXPECT_FALSE(r.rasterFolder(true).empty());
    r.m_targetClassName = zyl::TerrainSurface::ClassName();
    // The mask depends on the target class: 9 for a texture and 89 for a surface, which is 9 + 64
    // + 16. Callers have to ask again after changing the target.
    EXPECT_EQ(89, r.getGeoLocationCapabilities());
    EXPECT_EQ(L"Rasters/Surfaces/" + std::wstring(r.guid()) + L"/", r.rasterFolder(false));

    // Sources: an image can become either, a grid (looked at last) only a surface.
    SetFiles(r, {L"/a/photo.tif"});
    EXPECT_EQ((std::vector<std::wstring>{L"TerrainSurfaces", L"TerrainTextures"}), Candidates(r));
    // The paths are joined with semicolons, and the last one decides which targets are offered.
    // The ending is compared without regard to case, so dem.ASC counts as a grid and takes the
    // texture class off the list.
    SetFiles(r, {L"/a/photo.tif", L"/a/dem.ASC"});
    EXPECT_EQ(L"/a/photo.tif;/a/dem.ASC", r.m_connectionString);
    EXPECT_EQ((std::vector<std::wstring>{L"/a/photo.tif", L"/a/dem.ASC"}), Files(r));
    EXPECT_EQ(std::vector<std::wstring>{L"TerrainSurfaces"}, Candidates(r));
    EXPECT_FALSE(r.sourceAvailable());
    const std::string real = m_folder.file("dem.asc");
    std::ofstream(real) << "ncols 1\n";
    // One existing file is enough: the first path leads nowhere, and the source still counts as
    // available.
    SetFiles(r, {L"/missing.tif", W(real).c_str()});
    EXPECT_TRUE(r.sourceAvailable());
    SetFiles(r, {});
    EXPECT_EQ(L"", r.m_connectionString);
    EXPECT_FALSE(r.sourceAvailable());
}

TEST_F(ImportKindsTest, ExchangeKindTargetsAndDefaults)
{
    ZylicDataImportConfig z(m_model.get());
    struct Case {
        const wchar_t* table;
        std::vector<std::wstring> classes;
        const wchar_t* target;
    };
    // Table names are matched with their case, so corridors has no candidates and no target. The
    // three basic mappings are set all the same. Where there are several candidates the first
    // becomes the target, unlike in the plain vector kind, so CORRIDORS leads to Transportation.
    for (const Case& c :
         {Case{L"CORRIDORS", {L"Transportation", L"Rails"}, L"Transportation"},
          Case{L"STRUCTURES", {L"PipeConnectors"}, L"PipeConnectors"}, Case{L"PIPELINES", {L"Pipelines"}, L"Pipelines"},
          Case{L"SURFACES", {L"TerrainSurfaces"}, L"TerrainSurfaces"}, Case{L"corridors", {}, L""}}) {
        ZylicDataImportConfig t(m_model.get());
        t.m_srcFeatureClassName = c.table;
        EXPECT_EQ(c.classes, Candidates(t)) << N(c.table);
        t.setupDefaults();
        EXPECT_EQ(c.target, t.m_targetClassName) << N(c.table);
        EXPECT_EQ(L"NAME", t.m_propertyMappings[L"Name"].m_expression);
        EXPECT_EQ(L"DESCRIPTION", t.m_propertyMappings[L"Description"].m_expression);
        EXPECT_EQ(L"EXTERNAL_ID", t.m_propertyMappings[L"ExternalID"].m_expression);
    }

    // Structures in feet: sizes and the offset in feet, the rest undefined.
    ZylicDataImportConfig s(m_model.get());
    s.m_srcFeatureClassName = L"STRUCTURES";
    s.m_srcCoordSys = L"EPSG:2263";
    // The units of the size mappings come from the source coordinate system, here one measured in
    // feet. If it could not be resolved, the unit checks below would fail for another reason, so
    // this is asserted first.
    ASSERT_TRUE(s.srcCS());
    s.setupDefaults();
    auto& m = s.m_propertyMappings;
    EXPECT_EQ(L"DIAMETER_OR_WIDTH", m[L"SizeX"].m_expression);
    EXPECT_EQ(zyl::Feet, m[L"SizeX"].m_unit);
    EXPECT_EQ(L"IF(LENGTH, LENGTH, DIAMETER_OR_WIDTH)", m[L"SizeY"].m_expression);
    EXPECT_EQ(zyl::Feet, m[L"SizeY"].m_unit);
    // The sign is turned so that the offset points downwards: a height of 6 gives an offset of -6
    // feet.
    EXPECT_EQ(L"HEIGHT * -1", m[L"ElevationOffset"].m_expression);
    EXPECT_EQ(zyl::Feet, m[L"ElevationOffset"].m_unit);
    EXPECT_EQ(L"ROTATION", m[L"Orientation"].m_expression);
    EXPECT_EQ(zyl::Undefined, m[L"Orientation"].m_unit);
    EXPECT_EQ(L"IF(HEIGHT, 0, 1)", m[L"ConnectorType"].m_expression);
    EXPECT_EQ(zyl::Undefined, m[L"ConnectorType"].m_unit);
    // A copy is needed because m is a reference to the live map and would change along with it. A
    // second run of setupDefaults must not add any mapping.
    const auto once = m;
    s.setupDefaults();
    EXPECT_EQ(once.size(), s.m_propertyMappings.size());

    ZylicDataImportConfig p(m_model.get());
    p.m_srcFeatureClassName = L"PIPELINES";
    p.setupDefaults();
    EXPECT_EQ(L"OUTER_DIAMETER_OR_WIDTH", p.m_propertyMappings[L"SizeX"].m_expression);
    // No coordinate system was set for this object, so the same kind of mapping that had feet
    // above has an undefined unit here.
    EXPECT_EQ(zyl::Undefined, p.m_propertyMappings[L"SizeX"].m_unit);
    EXPECT_EQ(L"OUTER_HEIGHT", p.m_propertyMappings[L"SizeY"].m_expression);
    EXPECT_FALSE(p.isContourData());
}

TEST_F(ImportKindsTest, VectorPasswordsLiveOnlyInThisProcess)
{
    const std::wstring first = L"PG:dbname=city host=db user=ann password=first";
    const std::wstring second = L"PG:dbname=city host=db user=ann password=second";
    VexaDataImportConfig a(m_model.get()), b(m_model.get());
    // Apart from the password the two configurations are alike in provider, host, database and
    // user. A password store keyed by the connection would give both the same one back.
    a.m_srcProviderName = b.m_srcProviderName = L"Tesmo.PostgreSQL";
    a.m_connectionString = first;
    b.m_connectionString = second;
    a.save();
    b.save();
    // Same connection, different passwords: each gets its own back.
    auto backA = m_model->getDataImportConfig(a.id());
    auto backB = m_model->getDataImportConfig(b.id());
    ASSERT_TRUE(backA && backB);
    EXPECT_EQ(first, backA->m_connectionString);
    EXPECT_EQ(second, backB->m_connectionString);
    std::wstring user;
    // The password was put back on reading, so nobody has to be asked. The answer would be true if
    // the string still held the placeholder.
    EXPECT_FALSE(backA->needsConnectionCredentials(user));

    // Neither password is in the model database's file or its log.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(N(modelPath("city.sqlite")) + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string::npos, bytes.find("password=first")) << suffix;
        EXPECT_EQ(std::string::npos, bytes.find("password=second")) << suffix;
    }
}

namespace {

// The model database's file and its write-ahead log, as bytes.
std::string ModelBytes(const std::wstring& model)
{
    std::string bytes;
    for (const char* suffix : {"", "-wal"}) {
        // Binary mode keeps the bytes as they are on disk. A log that does not exist cannot be
        // opened and adds nothing, so callers need not know whether there is one.
        std::ifstream in(N(model) + suffix, std::ios::binary);
        bytes.append((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return bytes;
}

// The configuration as another process reads it: the record alone (a
// fresh GUID has no entry in this process's credential cache).
std::shared_ptr<VexaDataImportConfig> AsAnotherProcess(zyl::api::CoreCityModel& model, int64_t id)
{
    {
        zyl::DataSource r(model.Db());
        EXPECT_TRUE(r.queryAndRead(id));
        // The new GUID is stored for good. The object that was saved under this id no longer
        // matches the record by GUID, so this step belongs after the checks on that object.
        r.setGUID(zyl::StringUtils::CreateGUID());
        EXPECT_TRUE(r.update());
    }
    return std::dynamic_pointer_cast<VexaDataImportConfig>(model.getDataImportConfig(id));
}

} // namespace

// The configuration string of a vector source keeps no password in the
// model, as its connection string does not (an ODBC one given whole
// included): the record holds the sentinel, this process the full text;
// another process is asked for the password and gives it to the string
// that lacks it.
TEST_F(ImportKindsTest, VectorConfigurationStringsKeepNoPasswordInTheModel)
{
    // Every password in this test is a different text, so a hit in the file tells which string it
    // came from.
    const std::wstring configuration = L"Service=city;User=ann;Password=cfg-s3cret";
    const std::wstring odbc = L"ConnectionString=\"DRIVER=SQLite3;Database=/d/a.db;PWD=odbc-s3cret\"";
    VexaDataImportConfig a(m_model.get());
    a.m_srcProviderName = L"Tesmo.ODBC";
    a.m_connectionString = odbc;
    a.m_srcConfigString = configuration;
    a.save();
    // The model itself is a source that opens whatever the configuration.
    VexaDataImportConfig b(m_model.get());
    b.m_srcProviderName = L"Tesmo.SQLite";
    b.m_connectionString = L"File=\"" + modelPath("city.sqlite") + L"\"";
    b.m_srcConfigString = L"Service=city;User=bob;Password=own-s3cret";
    b.save();

    auto back = std::dynamic_pointer_cast<VexaDataImportConfig>(m_model->getDataImportConfig(a.id()));
    ASSERT_TRUE(back);
    EXPECT_EQ(configuration, back->m_srcConfigString);
    EXPECT_EQ(odbc, back->m_connectionString);
    std::wstring user;
    EXPECT_FALSE(back->needsConnectionCredentials(user));

    // Idle pooled connections are closed before the bytes are read. Whatever part of the changes
    // is still in the log is covered too, as ModelBytes reads both files.
    vexa::DbPool::CloseAllFreeConnections();
    const std::string bytes = ModelBytes(modelPath("city.sqlite"));
    for (const char* secret : {"cfg-s3cret", "odbc-s3cret", "own-s3cret"})
        EXPECT_EQ(std::string::npos, bytes.find(secret)) << secret;

    auto stranger = AsAnotherProcess(*m_model, b.id());
    ASSERT_TRUE(stranger);
    EXPECT_TRUE(zyl::DataSource::hasHiddenPassword(stranger->m_srcConfigString));
    EXPECT_TRUE(stranger->needsConnectionCredentials(user));
    // The user name is not hidden: it is read from the configuration string, since the connection
    // string here is just a file path.
    EXPECT_EQ(L"bob", user);
    // The login is accepted only after a connection works, which the model file provides. The
    // password typed differs from the first one, so the next check shows that the new text took
    // the place of the sentinel.
    ASSERT_TRUE(stranger->setConnectionCredentials(L"bob", L"typed-again"));
    EXPECT_EQ(L"Service=city;User=bob;Password=typed-again", stranger->m_srcConfigString);
    EXPECT_EQ(b.m_connectionString, stranger->m_connectionString) << "it had no password to take";
    EXPECT_FALSE(stranger->needsConnectionCredentials(user));
}

// A model that stored a configuration string with its password in clear
// (before it was kept out) reads as it did, and the clear text leaves the
// model's file at the next save.
TEST_F(ImportKindsTest, AClearPasswordStoredBeforeWorksAndLeavesAtTheNextSave)
{
    VexaDataImportConfig a(m_model.get());
    a.m_srcProviderName = L"Tesmo.SQLite";
    a.m_connectionString = L"File=\"" + modelPath("city.sqlite") + L"\"";
    a.save();
    const std::wstring clear = L"Service=city;User=ann;Password=old-cl34r-text";
    {
        // The record is changed directly, because save() would take the password out. The bag is
        // decoded and encoded again so that the other keys stay as they were.
        zyl::DataSource r(m_model->Db());
        ASSERT_TRUE(r.queryAndRead(a.id()));
        zyl::PropertyBag bag;
        zyl::PropertyBag::Decode(r.getConfig(), bag);
        bag.SetValue(L"sourceVexaConfigString", clear);
        r.setConfig(zyl::PropertyBag::Encode(bag));
        ASSERT_TRUE(r.update());
    }
    // Closed (the log written into the file) and opened again, as a model
    // of before is.
    const std::wstring path = modelPath("city.sqlite");
    // The order matters: the model is released first, then the idle connections are closed, and
    // the bytes are read before anything is opened again. Reading later could catch the file while
    // it is in use.
    const auto reopen = [&] {
        m_model.reset();
        vexa::DbPool::CloseAllFreeConnections();
        const std::string bytes = ModelBytes(path);
        m_model = m_app->openCityModel(path.c_str(), L"");
        return bytes;
    };
    // The clear text must be found in the file at this point; otherwise the search after the save
    // would succeed without showing that anything was removed.
    ASSERT_NE(std::string::npos, reopen().find("old-cl34r-text"));
    ASSERT_TRUE(m_model);

    auto old = std::dynamic_pointer_cast<VexaDataImportConfig>(m_model->getDataImportConfig(a.id()));
    ASSERT_TRUE(old);
    EXPECT_EQ(clear, old->m_srcConfigString);
    std::wstring user;
    EXPECT_FALSE(old->needsConnectionCredentials(user));
    old->save();
    // The configuration belongs to the model that the next call closes, so it is released
    // beforehand.
    old.reset();
    // The search covers raw bytes and not just the current record, so a copy left behind in an
    // unused part of the file would be found as well.
    EXPECT_EQ(std::string::npos, reopen().find("old-cl34r-text"));
    auto again = std::dynamic_pointer_cast<VexaDataImportConfig>(m_model->getDataImportConfig(a.id()));
    ASSERT_TRUE(again);
    // The file no longer holds the password, so it comes from the memory of this process, which
    // outlasts the closing and reopening of the model.
    EXPECT_EQ(clear, again->m_srcConfigString) << "this process keeps it";
}
