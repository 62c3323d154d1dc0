// What the model and the import configurations do with a script's
// selection set, over the demonstration city opened as a model: the export
// of the selected features (its refusals in order, then what the core export
// is handed), and an import configuration adding the features it imported
// to a selection.

#include "JsTestSupport.h"

#include "JsDataImportConfig.h"
#include "Model.h"

#include "CityDatabase.h"
#include "CoreCityModel.h"
#include "DataImportConfig.h"
#include "ExportTestSupport.h"
#include "IModelProcessor.h"
#include "ModelExportConfig.h"
#include "SmartCityGenerator.h"
#include "ZylApplication.h"

#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace jstest {
namespace {

// The demonstration city as an open model, the script global "model".
using ModelSelectionScript = DemoCityModelTest;

// Records the classes, region and chosen features of each generation.
struct SelectionRecordingGenerator : SmartCity::SmartCityGenerator::Engine {
    std::vector<std::vector<short>> classIDs;
    std::vector<zyl::BBox<2, double>> regions;
    std::vector<SmartCity::SmartCityGenerator::Settings::FeatureSelection> selections;
    void generate(SmartCity::IModelProcessor& processor, const SmartCity::SmartCityGenerator::Settings& settings,
                  const zyl::BBox<2, double>& region, const wchar_t*, const std::vector<short>& ids) override
    {
        processor.BeginModel();
        processor.EndModel();
        classIDs.push_back(ids);
        regions.push_back(region);
        selections.push_back(settings.selection ? *settings.selection
                                                : SmartCity::SmartCityGenerator::Settings::FeatureSelection());
    }
};

// Installs the recording generator and an exporter factory that records
// what it is asked for; puts the previous ones back when it goes.
struct RecordingExport {
    std::shared_ptr<SelectionRecordingGenerator> generator = std::make_shared<SelectionRecordingGenerator>();
    std::vector<zyl::ModelExportConfig> exports;
    std::shared_ptr<SmartCity::SmartCityGenerator::Engine> previousGenerator;
    decltype(zyl::ModelExportConfig::SetExporterFactory(nullptr)) previousFactory;

    RecordingExport()
    {
        previousGenerator = SmartCity::SmartCityGenerator::SetEngine(generator);
        previousFactory = zyl::ModelExportConfig::SetExporterFactory([this](const zyl::ModelExportConfig& c) {
            exports.push_back(c);
            return std::unique_ptr<SmartCity::IModelProcessor>(new NullExporter);
        });
    }
    ~RecordingExport()
    {
        SmartCity::SmartCityGenerator::SetEngine(previousGenerator);
        zyl::ModelExportConfig::SetExporterFactory(previousFactory);
    }
};

TEST_F(ModelSelectionScript, ExportOfASelectionRefusesInTheOrderOfItsChecks)
{
    RecordingExport recording;
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"model.ExportModel(path + '.ybx', null)", "Error: ExportModel(): No selection set specified."},
        {"model.ExportModel(path + '.ybx', null, false)", "Error: ExportModel(): No selection set specified."},
        {"model.ExportModel(path + '.ybx', db.CreateSelectionSet())", "Error: ExportModel(): Selection set is empty."},
        {"model.ExportModel(path + '.ybx', db.CreateSelectionSet(), false)",
         "Error: ExportModel(): Selection set is empty."},
        // A selection whose class set holds no feature is empty too.
        {"model.ExportModel(path + '.ybx', (function () { var s = db.CreateSelectionSet(); s.GetFeatureSet(b, true);"
         " return s; })())",
         "Error: ExportModel(): Selection set is empty."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(QStringLiteral("(function () { try { return %1; } catch (e) { return e.message; } })()")
                           .arg(QString::fromUtf8(c.call))),
                  QString::fromUtf8(c.error))
            << c.call;
    }
    // A file the core cannot write: the core's reason.
    EXPECT_EQ(eval(QStringLiteral("var one = db.CreateSelectionSet(); one.CombineFeature(vlmr.Enums.Set, b, 1);"
                                  " (function () { try { return model.ExportModel('', one); }"
                                  " catch (e) { return e.message; } })()")),
              QStringLiteral("ExportModel:  was not written: 3D model export: Missing target file"));
    EXPECT_TRUE(recording.exports.empty());
}

TEST_F(ModelSelectionScript, ExportOfASelectionHandsItsFeaturesAndExtentToTheCore)
{
    const QString tall = sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE RoofHeight > 30 ORDER BY FeatId"));
    ASSERT_FALSE(tall.isEmpty());
    run(QStringLiteral("var sel = db.CreateSelectionSet(); sel.CombineFilter(vlmr.Enums.Add, 'RoofHeight > 30', b);"
                       " sel.CombineFeatures(vlmr.Enums.Add, r, [2, 5]);"
                       " var e = sel.QueryExtent(); var extent = [e.Min.X, e.Min.Y, e.Max.X, e.Max.Y];"));
    for (const bool textures : {true, false}) {
        RecordingExport recording;
        recorder.clear();
        const QString call = textures ? QStringLiteral("model.ExportModel(path + '.ybx', sel)")
                                      : QStringLiteral("model.ExportModel(path + '.ybx', sel, false)");
        EXPECT_EQ(eval(call), QStringLiteral("true")) << textures;
        EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();

        ASSERT_EQ(recording.exports.size(), 1u);
        EXPECT_EQ(recording.exports[0].option, textures);
        EXPECT_EQ(QString::fromStdWString(recording.exports[0].targetPath), path + QStringLiteral(".ybx"));
        ASSERT_EQ(recording.generator->classIDs.size(), 1u);
        const short buildings = static_cast<short>(model->Db()->GetClassID(L"Buildings"));
        const short roads = static_cast<short>(model->Db()->GetClassID(L"Transportation"));
        EXPECT_EQ(recording.generator->classIDs[0],
                  (std::vector<short>{std::min(buildings, roads), std::max(buildings, roads)}));
        // Exactly the selected features of each class.
        const auto& chosen = recording.generator->selections[0];
        ASSERT_EQ(chosen.size(), 2u);
        QStringList ids;
        for (int64_t id : chosen.at(buildings))
            ids << QString::number(id);
        EXPECT_EQ(ids.join(QLatin1Char(',')), tall);
        EXPECT_EQ(chosen.at(roads), (std::set<int64_t>{2, 5}));
        // The region is the selection's extent (the model is in the UTM
        // zone the export picks, so no transformation moves it).
        const QStringList extent = eval(QStringLiteral("extent.join('|')")).split(QLatin1Char('|'));
        ASSERT_EQ(extent.size(), 4);
        const zyl::BBox<2, double>& region = recording.generator->regions[0];
        EXPECT_NEAR(region.min.x, extent[0].toDouble(), 1e-6);
        EXPECT_NEAR(region.min.y, extent[1].toDouble(), 1e-6);
        EXPECT_NEAR(region.max.x, extent[2].toDouble(), 1e-6);
        EXPECT_NEAR(region.max.y, extent[3].toDouble(), 1e-6);
    }
}

// A script object of the base kind over any core configuration: the
// script class of the vector kind is not there yet, its base is.
class BareImportConfig : public vlmr::js::DataImportConfig {
public:
    explicit BareImportConfig(std::shared_ptr<zyl::api::DataImportConfig> config) : DataImportConfig(std::move(config))
    {
    }
};

TEST_F(ModelSelectionScript, ImportConfigurationAddsTheFeaturesItImported)
{
    // The stored configurations of the buildings and of the river.
    const QStringList sources =
        sql(QStringLiteral("SELECT FeatId || '|' || GUID || '|' || TargetClassName FROM DataSources"
                           " WHERE TargetClassName IN ('Buildings', 'WaterCovers') ORDER BY TargetClassName"))
            .split(QLatin1Char('\n'));
    ASSERT_EQ(sources.size(), 2) << sources.join(QLatin1Char('\n')).toStdString();
    QStringList names;
    for (const QString& source : sources) {
        const QStringList fields = source.split(QLatin1Char('|'));
        ASSERT_EQ(fields.size(), 3);
        std::shared_ptr<zyl::api::DataImportConfig> core =
            zyl::api::DataImportConfig::Create(model.get(), L"ZYL_VEXA_CFG");
        ASSERT_TRUE(core);
        core->read(fields[0].toLongLong());
        ASSERT_EQ(QString::fromWCharArray(core->guid()), fields[1]);
        const QString name = fields[2] == QStringLiteral("Buildings") ? QStringLiteral("buildingsSource")
                                                                      : QStringLiteral("waterSource");
        vlmr::js::DataImportConfig* wrapped = new BareImportConfig(core);
        engine->globalObject().setProperty(name, engine->toScriptValue(wrapped));
        names << fields[1];
    }
    run(QStringLiteral(
        "var w = db.GetClassID('WaterCovers'); var sel = db.CreateSelectionSet();"
        " buildingsSource.AddFeaturesTo(sel);"
        " function ids(cls) { var a = []; sel.QueryFeatures(function (row) { a.push(row.FeatId); }, cls);"
        "   return a.sort(function (x, y) { return x - y; }).join(); }"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
    // No selection is a wrong argument.
    EXPECT_TRUE(eval(QStringLiteral("(function () { try { buildingsSource.AddFeaturesTo(null); return ''; }"
                                    " catch (e) { return e.message; } })()"))
                    .startsWith(QStringLiteral("TypeError: wrong argument type in call to AddFeaturesTo")));
    EXPECT_EQ(
        eval(QStringLiteral("ids(b)")),
        sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE DataSourceID = '%1' ORDER BY FeatId").arg(names[0])));
    EXPECT_EQ(eval(QStringLiteral("[sel.QueryIsEmpty(w), sel.UsedClassIDs.join() == String(b)].join()")),
              QStringLiteral("true,true"));
    // The river's configuration adds its class beside; what was there stays.
    run(QStringLiteral("waterSource.AddFeaturesTo(sel);"));
    EXPECT_EQ(
        eval(QStringLiteral("ids(w)")),
        sqlIds(
            QStringLiteral("SELECT FeatId FROM WaterCovers WHERE DataSourceID = '%1' ORDER BY FeatId").arg(names[1])));
    EXPECT_EQ(eval(QStringLiteral("sel.QueryCount(b)")), sql(QStringLiteral("SELECT COUNT(*) FROM Buildings")));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

} // namespace
} // namespace jstest
