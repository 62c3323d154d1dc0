/*
 * CoreFixture lays out a scratch folder and points a TestApplication at it; the models this
 * application creates are RecordingModels, so tests can read back their notifications. The import
 * side runs from TestImportConfig through createImporter to TestImporter, which turns the
 * configured rows into committed objects. LogCapture works independently of both and collects what
 * the ZYL logger reports during its lifetime.
 */
#pragma once

// Shared pieces of the core API tests: a log capture, an application
// object, a resource folder laid out as the program installs it, and a
// test kind of import configuration with its importer.

#include <gtest/gtest.h>

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <functional>
#include <vector>

#include "CityObject.h"
#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DataImportConfig.h"
#include "CompositeTransform.h"
#include "DataImporter.h"
#include "DbPool.h"
#include "Log.h"
#include "NewCityModelConfig.h"
#include "PropertyBag.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestPaths.h"

namespace coreapitest {

namespace fs = std::filesystem;

inline std::wstring W(const std::string& s)
{
    return zyl::A2W_SLOW(s);
}
inline std::string N(const std::wstring& s)
{
    return zyl::W2A_SLOW(s);
}

// Collects message texts in memory. Appending and reading both take the mutex, so messages may
// arrive from other threads while a test looks at them.
class CapturingAppender : public log4cplus::Appender {
public:
    // log4cplus needs this call in the derived destructor: it closes the appender through a
    // virtual call, which would no longer reach this class from the base destructor.
    ~CapturingAppender() override { destructorImpl(); }
    void close() override {}
    // Returns a copy made under the lock, so the caller can walk through it while logging goes on.
    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& e) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(e.getMessage());
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

// While alive, the ZYL logger passes WARN and above to a collecting appender.
class LogCapture {
public:
    // The old level is read in the initializer list, before the body changes it, so that the
    // destructor can restore it.
    LogCapture() : m_appender(new CapturingAppender), m_level(zyl::Log::getZYLLogger().getLogLevel())
    {
        zyl::Log::getZYLLogger().addAppender(log4cplus::SharedAppenderPtr(m_appender));
        zyl::Log::getZYLLogger().setLogLevel(log4cplus::WARN_LOG_LEVEL);
    }
    ~LogCapture()
    {
        // log4cplus keeps the reference count inside the appender, so a new pointer object made
        // from the raw pointer shares the logger's count. Once the logger lets go, the temporary
        // drops the last reference and the appender is deleted.
        zyl::Log::getZYLLogger().removeAppender(log4cplus::SharedAppenderPtr(m_appender));
        zyl::Log::getZYLLogger().setLogLevel(m_level);
    }
    // A copy would remove the same appender and restore the level a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> messages() const { return m_appender->messages(); }
    // Looks for a part of a message, so tests can leave out endings such as paths that vary.
    bool contains(const std::string& text) const
    {
        for (const std::string& m : messages())
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    // Not owned here: the logger's reference keeps it alive until the destructor removes it.
    CapturingAppender* m_appender;
    log4cplus::LogLevel m_level;
};

// A model subclass that records its notifications in order.
class RecordingModel : public zyl::api::CoreCityModel {
public:
    std::vector<std::wstring> properties;
    mutable std::vector<std::pair<int64_t, int>> dataSourceChanges;
    // Runs at each data source notification, when set.
    std::function<void(int64_t, int)> onDataSourceChange;

    // The method is const, which is why the list is mutable. The change is recorded before the
    // hook runs, so a hook already finds it in the list.
    void signalDataSourceChange(int64_t id, DataSourceChangeType type) const override
    {
        dataSourceChanges.emplace_back(id, static_cast<int>(type));
        if (onDataSourceChange)
            onDataSourceChange(id, static_cast<int>(type));
    }

protected:
    void signalPropertyUpdate(const wchar_t* name) override { properties.push_back(name ? name : L""); }
};

class TestApplication : public zyl::api::CoreApplication {
public:
    std::shared_ptr<zyl::api::CoreCityModel> getActiveCityModel() const override { return nullptr; }

protected:
    // This makes the models from newModel RecordingModels, which the tests rely on when they cast
    // them.
    zyl::api::CoreCityModel* createCityModelInstance() const override { return new RecordingModel(); }
};

// A resource folder as installed: "assets/", "styles/" (a style file, a
// hidden file and a subfolder) and the default schema template; plus an
// application object pointed at it, and a folder for models.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_resources = m_folder.fsPath() / "resources";
        fs::create_directories(m_resources / "assets");
        fs::create_directories(m_resources / "styles" / "sub");
        std::ofstream(m_resources / "styles" / "default.style") << "style\n";
        std::ofstream(m_resources / "styles" / ".hidden") << "hidden\n";
        std::ofstream(m_resources / "styles" / "sub" / "more.style") << "more\n";
        fs::copy_file(fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema",
                      m_resources / "CityModelSchema.pvschema");
        fs::create_directories(m_folder.fsPath() / "models");
        m_app = std::make_unique<TestApplication>();
        // Comes last, when the folders and the template are in place. A failed assertion here
        // keeps the test body from running.
        ASSERT_TRUE(m_app->setResourceDataFolder(W(m_resources.string()).c_str()));
    }
    void TearDown() override
    {
        // The application is destroyed before the pool is cleared, because only free connections
        // are closed. Models held in a test's local variables are gone by then.
        m_app.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    std::wstring modelPath(const std::string& name) const { return W((m_folder.fsPath() / "models" / name).string()); }

    // Sets nothing but the name, so the model gets the configuration's defaults, such as LL84. The
    // result is null when creation fails, so tests assert it before use.
    std::shared_ptr<zyl::api::CoreCityModel> newModel(const std::string& name,
                                                      const std::wstring& cityName = L"Testville")
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = cityName;
        return m_app->newCityModel(config, modelPath(name).c_str(), L"");
    }

    // Declared before the application and therefore destroyed after it, as the application points
    // into this folder.
    plenviatest::ScratchFolder m_folder{"coreapi"};
    fs::path m_resources;
    std::unique_ptr<TestApplication> m_app;
};

// A test kind of import configuration: two candidate classes, two settings
// in its bag, and an importer that writes the rows of m_rows (external id,
// WKT) into the target class.
struct TestImportConfig : zyl::api::DataImportConfig {
    explicit TestImportConfig(const zyl::api::CoreCityModel* model) : DataImportConfig(model) {}
    static const wchar_t* PROVIDER_GUID() { return L"TEST_KIND_CFG"; }
    static std::shared_ptr<zyl::api::DataImportConfig> Make(const zyl::api::CoreCityModel* model)
    {
        return std::make_shared<TestImportConfig>(model);
    }

    const wchar_t* providerGuid() const override { return PROVIDER_GUID(); }
    const char* sourceTypeName() const override { return "Test"; }
    int getGeoLocationCapabilities() const override { return m_capabilities; }
    bool sourceAvailable() const override { return m_available; }
    bool isFileBased() const override { return true; }
    void getSourceFiles(zyl::IEnumerate<const wchar_t*>& sink) const override { sink(m_connectionString.c_str()); }
    // Takes the first file alone. An empty enumeration or a null entry leaves the connection
    // string as it was.
    void setSourceFiles(zyl::IEnumeration<const wchar_t*>& files) override
    {
        const wchar_t* f = nullptr;
        if (files.next(f) && f)
            m_connectionString = f;
    }

    std::wstring m_setting;
    int m_count = 0;
    int m_capabilities = 383;
    bool m_available = true;
    std::vector<std::pair<std::wstring, std::wstring>> m_rows;
    // Result of the last decode, kept so that a test can see whether the settings were read back.
    bool m_decodeResult = false;
    zyl::BBox<3, double> m_srcExtent;

protected:
    void potentialTargetClassesImpl(zyl::IEnumerate<const wchar_t*>& sink) const override
    {
        // A sink that returns false wants no more, so the second class is offered only after a
        // true.
        if (sink(L"Buildings"))
            sink(L"WaterCovers");
    }
    // Defined after TestImporter, which is still unknown at this point.
    std::shared_ptr<zyl::api::DataImporter> createImporter() const override;
    void encode(zyl::PropertyBag& bag) const override
    {
        bag.SetValue(L"setting", m_setting);
        bag.SetValue(L"count", m_count);
    }
    bool decode(const zyl::PropertyBag& bag) override
    {
        // Both settings must be present. If "setting" is missing, "count" is not read at all and
        // m_count keeps its value.
        m_decodeResult = bag.GetValue(L"setting", m_setting) && bag.GetValue(L"count", m_count);
        return m_decodeResult;
    }
};

// Writes the configuration's rows as they stand. It keeps a plain pointer to the configuration,
// which therefore has to outlive the importer.
class TestImporter : public zyl::api::DataImporter {
public:
    explicit TestImporter(const TestImportConfig* config) : DataImporter(config), m_config(config) {}
    zyl::BBox<3, double> srcExtent() const override { return m_config->m_srcExtent; }
    // The run's transform applied to one point.
    bool placed(zyl::Vec<3, double>& p)
    {
        // The transform is used only after setup() has succeeded; when it fails, the point is left
        // untouched.
        if (!setup())
            return false;
        transform()->Transform(p);
        return true;
    }

protected:
    bool impl() override
    {
        for (const auto& row : m_config->m_rows) {
            zyl::CityObject object(m_config->sharedDb(), m_config->m_targetClassName);
            object.clear();
            // An empty id is left unset instead of being stored as empty text, so rows without an
            // external id can be tested.
            if (!row.first.empty())
                object.setExternalID(row.first);
            object.setGeometryText(row.second.c_str());
            commit(object);
        }
        return true;
    }

private:
    const TestImportConfig* m_config;
};

inline std::shared_ptr<zyl::api::DataImporter> TestImportConfig::createImporter() const
{
    return std::make_shared<TestImporter>(this);
}

// CoreFixture does not call this, so a test that has a configuration made from its kind's GUID
// must register the kind first.
inline void RegisterTestKind()
{
    zyl::api::DataImportConfig::RegisterKind(TestImportConfig::PROVIDER_GUID(), &TestImportConfig::Make);
}

} // namespace coreapitest
