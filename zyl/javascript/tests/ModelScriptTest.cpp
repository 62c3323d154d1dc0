// The model and database script classes over a real model made by the
// application in a scratch folder: the model's properties written by a
// script and read back from the file with the sqlite3 shell, the type
// errors of the enumerations, the export's error texts, vlmr.Db with class
// names and ids, the city description, and a model's shared database that
// a script cannot close. Also the new-model configuration.

#include "JsTestSupport.h"

#include "JsDatabase.h"
#include "Model.h"
#include "NewModelConfig.h"

#include "ZylApplication.h"

#include <QFileInfo>

#include "CityDatabase.h"
#include "CoreCityModel.h"
#include "ExportTestSupport.h"
#include "IModelProcessor.h"
#include "Layer.h"
#include "ModelExportConfig.h"
#include "SmartCityGenerator.h"
#include "TileCacheUpdater.h"

#include <vector>

namespace jstest {
namespace {

using ModelScript = ModelTest;

// One row of the round trip test: the write statement runs first, the read expression must then
// give the expected text, and when a column is named the sqlite3 shell must find the stored text
// in the file. Rows whose value is not kept as plain text leave the last two members empty.
struct RoundTrip {
    const char* write;  // script statement on "model"
    const char* read;   // script expression read back
    const char* expect; // its text
    const char* column; // column of the model item ("" when not stored as text)
    const char* stored; // the column's text in the file
};

TEST_F(ModelScript, PropertiesRoundTripThroughTheModelFile)
{
    // The rows work on one model and their order matters: the row that assigns null to Extent
    // expects 500100 5400100 500200 5400300, the box set by the row before it, because null leaves
    // the extent alone. Script months count from 0, so month 2 in the last row is March and the
    // file holds 2024-03-05.
    const RoundTrip cases[] = {
        {"model.Name = 'Neustadt'", "model.Name", "Neustadt", "Name", "Neustadt"},
        {"model.Description = 'Ein Ort'", "model.Description", "Ein Ort", "Description", "Ein Ort"},
        {"model.MaxTileSize = 250.5", "model.MaxTileSize", "250.5", "MaxTileSize", "250.5"},
        {"model.SkyTextureFileName = 'skies/blue.dds'", "model.SkyTextureFileName", "skies/blue.dds", "SkyTex",
         "skies/blue.dds"},
        {"model.SkyType = vlmr.Enums.Phys", "Number(model.SkyType)", "3", "SkyType", "3"},
        // A speed unit is a unit too.
        {"model.UnitSystem = 11", "Number(model.UnitSystem)", "11", "LengthUnit", "11"},
        {"model.Extent = new vlmr.BBox2d(500100, 5400100, 500200, 5400300)",
         "var e = model.Extent; [e.Min.X, e.Min.Y, e.Max.X, e.Max.Y].join(' ')", "500100 5400100 500200 5400300", "",
         ""},
        {"model.Extent = null",
         "var e = model.Extent; [e.Min.X, e.Min.Y, e.Max.X, e.Max.Y, model.HasUserExtent].join(' ')",
         "500100 5400100 500200 5400300 true", "", ""},
        // Milliseconds are dropped.
        {"model.GenerationTime = new Date(2024, 2, 5, 13, 45, 30, 250)",
         "var t = model.GenerationTime; [t.getFullYear(), t.getMonth(), t.getDate(), t.getHours(), t.getMinutes(),"
         " t.getSeconds(), t.getMilliseconds(), model.HasGenerationTime].join()",
         "2024,2,5,13,45,30,0,true", "", ""},
    };
    for (const RoundTrip& c : cases) {
        run(QString::fromUtf8(c.write));
        EXPECT_EQ(eval(QString::fromUtf8(c.read)), QString::fromUtf8(c.expect)) << c.write;
        // An empty column name has the terminating zero as its first character, so such a row ends
        // after the script's own read.
        if (*c.column) {
            EXPECT_EQ(sql(QStringLiteral("SELECT %1 FROM City").arg(QString::fromUtf8(c.column))),
                      QString::fromUtf8(c.stored))
                << c.write;
        }
    }
    // The recorder is not cleared between the rows, so an error raised by any of the writes or
    // reads above shows up here.
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // The generation time and the extent are stored in the model item.
    EXPECT_TRUE(sql(QStringLiteral("SELECT GenerateDateTime FROM City")).startsWith(QStringLiteral("2024-03-05")));
    // The geometry is only tested for presence; SQLite gives 1 for a true IS NOT NULL. Its
    // coordinates were already compared through the script.
    EXPECT_EQ(sql(QStringLiteral("SELECT Geometry IS NOT NULL FROM City")), QStringLiteral("1"));
}

// Valid values are set first so that a refused assignment can be told from one that took effect: 2
// and 1 must survive the attempts with 12 and 4, both in the script's view and in the file. The
// round trip test covers the accepted values 11 and 3.
TEST_F(ModelScript, InvalidEnumValuesRaiseTypeErrorsAndChangeNothing)
{
    run(QStringLiteral("model.UnitSystem = 2; model.SkyType = 1;"));
    run(QStringLiteral("model.UnitSystem = 12"));
    run(QStringLiteral("model.SkyType = 4"));
    // An assertion rather than an expectation, because the checks below index both entries.
    ASSERT_EQ(recorder.errors.size(), 2) << errors().toStdString();
    // A property assignment is reported under the name of its setter, followed by the signatures
    // it would have accepted.
    EXPECT_TRUE(recorder.errors[0].contains(
        QStringLiteral("TypeError: wrong argument type in call to SetUnitSystem; candidates are\n"
                       "SetUnitSystem(zyl.Enums.LengthUnit)")))
        << errors().toStdString();
    EXPECT_TRUE(recorder.errors[1].contains(
        QStringLiteral("TypeError: wrong argument type in call to SetSkyType; candidates are\n"
                       "SetSkyType(zyl.Enums.SkyType)")))
        << errors().toStdString();
    EXPECT_EQ(eval(QStringLiteral("Number(model.UnitSystem) + ',' + Number(model.SkyType)")), QStringLiteral("2,1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT LengthUnit || ',' || SkyType FROM City")), QStringLiteral("2,1"));
}

TEST_F(ModelScript, CoordinateSystemsReadAsWellKnownText)
{
    EXPECT_TRUE(eval(QStringLiteral("model.CoordSysWkt")).startsWith(QStringLiteral("PROJCS[")));
    // Without a system of its own the user system is the model's.
    EXPECT_EQ(eval(QStringLiteral("model.UserCoordSysWkt == model.CoordSysWkt")), QStringLiteral("true"));
    // A system may be given by its short name; it is read back, and stored, as the full text,
    // which begins with GEOGCS for this geographic system.
    run(QStringLiteral("model.UserCoordSysWkt = 'LL84'"));
    EXPECT_TRUE(eval(QStringLiteral("model.UserCoordSysWkt")).startsWith(QStringLiteral("GEOGCS[")));
    EXPECT_TRUE(sql(QStringLiteral("SELECT UserCoordSysWkt FROM City")).startsWith(QStringLiteral("GEOGCS[")));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    run(QStringLiteral("model.UserCoordSysWkt = 'no such system'"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].contains(
        QStringLiteral("Error: SetUserCoordSysWkt(): Unable to create a coordinate system")));
    // GEOGCS shows that the refused text left the earlier LL84 in place. Had the user system been
    // cleared, the getter would have fallen back to the model's own system, which begins with
    // PROJCS.
    EXPECT_TRUE(eval(QStringLiteral("model.UserCoordSysWkt")).startsWith(QStringLiteral("GEOGCS[")));
}

TEST_F(ModelScript, FoldersAndSizeComeFromTheModel)
{
    EXPECT_EQ(eval(QStringLiteral("model.ModelUri == path")), QStringLiteral("true"));
    EXPECT_EQ(eval(QStringLiteral("model.ModelDataFolder.indexOf('city.files') >= 0")), QStringLiteral("true"));
    // typeof binds tighter than the plus, so the script joins "number" and "true" into one word
    // that checks both the type and a size above zero.
    EXPECT_EQ(eval(QStringLiteral("typeof model.BytesOnDisk + (model.BytesOnDisk > 0)")), QStringLiteral("numbertrue"));
    EXPECT_EQ(eval(QStringLiteral("[typeof model.StylesDataFolder, typeof model.SkiesDataFolder,"
                                  " typeof model.AssetsDataFolder, typeof model.ResourceDataFolder].join()")),
              QStringLiteral("string,string,string,string"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// A script call and a part of the single error text it must record.
struct ExportCase {
    const char* call;
    const char* error;
};

TEST_F(ModelScript, ExportModelRefusesInTheOrderOfItsChecks)
{
    // Each call gets past the checks of the rows above it and fails at the next one: no box, then
    // an unknown system, then a geographic one, and at last a valid projected system with an empty
    // file name, which reaches the core. The two spaces in the last text surround that empty name.
    const ExportCase cases[] = {
        // No box comes first, even with an empty system text.
        {"model.ExportModel(path + '.ybx', [1], null, '')", "Error: ExportModel(): No extend specified."},
        {"model.ExportModel(path + '.ybx', [1], new vlmr.BBox2d(500000, 5400000, 500500, 5400500), 'nothing')",
         "Error: ExportModel(): No target coordinate system."},
        {"model.ExportModel(path + '.ybx', [1], new vlmr.BBox2d(500000, 5400000, 500500, 5400500), 'LL84')",
         "Error: ExportModel(): Target coordinate system must not be arbitrary or geographic."},
        // A file the core cannot write: the core's reason.
        {"model.ExportModel('', [1], new vlmr.BBox2d(500000, 5400000, 500500, 5400500), 'UTM84-32N',"
         " new vlmr.Vec3d(1, 2, 3))",
         "Error: ExportModel:  was not written: 3D model export: Missing target file"},
    };
    for (const ExportCase& c : cases) {
        // Cleared for each row, so that the count of one below belongs to this call alone.
        recorder.clear();
        eval(QString::fromUtf8(c.call));
        ASSERT_EQ(recorder.errors.size(), 1) << c.call;
        EXPECT_TRUE(recorder.errors[0].contains(QString::fromUtf8(c.error))) << errors().toStdString();
    }
}

// The city generator of the export test: it records what the export asked
// for (the exporter is NullExporter of ExportTestSupport.h).
struct RecordingGenerator : SmartCity::SmartCityGenerator::Engine {
    // Both lists grow by one entry per generate call, so equal indexes describe the same call.
    std::vector<std::vector<short>> classIDs;
    std::vector<zyl::BBox<2, double>> regions;
    void generate(SmartCity::IModelProcessor& processor, const SmartCity::SmartCityGenerator::Settings&,
                  const zyl::BBox<2, double>& region, const wchar_t*, const std::vector<short>& ids) override
    {
        // The processor still gets a complete begin and end pair, with no geometry in between.
        processor.BeginModel();
        processor.EndModel();
        classIDs.push_back(ids);
        regions.push_back(region);
    }
};

// The generator and the exporter factory are both replaced by recorders, so the export runs
// without building geometry or writing a model file, and the test then compares what each of them
// was handed with the arguments of the script call.
TEST_F(ModelScript, ExportModelHandsTheClassesLayersToTheCoreExport)
{
    auto generator = std::make_shared<RecordingGenerator>();
    const auto previousGenerator = SmartCity::SmartCityGenerator::SetEngine(generator);
    std::vector<zyl::ModelExportConfig> exports;
    // The configuration is copied at the moment the exporter is requested; with an exporter that
    // does nothing, this copy is what the later checks on path, option and offset rely on.
    const auto previousFactory = zyl::ModelExportConfig::SetExporterFactory([&](const zyl::ModelExportConfig& c) {
        exports.push_back(c);
        return std::unique_ptr<SmartCity::IModelProcessor>(new NullExporter);
    });
    // Two layers exist but the call asks for one class. A generator that receives only the
    // Coverages id therefore shows that the Buildings layer was left out.
    for (const wchar_t* names : {L"Buildings", L"Coverages"}) {
        zyl::Layer layer(model->Db());
        layer.clear();
        layer.setNamePrefix(L"L");
        layer.setClassNames(names);
        int64_t id = 0;
        ASSERT_TRUE(layer.insert(&id));
    }
    // Narrowed to short because the generator receives its class ids in that type.
    const short coverages = static_cast<short>(model->Db()->GetClassID(L"Coverages"));
    EXPECT_EQ(eval(QStringLiteral("model.ExportModel(path + '.ybx', [model.Db.GetClassID('Coverages')],"
                                  " new vlmr.BBox2d(500100, 5400100, 500300, 5400200), 'UTM84-32N',"
                                  " new vlmr.Vec3d(1, 2, 3))")),
              QStringLiteral("true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // The recorders are taken out before the assertions below, since a failing ASSERT returns at
    // once and would skip anything placed after it.
    SmartCity::SmartCityGenerator::SetEngine(previousGenerator);
    zyl::ModelExportConfig::SetExporterFactory(previousFactory);
    zyl::TileCacheUpdater::ShutDown();

    ASSERT_EQ(generator->classIDs.size(), 1u);
    EXPECT_EQ(generator->classIDs[0], std::vector<short>{coverages});
    EXPECT_NEAR(generator->regions[0].min.x, 500100, 1e-6);
    EXPECT_NEAR(generator->regions[0].max.y, 5400200, 1e-6);
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(exports[0].targetPath), QString::fromStdString(file) + QStringLiteral(".ybx"));
    // The script call gives no value for this option, so true is what an export gets by default.
    EXPECT_TRUE(exports[0].option);
    EXPECT_EQ(exports[0].offset.x, 1);
    EXPECT_EQ(exports[0].offset.z, 3);
}

TEST_F(ModelScript, DbOfTheModelIsSharedAndCannotBeClosed)
{
    // Each read of model.Db makes a new script object, hence a !== b, yet both answer from the
    // same database. The class City, which holds the model item, has the id 0.
    EXPECT_EQ(eval(QStringLiteral("var a = model.Db, b = model.Db; [a !== b, a.FileName == path,"
                                  " a.GetClassName(a.GetClassID('Buildings')), a.GetClassID('City')].join()")),
              QStringLiteral("true,true,Buildings,0"));
    run(QStringLiteral("a.Close()"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].contains(vlmr::js::Database::SharedCloseText)) << errors().toStdString();
    // The model's database is still open and usable.
    EXPECT_TRUE(model->Db()->IsOpen());
    // The refused Close left the script object usable as well: it still knows its file name.
    // Script strings and QString both count UTF-16 units, so the two lengths compare directly.
    EXPECT_EQ(eval(QStringLiteral("model.Name = 'After'; model.Name + ',' + a.FileName.length")),
              QStringLiteral("After,") + QString::number(QString::fromStdString(file).size()));
}

TEST_F(ModelScript, DbOpensClassesByNameAndIdAndCloses)
{
    // A database that was never opened answers with empty values and a fixed text instead of
    // raising errors.
    EXPECT_EQ(eval(QStringLiteral("var db = new vlmr.Db();"
                                  "[db.FileName === '', db.ModelInfo, db.ToString(), db.Extents.IsValid].join('|')")),
              QStringLiteral("true|<Empty City>|<Empty City>|false"));
    EXPECT_EQ(eval(QStringLiteral("db.Open(path, true)")), QStringLiteral("true"));
    // Unknown classes raise no error either: a missing name gives the id -1, and a missing id
    // gives an empty name.
    EXPECT_EQ(eval(QStringLiteral("var id = db.GetClassID('Buildings');"
                                  "[id >= 0, db.GetClassName(id), db.GetClassID('NoSuchClass'),"
                                  " db.GetClassName(9999) === '', db.FileName == path].join()")),
              QStringLiteral("true,Buildings,-1,true,true"));
    // The box and the system are inserted as the script itself prints them, so this checks the
    // layout of the lines rather than number formatting. The three values go in through one arg
    // call, which replaces the markers in a single pass; a percent sign in the path is not taken
    // for a marker.
    EXPECT_EQ(eval(QStringLiteral("db.ModelInfo")),
              QStringLiteral("Name: Testville\nDescription: \nBBox2d: %1\nCoordinateSystem: %2\nCityPath: %3")
                  .arg(eval(QStringLiteral("new vlmr.BBox2d(500000, 5400000, 501000, 5401000).ToString()")),
                       eval(QStringLiteral("model.CoordSysWkt")), QString::fromStdString(file)));
    EXPECT_EQ(eval(QStringLiteral("var e = db.Extents; [e.Min.X, e.Min.Y, e.Max.X, e.Max.Y].join(' ')")),
              QStringLiteral("500000 5400000 501000 5401000"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // Unlike the database of a model, one that the script opened itself may be closed, after which
    // it looks like a new one. The model's own database on the same file stays open.
    EXPECT_EQ(eval(QStringLiteral("db.Close(); [db.FileName === '', db.ModelInfo].join()")),
              QStringLiteral("true,<Empty City>"));
    EXPECT_TRUE(model->Db()->IsOpen());
    // A folder and a missing file raise the error; a failing open keeps the
    // database as it was.
    for (const char* target : {"path + '.files'", "path + '.missing'"}) {
        recorder.clear();
        run(QStringLiteral("db.Open(%1, false)").arg(QString::fromUtf8(target)));
        ASSERT_EQ(recorder.errors.size(), 1) << target;
        EXPECT_TRUE(recorder.errors[0].contains(vlmr::js::Database::OpenFailedText));
    }
    // The database was already closed before the loop, so unchanged here means that it still has
    // no file name.
    EXPECT_EQ(eval(QStringLiteral("db.FileName === ''")), QStringLiteral("true"));
}

TEST_F(ModelScript, ModelInfoHoldsItsFourValues)
{
    // The text ends with the coordinate system; the CityPath line appears only in the description
    // that an opened database gives.
    EXPECT_EQ(eval(QStringLiteral("new vlmr.ModelInfo('N', 'D', new vlmr.BBox2d(1, 2, 3, 4), 'CS').ToString()")),
              QStringLiteral("Name: N\nDescription: D\nBBox2d: [{1, 2} - {3, 4}]\nCoordinateSystem: CS"));
    // The constructor ignores a lone name, and a third argument that is not a box gives invalid
    // extents without an error. Assigning null to Extents keeps the previous box, so the last
    // value is still the one from 0, 0 to 1, 1.
    EXPECT_EQ(eval(QStringLiteral(
                  "var i = new vlmr.ModelInfo('only');"
                  "[i.Name === '', i.Extents.IsValid, new vlmr.ModelInfo('a', 'b', 7, 'c').Extents.IsValid,"
                  " (i.Extents = new vlmr.BBox2d(0, 0, 1, 1), i.Extents = null, i.Extents.ToString())].join()")),
              QStringLiteral("true,false,false,[{0, 0} - {1, 1}]"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(ModelScript, NewModelConfigKeepsWhatItIsGiven)
{
    // A new configuration starts with LL84, empty texts, an invalid extent and an invalid date,
    // whose getTime is NaN.
    EXPECT_EQ(eval(QStringLiteral("var c = new vlmr.NewModelConfig();"
                                  "[c.CoordSysWkt, c.Name === '', c.Description === '', c.SchemaTemplateUri === '',"
                                  " c.Extent.IsValid, isNaN(c.GenerationTime.getTime())].join()")),
              QStringLiteral("LL84,true,true,true,false,true"));
    // Here null does clear the extent, unlike the Extents of a ModelInfo and the Extent of a
    // model. Each read returns a separate box object.
    EXPECT_EQ(eval(QStringLiteral("c.Extent = new vlmr.BBox2d(1, 2, 3, 4); var e = c.Extent; var f = c.Extent;"
                                  "[e !== f, e.ToString(), (c.Extent = null, c.Extent.IsValid)].join()")),
              QStringLiteral("true,[{1, 2} - {3, 4}],false"));
    // The 678 milliseconds are dropped, as they are for the generation time of a model.
    EXPECT_EQ(eval(QStringLiteral("c.GenerationTime = new Date(2020, 0, 2, 3, 4, 5, 678); var t = c.GenerationTime;"
                                  "[t.getFullYear(), t.getMonth(), t.getDate(), t.getHours(), t.getMinutes(),"
                                  " t.getSeconds(), t.getMilliseconds()].join()")),
              QStringLiteral("2020,0,2,3,4,5,0"));
    // Texts are kept exactly as given: blanks are not trimmed, and an empty system does not turn
    // back into LL84.
    EXPECT_EQ(eval(QStringLiteral("c.Name = ' not trimmed '; c.CoordSysWkt = ''; c.Name + '|' + c.CoordSysWkt")),
              QStringLiteral(" not trimmed |"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(ModelScript, AModelWithoutItsItemRaisesTheCoresErrorInTheScript)
{
    // The item is deleted in the file by the shell while the model is open, so the getter below
    // has to notice the loss when it is called.
    ASSERT_EQ(sql(QStringLiteral("DELETE FROM City; SELECT count(*) FROM City")), QStringLiteral("0"));
    // The script catches the error itself, and the value of the try statement, here the error as
    // text, becomes the result of eval.
    EXPECT_EQ(eval(QStringLiteral("try { model.Name; 'no error' } catch (e) { String(e) }")),
              QStringLiteral("Error: exception: Could not access model item in database."));
    // The script goes on; what needs no model item still answers.
    EXPECT_EQ(eval(QStringLiteral("model.ModelUri == path")), QStringLiteral("true"));
}

TEST_F(ModelScript, TheLastScriptReferenceKeepsTheModelOpenUntilCollected)
{
    // A weak reference observes the model without owning it. Once the fixture's pointer is reset,
    // the script object is what keeps the model alive, so the first collection must not close it.
    std::weak_ptr<zyl::api::CoreCityModel> weak = model;
    model.reset();
    EXPECT_EQ(eval(QStringLiteral("gc(); model.Name")), QStringLiteral("Testville"));
    EXPECT_FALSE(weak.expired());
    // With the global variable cleared nothing in the script refers to the model any more;
    // collecting its wrapper releases the core model, and the application no longer lists the file
    // as open.
    run(QStringLiteral("model = null; gc(); gc();"));
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(zyl::ZylApplication::Instance()->isOpenCityModel(scratch.wfile("city.sqlite").c_str()));
}

TEST_F(ModelScript, ANewModelConfigDrivesTheCoreModelCreation)
{
    // Runs the setup on a fresh configuration in the script, fetches the C++ object behind the
    // global c and passes its core configuration to the application. The result is null when the
    // core makes no model.
    auto create = [this](const QString& setup, const std::string& name) {
        run(QStringLiteral("var c = new vlmr.NewModelConfig(); %1").arg(setup));
        auto* config =
            qscriptvalue_cast<vlmr::js::NewModelConfig*>(engine->globalObject().property(QStringLiteral("c")));
        // The cast gives null when c is not such a configuration. ASSERT cannot be used in a
        // lambda that returns a value, so the expectation only reports and the conditional below
        // handles the null.
        EXPECT_NE(config, nullptr);
        return config
                   ? zyl::ZylApplication::Instance()->newCityModel(config->config(), scratch.wfile(name).c_str(), L"")
                   : nullptr;
    };
    // An empty system text makes a model in LL84.
    auto made = create(QStringLiteral("c.Name = 'Second'; c.CoordSysWkt = '';"), "second.sqlite");
    ASSERT_TRUE(made);
    vlmr::js::Model second(made);
    EXPECT_EQ(second.GetName(), QStringLiteral("Second"));
    EXPECT_TRUE(second.GetCoordSysWkt().startsWith(QStringLiteral("GEOGCS["))) << second.GetCoordSysWkt().toStdString();
    // A name the core refuses: no model, no file.
    EXPECT_FALSE(create(QStringLiteral("c.Name = '';"), "third.sqlite"));
    // The empty name is refused before anything is left on disk.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(scratch.file("third.sqlite"))));
    // A system text that makes no system: no model either.
    EXPECT_FALSE(create(QStringLiteral("c.Name = 'Fourth'; c.CoordSysWkt = 'no such system';"), "fourth.sqlite"));
    // The core was called from C++ and not by the script, so its refusals arrive as null results
    // and the script's error list stays empty.
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

} // namespace
} // namespace jstest
