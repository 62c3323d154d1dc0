#pragma once

// Shared pieces of the document tests: an application that makes the
// framework's documents and views (with switches for failing factories,
// single-document mode and the user's answers), a fixture with an
// initialised application, a main window and a folder of models, and the
// models themselves, made by the core's own writers (buildings and
// markups linked by external id, an optional layer record).

#include "FrameworkTestApp.h"

#include "Model/ModelCity.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "Building.h"
#include "CityDatabase.h"
#include "DbPool.h"
#include "FrameworkConstants.h"
#include "HighlightingManager.h"
#include "IHighlightingContext.h"
#include "Layer.h"
#include "Markup.h"
#include "NewCityModelConfig.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace doctest {

// A document whose closing can be refused and whose views count their
// storyboard writes.
class TestDocument : public zyl::ZylDocument {
public:
    bool refuseClose = false;
    // Runs once the model is read, as the events that the progress window
    // of a long open hands on would (a second click on a recent model).
    std::function<void()> duringOpen;
    bool AllowClose() override { return !refuseClose && zyl::ZylDocument::AllowClose(); }
    bool Open(const QString& cityURI, const QString& credentials) override
    {
        const bool read = zyl::ZylDocument::Open(cityURI, credentials);
        if (read && duringOpen)
            duringOpen();
        return read;
    }
};

class TestView : public zyl::ZylView {
public:
    int reelcastWrites = 0;
    int homeResets = 0;
    bool writeReelcastState() override
    {
        ++reelcastWrites;
        return false;
    }
    void ResetViewPoint() override { ++homeResets; }
};

class DocApp : public fwtest::TestApplication {
public:
    using fwtest::TestApplication::TestApplication;
    using zyl::ZylApplication::AddDocument;

    bool singleDocument = false;
    bool viewFails = false;
    bool documentFails = false;
    // Given to the next document made (then cleared).
    std::function<void()> duringOpen;
    // The answer to every question; -1: the default button.
    int answer = -1;
    QStringList questions;

    // The framework's own targets and manager (the base test application
    // has test doubles for them).
    zyl::ICommandActionTarget* ActiveViewCommandTarget() const override
    {
        return zyl::ZylApplication::ActiveViewCommandTarget();
    }
    zyl::ICommandActionTarget* ActiveDocumentCommandTarget() const override
    {
        return zyl::ZylApplication::ActiveDocumentCommandTarget();
    }
    zyl::CommandManagerPtr ActiveCommandManager() const override { return zyl::ZylApplication::ActiveCommandManager(); }

    int AskUser(int, const QString& title, const QString& text, int, int defaultButton) override
    {
        questions.append(title + QStringLiteral(": ") + text);
        return answer < 0 ? defaultButton : answer;
    }

protected:
    zyl::ZylDocument* DocumentFactory() override
    {
        if (documentFails)
            return nullptr;
        auto* document = new TestDocument();
        document->duringOpen = std::exchange(duringOpen, nullptr);
        return document;
    }
    zyl::ZylView* ViewFactory(QWidget* parent) override
    {
        if (viewFails)
            return nullptr;
        auto* view = new TestView();
        view->setParent(parent);
        return view;
    }
    bool SingleDocumentOnly() const override { return singleDocument; }
};

// Records what a view's highlighting manager pushes: colours of single
// objects, and refreshes of whole layers.
class RecordingContext : public zyl::IHighlightingContext {
public:
    int objectUpdates = 0;
    int layerRefreshes = 0;
    void reset() { objectUpdates = layerRefreshes = 0; }
    void setHighlighting(const std::shared_ptr<zyl::IHighlighting>&) override {}
    void updateHighlighting(const std::map<zyl::ObjectInfo, zyl::Color4B>& colors) override
    {
        objectUpdates += static_cast<int>(colors.size());
    }
    void updateHighlighting(int64_t) override { ++layerRefreshes; }
};

// Counts the emissions of a signal for the life of the sender.
template <class Sender, class Signal>
std::shared_ptr<int> CountSignal(Sender* sender, Signal signal)
{
    auto count = std::make_shared<int>(0);
    QObject::connect(
        sender, signal, sender, [count](auto&&...) { ++*count; }, Qt::DirectConnection);
    return count;
}

// What Generate asked the generator for.
struct GeneratorLog {
    int generateCalls = 0;
    int refreshCalls = 0;
    bool generateResult = true;
    bool lastStart = false;
    bool onGuiThread = true;
    zyl::ModelCity::RegionMap lastRegions;
    int lastRefreshType = -1;
    // Run inside each call, when set.
    std::function<void()> during;

    void install()
    {
        zyl::ModelCity::GeneratorCalls calls;
        calls.generateCity = [this](const std::shared_ptr<zyl::GenerationContext>&, bool start) {
            ++generateCalls;
            lastStart = start;
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
            if (during)
                during();
            return generateResult;
        };
        calls.refreshCity = [this](int type, zyl::GrafoGraphicsContext*, const zyl::ModelCity::RegionMap* regions) {
            ++refreshCalls;
            lastRefreshType = type;
            lastRegions = regions ? *regions : zyl::ModelCity::RegionMap();
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
            if (during)
                during();
        };
        zyl::ModelCity::SetGeneratorCalls(calls);
    }
    static void uninstall() { zyl::ModelCity::SetGeneratorCalls(zyl::ModelCity::GeneratorCalls()); }
};

// A square footprint of side 1 at (x, y) as WKT.
inline std::wstring Square(double x, double y)
{
    const std::wstring a = std::to_wstring(x), b = std::to_wstring(y), c = std::to_wstring(x + 1),
                       d = std::to_wstring(y + 1);
    return L"POLYGON ((" + a + L" " + b + L", " + c + L" " + b + L", " + c + L" " + d + L", " + a + L" " + d + L", " +
           a + L" " + b + L"))";
}

struct ModelContent {
    int buildings = 0;
    // External ids of the buildings, in order (the rest have none); made in
    // the model (data source id "-1").
    std::vector<std::wstring> buildingExternalIds;
    std::vector<std::wstring> markupExternalIds;
    // A layer record over the buildings (a generated model).
    bool layer = false;
};

class DocumentTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        installResources();
        m_models = folder() + QStringLiteral("/models");
        QDir().mkpath(m_models);
        application = std::make_unique<DocApp>(folder());
        ASSERT_TRUE(application->LoadSettings());
        ASSERT_TRUE(application->Initialize());
        window = application->CreateMainWindow();
        ASSERT_NE(window, nullptr);
        generator.install();
    }
    void TearDown() override
    {
        if (application) {
            application->CloseAllDocuments();
            application.reset();
        }
        GeneratorLog::uninstall();
        vexa::DbPool::CloseAllFreeConnections();
    }

    QString modelPath(const QString& name) const
    {
        return m_models + QLatin1Char('/') + name + QStringLiteral(".sqlite");
    }

    // A model made by the core application's writer, then filled.
    QString makeModel(const QString& name, const ModelContent& content = ModelContent(),
                      const QString& cityName = QString())
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = (cityName.isEmpty() ? name : cityName).toStdWString();
        config.m_description = L"made by the test";
        const QString path = modelPath(name);
        std::shared_ptr<zyl::ModelCity> model = application->NewCityModel(config, path, QString());
        EXPECT_TRUE(model);
        if (!model)
            return path;
        const std::shared_ptr<zyl::Database>& db = model->Db();
        zyl::Building building(db);
        building.beginBulk();
        for (int i = 0; i < content.buildings; ++i) {
            building.clear();
            building.setGeometryText(Square(i * 2.0 * 1e-4, 0).c_str());
            building.setDataSourceID(L"-1");
            if (i < static_cast<int>(content.buildingExternalIds.size()))
                building.setExternalID(content.buildingExternalIds[i]);
            building.insert(nullptr);
        }
        building.endBulk();
        zyl::Markup markup(db);
        for (size_t i = 0; i < content.markupExternalIds.size(); ++i) {
            markup.clear();
            markup.setExternalID(content.markupExternalIds[i]);
            markup.setGeometryText(L"POINT (0.5 0.5)");
            markup.insert(nullptr);
        }
        if (content.layer) {
            zyl::Layer layer(db);
            layer.clear();
            layer.setClassNames(L"Buildings;Markups");
            layer.setNamePrefix(L"_test");
            layer.insert(nullptr);
        }
        model.reset();
        vexa::DbPool::CloseAllFreeConnections();
        return path;
    }

    zyl::ZylDocument* open(const QString& path) { return application->OpenDocument(path, QString()); }

    static TestView* firstView(zyl::ZylDocument* document) { return dynamic_cast<TestView*>(document->ViewAt(0)); }

    std::unique_ptr<DocApp> application;
    zyl::ZylMainWindow* window = nullptr;
    GeneratorLog generator;
    QString m_models;
};

} // namespace doctest
