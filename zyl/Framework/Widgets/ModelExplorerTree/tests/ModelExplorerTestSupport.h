#pragma once

// The model explorer's tests over a real model: made once per test program
// by plenvia-city from its demonstration data (buildings, roads and the
// river as water, imported from a GeoPackage, then generated, so that the
// model has its tile layers), and copied for each test. The documents are
// opened by the framework's application with a view whose graphics
// context is a real one with tile caches (made off-screen, as the test
// program has no screen) that records the layer calls it receives.

#include "ViewToolRun.h"
#include "DocumentTestSupport.h"

#include "CityGenerator.h"
#include "File.h"
#include "GenerationContext.h"
#include "ViewContextTestSupport.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"

#include <QColor>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace mxtest {

// A subset row under parent (a class row) with its id and highlight colour.
inline zyl::SubTypeItem* AddSubset(QStandardItem* parent, const QString& name, const QString& expression, qulonglong id,
                                   const QColor& color = QColor(0, 0, 255))
{
    auto* subset = new zyl::SubTypeItem(name, expression, QString());
    subset->setData(parent->data(zyl::ClassNameRole), zyl::ClassNameRole);
    subset->setData(id, zyl::SubsetIdRole);
    subset->setData(color, zyl::HighlightColorRole);
    QList<QStandardItem*> row;
    subset->createRow(row);
    parent->appendRow(row);
    return subset;
}

// The layer calls of the active view, in order, and the real context's
// state behind them.
class RecordingContext : public zyl::GrafoGraphicsContext {
public:
    std::vector<std::pair<int64_t, bool>> visible;
    std::vector<std::pair<int64_t, bool>> lod;
    void setLayerVisible(int64_t layer, bool on) override
    {
        visible.emplace_back(layer, on);
        zyl::GrafoGraphicsContext::setLayerVisible(layer, on);
    }
    void setLayerLODEnabled(int64_t layer, bool on) override
    {
        lod.emplace_back(layer, on);
        zyl::GrafoGraphicsContext::setLayerLODEnabled(layer, on);
    }
    void clearCalls()
    {
        visible.clear();
        lod.clear();
    }
};

// A document view with that context; it loads the model's tile sets into it
// as the view does on a screen.
class ContextView : public doctest::TestView {
public:
    std::unique_ptr<RecordingContext> context;
    std::shared_ptr<zyl::GenerationContext> generation;
    bool registered = false;
    zyl::GrafoGraphicsContext* GetGC() const override { return context.get(); }

protected:
    void LoadDocument() override
    {
        doctest::TestView::LoadDocument();
        if (!Document() || !Document()->City())
            return;
        viewtest::UseFrameEffects();
        context = std::make_unique<RecordingContext>();
        const std::wstring resources = zyl::File::ApplicationFolder();
        context->Initialize(nullptr, resources.c_str(), 1.0, true);
        viewtest::UseFrameEffects();
        context->Resize(64, 48);
        generation = std::make_shared<zyl::GenerationContext>(Document()->City()->Db(), resources, context.get());
        registered = zyl::CityGenerator::RegisterTileCache(generation);
    }
    void UnloadDocument() override
    {
        if (context && generation)
            zyl::CityGenerator::UnregisterTileCache(context.get(), std::wstring());
        generation.reset();
        doctest::TestView::UnloadDocument();
    }
};

class ExplorerApp : public doctest::DocApp {
public:
    using doctest::DocApp::DocApp;
    // The main window of the test, when it wants one of its own.
    std::function<zyl::ZylMainWindow*()> mainWindow;

protected:
    zyl::ZylMainWindow* MainWindowFactory() override
    {
        zyl::ZylMainWindow* window = mainWindow ? mainWindow() : nullptr;
        return window ? window : doctest::DocApp::MainWindowFactory();
    }
    zyl::ZylView* ViewFactory(QWidget* parent) override
    {
        auto* view = new ContextView();
        view->setParent(parent);
        return view;
    }
};

using viewtest::RunCity;

// The model made once for the program: "<folder>/city.sqlite" and its
// "city.files/"; empty when plenvia-city failed.
inline QString BaseModel()
{
    static plenviatest::ScratchFolder folder("explorer-city");
    static const QString made = [] {
        const QString home = QString::fromStdString(folder.path());
        const QString model = home + "/city.sqlite";
        const bool ok = RunCity(home, {"demo-data", home + "/data"}) == 0 &&
                        RunCity(home, {"create", model, "--crs", "EPSG:32632", "--name", "Explorer City"}) == 0 &&
                        RunCity(home, {"import", model, home + "/data/city.gpkg"}) == 0 &&
                        RunCity(home, {"generate", model}) == 0;
        return ok ? model : QString();
    }();
    return made;
}

class ExplorerTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        const QString base = BaseModel();
        ASSERT_FALSE(base.isEmpty()) << "plenvia-city could not make the model";
        installResources();
        // A copy of the model for this test.
        modelPath = copyModel(base);
        modelFolder = QFileInfo(modelPath).path();
        explorerFile = modelFolder + QStringLiteral("/city.files/ModelExplorer.xml");

        application = std::make_unique<ExplorerApp>(folder());
        zyl::DocumentServices::Register<zyl::IModelExplorerModel, zyl::ModelExplorerModel>();
        application->mainWindow = [this] { return makeWindow(); };
        ASSERT_TRUE(application->LoadSettings());
        ASSERT_TRUE(application->Initialize());
        window = application->CreateMainWindow();
        ASSERT_NE(window, nullptr);
        generator.install();
    }
    void TearDown() override
    {
        explorer.reset();
        if (application) {
            application->CloseAllDocuments();
            application.reset();
        }
        doctest::GeneratorLog::uninstall();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // A main window of the test's own; none: the framework's.
    virtual zyl::ZylMainWindow* makeWindow() { return nullptr; }

    // Opens the copy; the explorer, view and context of the document.
    zyl::ZylDocument* open()
    {
        zyl::ZylDocument* document = application->OpenDocument(modelPath, QString());
        if (!document)
            return nullptr;
        explorer = zyl::ModelExplorerModel::Of(document);
        view = dynamic_cast<ContextView*>(document->ViewAt(0));
        return document;
    }
    RecordingContext* context() const { return view ? view->context.get() : nullptr; }

    // The layer records of the model: the ground layer's id and each other
    // class's own layer id.
    std::map<QString, int64_t> layers(zyl::ZylDocument* document) const
    {
        std::map<QString, int64_t> ids;
        zyl::Layer layer(document->City()->Db());
        layer.querySequential(nullptr, nullptr, true);
        while (layer.readNext()) {
            const QString prefix = QString::fromStdWString(layer.getNamePrefix());
            ids[prefix == QLatin1String("Ground") ? prefix : QString::fromStdWString(layer.getClassNames())] =
                layer.getID();
        }
        layer.endQuery();
        return ids;
    }

    QString readFile() const
    {
        QFile file(explorerFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::unique_ptr<ExplorerApp> application;
    zyl::ZylMainWindow* window = nullptr;
    doctest::GeneratorLog generator;
    std::shared_ptr<zyl::ModelExplorerModel> explorer;
    ContextView* view = nullptr;
    QString modelFolder;
    QString modelPath;
    QString explorerFile;
};

} // namespace mxtest
