// A script's export of a selection set through the real city generator and
// the ".ybx" writer the program installs: the file read back holds exactly
// the selected features, inside the selection's extent around the offset.

#include "JsTestSupport.h"

#include "Model.h"

#include "CityDatabase.h"
#include "CoreCityModel.h"
#include "ModelExportConfig.h"
#include "YbxSceneReader.h"
#include "ZylApplication.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <set>

namespace jstest {
namespace {

class ModelExportFile : public DemoCityModelTest {
protected:
    void SetUp() override
    {
        DemoCityModelTest::SetUp();
        if (HasFatalFailure())
            return;
        run(QStringLiteral("var out = '%1';").arg(folder()));
        previousFactory = zyl::ModelExportConfig::InstallYbxExporter();
    }
    void TearDown() override
    {
        zyl::ModelExportConfig::SetExporterFactory(previousFactory);
        DemoCityModelTest::TearDown();
    }

    zyl::ModelExportConfig::ExporterFactory previousFactory{};
};

// The feature ids of the nodes of one class ("<class> <id>") and the box
// of their vertices in the target system (the file's Y is up: east, height,
// -north, minus the offset).
struct ClassNodes {
    std::set<qint64> ids;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};

ClassNodes NodesOf(const ybx::Scene& scene, const std::string& className, double ox, double oy)
{
    ClassNodes out;
    const std::string prefix = className + " ";
    for (const ybx::Node& node : scene.nodes) {
        if (node.name.rfind(prefix, 0) != 0 || node.meshes.empty())
            continue;
        out.ids.insert(std::stoll(node.name.substr(prefix.size())));
        for (int m : node.meshes) {
            const ybx::Mesh& mesh = scene.meshes[size_t(m)];
            for (size_t v = 0; v < mesh.VertexCount(); ++v) {
                const double x = mesh.positions[3 * v] + ox, y = -double(mesh.positions[3 * v + 2]) + oy;
                out.minX = std::min(out.minX, x), out.maxX = std::max(out.maxX, x);
                out.minY = std::min(out.minY, y), out.maxY = std::max(out.maxY, y);
            }
        }
    }
    return out;
}

TEST_F(ModelExportFile, ASelectionSetIsWrittenAsAYbxFileOfExactlyItsFeatures)
{
    const QString tall = sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE RoofHeight > 30 ORDER BY FeatId"));
    ASSERT_FALSE(tall.isEmpty());
    run(QStringLiteral("var sel = db.CreateSelectionSet(); sel.CombineFilter(vlmr.Enums.Add, 'RoofHeight > 30', b);"
                       " sel.CombineFeatures(vlmr.Enums.Add, r, [2, 5]);"
                       " var e = sel.QueryExtent(); var extent = [e.Min.X, e.Min.Y, e.Max.X, e.Max.Y];"));
    const QStringList extent = eval(QStringLiteral("extent.join('|')")).split(QLatin1Char('|'));
    ASSERT_EQ(extent.size(), 4);
    // The demonstration city is in the UTM zone the export picks: the
    // offset is the middle of the selection's extent.
    const double ox = (extent[0].toDouble() + extent[2].toDouble()) / 2;
    const double oy = (extent[1].toDouble() + extent[3].toDouble()) / 2;

    for (const bool materials : {true, false}) {
        SCOPED_TRACE(materials ? "with materials" : "without materials");
        const QString file = folder() + (materials ? QStringLiteral("/sel.ybx") : QStringLiteral("/plain.ybx"));
        recorder.clear();
        EXPECT_EQ(eval(QStringLiteral("model.ExportModel('%1', sel, %2)").arg(file, materials ? "true" : "false")),
                  QStringLiteral("true"));
        EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();

        ybx::Scene scene;
        std::wstring error;
        ASSERT_TRUE(ybx::SceneReader::Read(file.toStdWString(), scene, error))
            << QString::fromStdWString(error).toStdString();
        const ClassNodes buildings = NodesOf(scene, "Buildings", ox, oy);
        QStringList ids;
        for (qint64 id : buildings.ids)
            ids << QString::number(id);
        EXPECT_EQ(ids.join(QLatin1Char(',')), tall);
        const ClassNodes roads = NodesOf(scene, "Roads", ox, oy);
        EXPECT_EQ(roads.ids, (std::set<qint64>{2, 5}));
        // Nothing but the selected classes.
        for (const ybx::Node& node : scene.nodes)
            if (!node.meshes.empty())
                EXPECT_TRUE(node.name.rfind("Buildings ", 0) == 0 || node.name.rfind("Roads ", 0) == 0) << node.name;
        // The buildings lie inside the selection's extent, moved back by the
        // offset (roads may be widened past their centre lines).
        EXPECT_GE(buildings.minX, extent[0].toDouble() - 0.01);
        EXPECT_GE(buildings.minY, extent[1].toDouble() - 0.01);
        EXPECT_LE(buildings.maxX, extent[2].toDouble() + 0.01);
        EXPECT_LE(buildings.maxY, extent[3].toDouble() + 0.01);
        int textured = 0;
        for (const ybx::Material& m : scene.materials)
            textured += m.HasTexture();
        if (!materials) {
            EXPECT_EQ(textured, 0);
            EXPECT_TRUE(scene.textures.empty());
        } else {
            EXPECT_GE(scene.materials.size(), 2u);
        }
    }
}

TEST_F(ModelExportFile, AnExportThatCannotBeWrittenSaysWhyAndLeavesNoFile)
{
    const QString kept = folder() + QStringLiteral("/kept.ybx");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
    }
    run(QStringLiteral("var sel = db.CreateSelectionSet(); sel.CombineFeature(vlmr.Enums.Set, b, 1);"));
    // A folder that does not exist, and a target that is a folder.
    QDir().mkpath(folder() + QStringLiteral("/taken.ybx/inside"));
    const auto refusal = [&](const QString& call) {
        return eval(QStringLiteral("(function () { try { return %1; } catch (e) { return e.message; } })()").arg(call));
    };
    const struct {
        QString target;
        QString why;
    } unwritable[] = {
        {folder() + QStringLiteral("/missing/sel.ybx"), QStringLiteral("No such file or directory")},
        {folder() + QStringLiteral("/taken.ybx"), QStringLiteral("Is a directory")},
    };
    for (const auto& c : unwritable) {
        SCOPED_TRACE(c.target.toStdString());
        const QString told = refusal(QStringLiteral("model.ExportModel('%1', sel)").arg(c.target));
        EXPECT_TRUE(told.startsWith(QStringLiteral("ExportModel: %1 was not written: ").arg(c.target)) &&
                    told.contains(c.why))
            << told.toStdString();
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/missing")));
        EXPECT_TRUE(QDir(folder() + QStringLiteral("/taken.ybx/inside")).exists());
    }
    // A feature that does not exist gives nothing to write: the earlier
    // file stays.
    run(QStringLiteral("var none = db.CreateSelectionSet(); none.CombineFeature(vlmr.Enums.Set, b, 999999);"));
    EXPECT_EQ(refusal(QStringLiteral("model.ExportModel('%1', none)").arg(kept)),
              QStringLiteral("ExportModel: %1 was not written: 3D model export: Invalid extent").arg(kept));
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier export"));
    // No temporary file stays behind.
    const QStringList hidden = QDir(folder()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace jstest
