// The script base of import configurations and the raster kind's script
// constructor over a model made by the application; the bands of a
// four-band GeoTIFF written by GDAL's tools, connected by the core raster
// provider and handed to the script as the configuration of its kind.

#include "JsTestSupport.h"

#include "JsDataImportConfig.h"
#include "Model.h"
#include "RasterImportConfig.h"

#include "CoreCityModel.h"
#include "DataImportConfig.h"
#include "RasterDataImportConfig.h"
#include "RasterDataProvider.h"

#include <QProcess>

#include <memory>
#include <vector>

namespace jstest {
namespace {

using ImportConfigScript = ModelTest;

// Fresh objects are compared as one joined text, so a single wrong default shows up beside its
// neighbours. The constructor is then called in the ways it must refuse.
TEST_F(ImportConfigScript, ScriptConstructorTakesExactlyOneModel)
{
    // An unset date or position is held as NaN, which equals nothing, so the script asks isNaN
    // instead of comparing. Scaling is joined with blanks to stay one field of the comma list: the
    // "1 1 1" in the expected text. ID 0 marks a configuration that has not been stored yet.
    EXPECT_EQ(eval(QStringLiteral("var c = new vlmr.RasterImportConfig(model);"
                                  "[c.ProviderGuid, c.ID, c.HasBeenImported, isNaN(c.DateOfImport.getTime()),"
                                  " isNaN(c.Position.X) && isNaN(c.Position.Y) && isNaN(c.Position.Z),"
                                  " c.Offset.X + c.Offset.Y + c.Offset.Z, c.Rotation.Z,"
                                  " [c.Scaling.X, c.Scaling.Y, c.Scaling.Z].join(' '), c.RenderPrio, c.IsVisible,"
                                  " c.IsComplete, c.QueryExtent().IsValid].join()")),
              QStringLiteral("ZYL_RASTER_CFG,0,false,true,true,0,0,1 1 1,0,true,false,false"));
    // eval turns whatever the script returned into text, so a script error is looked for
    // separately in the recorded signals.
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // The four refused calls: no argument, a wrong type, one argument too many, and a null where a
    // model belongs.
    for (const char* call : {"new vlmr.RasterImportConfig()", "new vlmr.RasterImportConfig('model')",
                             "new vlmr.RasterImportConfig(model, model)", "new vlmr.RasterImportConfig(null)"}) {
        // Without this the count below would include the errors of the calls before.
        recorder.clear();
        run(QString::fromUtf8(call));
        // An ASSERT, because the next check reads errors[0], which an empty list does not have.
        ASSERT_EQ(recorder.errors.size(), 1) << call;
        // Only a part of the message is compared, so text around it may change; the line break
        // before the candidate is part of what is checked.
        EXPECT_TRUE(recorder.errors[0].contains(QStringLiteral(
            "TypeError: wrong argument type in call to RasterImportConfig; candidates are\nRasterImportConfig(Model)")))
            << recorder.errors[0].toStdString();
    }
    // Native callers with no model get the exception.
    EXPECT_THROW(vlmr::js::RasterImportConfig(static_cast<vlmr::js::Model*>(nullptr)), std::exception);
}

// Covers the settings written directly on the script object: which writes take effect, which are
// ignored and which raise an error.
TEST_F(ImportConfigScript, CommonSettingsGoStraightToTheCore)
{
    // Position hands out a copy: setting p.X to 5 leaves c.Position.X at NaN. Writing null to
    // Offset is ignored, so 1 2 3 stays. RenderPrio is cut towards zero, 2.9 to 2 and -2.9 to -2.
    // The variable c is a global of the engine, so the later scripts of this test go on with the
    // same configuration.
    EXPECT_EQ(eval(QStringLiteral(
                  "var c = new vlmr.RasterImportConfig(model);"
                  "c.Name = 'Ortho'; c.Description = 'd'; c.ConnectionString = '/data/o.tif';"
                  "c.TargetClassName = 'TerrainTextures'; var p = c.Position; p.X = 5;"
                  "var unchanged = isNaN(c.Position.X);"
                  "c.Offset = new vlmr.Vec3d(1, 2, 3); c.Offset = null; c.RenderPrio = 2.9; var up = c.RenderPrio;"
                  "c.RenderPrio = -2.9; c.IsVisible = false;"
                  "[c.Name, c.Description, c.ConnectionString, c.TargetClassName, unchanged,"
                  " [c.Offset.X, c.Offset.Y, c.Offset.Z].join(' '), up, c.RenderPrio, c.IsVisible,"
                  " Number(c.RasterType), c.IsTexture()].join()")),
              QStringLiteral("Ortho,d,/data/o.tif,TerrainTextures,true,1 2 3,2,-2,false,2,true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // A code reads back as well-known text; a text that makes no system
    // raises the error and keeps what was stored.
    EXPECT_TRUE(
        eval(QStringLiteral("c.SourceCoordSys = 'LL84'; c.SourceCoordSys")).startsWith(QStringLiteral("GEOGCS[")));
    // One loop serves both properties because the error names the setter as "Set" plus the
    // property name.
    for (const char* property : {"SourceCoordSys", "PosCoordSys"}) {
        recorder.clear();
        run(QStringLiteral("c.%1 = ''").arg(QString::fromUtf8(property)));
        ASSERT_EQ(recorder.errors.size(), 1) << property;
        EXPECT_TRUE(recorder.errors[0].contains(
            QStringLiteral("Error: Set%1(): Unable to create a coordinate system").arg(QString::fromUtf8(property))))
            << recorder.errors[0].toStdString();
    }
    // The refused write must leave the system made from LL84 in place.
    EXPECT_TRUE(eval(QStringLiteral("c.SourceCoordSys")).startsWith(QStringLiteral("GEOGCS[")));
    // No write to PosCoordSys has succeeded, so it still reads as empty text; a null QString
    // compares equal to an empty one.
    EXPECT_EQ(eval(QStringLiteral("c.PosCoordSys")), QString());
}

// A configuration without a source must answer these calls with plain results and not with script
// errors.
TEST_F(ImportConfigScript, IncompleteImportIsUndefinedAndRemoveCountsNothing)
{
    // The failed import is told by the return value alone; the check at the end of the test makes
    // sure that no error signal came with it.
    EXPECT_EQ(eval(QStringLiteral("var c = new vlmr.RasterImportConfig(model); c.Import() === undefined")),
              QStringLiteral("true"));
    // Removing from a configuration that imported nothing still returns a result object, with an
    // invalid extent and zero counts, so scripts can read its fields without a check for
    // undefined.
    EXPECT_EQ(eval(QStringLiteral("var r = c.RemoveFeatures();"
                                  "[r.AffectedExtent.IsValid, r.InsertedFeatureCount, r.UpdatedFeatureCount,"
                                  " r.UnchangedFeatureCount, r.RemovedFeatureCount].join()")),
              QStringLiteral("false,0,0,0,0"));
    EXPECT_EQ(eval(QStringLiteral("c.DetectCoordSysWktInSource()")), QString());
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// Follows one configuration through Save, Read and Remove, and looks at the DataSources table from
// outside after the first and the last step.
TEST_F(ImportConfigScript, StoredConfigurationReadsBackByItsId)
{
    // Save is what assigns the ID: it is 0 on a new object and above 0 here. The value of the last
    // expression is what eval returns.
    EXPECT_EQ(eval(QStringLiteral("var c = new vlmr.RasterImportConfig(model); c.Name = 'Kept';"
                                  "c.ConnectionString = '/data/k.tif'; c.Save(); c.ID > 0")),
              QStringLiteral("true"));
    // A second object is used so that the values can only have come from the stored row and not
    // from the memory of c.
    EXPECT_EQ(eval(QStringLiteral("var d = new vlmr.RasterImportConfig(model); d.Read(c.ID);"
                                  "[d.Name, d.ConnectionString, d.ID == c.ID].join()")),
              QStringLiteral("Kept,/data/k.tif,true"));
    // The sqlite3 shell opens the file on its own, so it sees the row only if Save has committed
    // it.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM DataSources WHERE Name = 'Kept'")), QStringLiteral("1"));
    // The count is of features, not of configurations: nothing was imported, so it is 0 although
    // the row itself goes.
    EXPECT_EQ(eval(QStringLiteral("var r = c.Remove(); r.RemovedFeatureCount")), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM DataSources WHERE Name = 'Kept'")), QStringLiteral("0"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// Collects what a provider hands out.
struct Collect : zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>> {
    // Shared pointers keep the configurations alive after the provider's call has returned.
    std::vector<std::shared_ptr<zyl::api::DataImportConfig>> configs;
    bool operator()(const std::shared_ptr<zyl::api::DataImportConfig>& c) override
    {
        configs.push_back(c);
        return true;
    }
};

// Needs gdal_create and gdal_translate on the search path. QProcess::execute returns a negative
// number when a program cannot be started, so the test stops there and does not go on with a
// missing file.
TEST_F(ImportConfigScript, BandsOfAFourBandGeoTiff)
{
    // A 4x4 RGBA GeoTIFF in the model's system.
    const QString raw = folder() + QStringLiteral("/raw.tif");
    // Two files, because the first tool writes the pixels and the second copies them while giving
    // the bands their colour roles.
    const QString tif = folder() + QStringLiteral("/ortho.tif");
    // Each -burn fills one band, in order. The corners span 400 m both ways, so with 4 pixels a
    // side a pixel is 100 m, and the image lies wholly inside the model's extent of 500000 5400000
    // to 501000 5401000.
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_create"), {QStringLiteral("-q"),      QStringLiteral("-of"),
                                                                QStringLiteral("GTiff"),   QStringLiteral("-outsize"),
                                                                QStringLiteral("4"),       QStringLiteral("4"),
                                                                QStringLiteral("-bands"),  QStringLiteral("4"),
                                                                QStringLiteral("-ot"),     QStringLiteral("Byte"),
                                                                QStringLiteral("-burn"),   QStringLiteral("10"),
                                                                QStringLiteral("-burn"),   QStringLiteral("20"),
                                                                QStringLiteral("-burn"),   QStringLiteral("30"),
                                                                QStringLiteral("-burn"),   QStringLiteral("255"),
                                                                QStringLiteral("-a_srs"),  QStringLiteral("EPSG:32632"),
                                                                QStringLiteral("-a_ullr"), QStringLiteral("500100"),
                                                                QStringLiteral("5400500"), QStringLiteral("500500"),
                                                                QStringLiteral("5400100"), raw}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-colorinterp"),
                                                                   QStringLiteral("red,green,blue,alpha"), raw, tif}),
              0);
    Collect collect;
    zyl::api::RasterDataProvider provider;
    // The temporary wide string lives until the end of this statement, so the pointer is valid for
    // the whole call but not after it.
    provider.fileConnect(model.get(), collect, tif.toStdWString().c_str());
    ASSERT_EQ(collect.configs.size(), 1u);
    vlmr::js::DataImportConfig* wrapped = vlmr::js::DataImportConfig::WrapImportConfig(collect.configs[0]);
    ASSERT_NE(wrapped, nullptr);
    // WrapImportConfig returns the base type; the cast asks for the real class of the object.
    EXPECT_NE(qobject_cast<vlmr::js::RasterImportConfig*>(wrapped), nullptr);
    engine->globalObject().setProperty(QStringLiteral("cfg"), engine->toScriptValue(wrapped));

    // A script to run first, and the text that GetBands must then join to.
    struct BandCase {
        const char* setup;
        const char* bands;
    };
    // Four bands leave the colour mode undefined (the importer picks the
    // bands by their colour roles): no bands until a mode is chosen.
    const BandCase cases[] = {
        {"", ""},
        {"cfg.ColorMode = vlmr.Enums.RgbaColorMode", "0,1,2,3"},
        {"cfg.AlphaBand = -1", "0,1,2"},
        {"cfg.ColorMode = vlmr.Enums.RgbColorMode; cfg.RedBand = 2; cfg.BlueBand = 0", "2,1,0"},
        {"cfg.ColorMode = vlmr.Enums.GrayColorMode; cfg.GrayBand = 3", "3,3,3"},
    };
    // The cases share one cfg and build on each other, so their order matters. RgbaColorMode gives
    // 0,1,2,3; AlphaBand -1 then drops the last band and leaves 0,1,2; swapping red and blue in
    // RGB mode gives 2,1,0; gray mode repeats its one band, 3,3,3.
    for (const BandCase& c : cases) {
        run(QString::fromUtf8(c.setup));
        EXPECT_EQ(eval(QStringLiteral("cfg.GetBands().join()")), QString::fromUtf8(c.bands)) << c.setup;
    }
    // The path is compared inside the script, which keeps the scratch folder out of the expected
    // text. Of the coordinate system only "32N" is looked for, so the rest of its wording is left
    // open. The name is the file name with its extension.
    EXPECT_EQ(eval(QStringLiteral("[cfg.Name, cfg.ConnectionString == '%1', cfg.ProviderGuid, Number(cfg.RasterType),"
                                  " cfg.ClipToModelExtent, cfg.SourceCoordSys.indexOf('32N') >= 0].join()")
                       .arg(tif)),
              QStringLiteral("ortho.tif,true,ZYL_RASTER_CFG,2,true,true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // A configuration of a kind without a script class wraps to null.
    EXPECT_EQ(vlmr::js::DataImportConfig::WrapImportConfig(nullptr), nullptr);
}

} // namespace
} // namespace jstest
