/*
 * Shows how a vector file's import configurations map onto a model's feature class, editable in
 * two browsers side by side. Control runs in one line: a model is opened, the application's
 * provider registry yields a provider for the file, the provider fills a sink with configurations,
 * and one mapping manager serves their properties to both browsers. Each step needs the one before
 * it, so a failure prints its reason and returns before the window is built. With a screenshot
 * path, timers drive the window and end the event loop; otherwise it runs until the user closes
 * it.
 */
#include "MappingDemo.h"

#include "Model/ModelCity.h"
#include "Widgets/Mapping/MappingEditorFactory.h"
#include "Widgets/Mapping/MappingManager.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include "CityDatabase.h"
#include "DataProviderRegistry.h"
#include "DatabaseDef.h"
#include "IEnumerate.h"
#include "NewCityModelConfig.h"
#include "VexaDataImportConfig.h"

#include "QtBrowserItem.h"
#include "QtGroupBoxPropertyBrowser.h"
#include "QtGroupPropertyManager.h"
#include "QtTreePropertyBrowser.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Config = zyl::api::VexaDataImportConfig;

// Keeps the provider it is handed and answers false, as one is enough; a second call would
// overwrite it. The pointer stays null when no provider is offered, which the caller tests.
class FirstProvider : public zyl::IEnumerate<std::shared_ptr<zyl::api::IDataProvider>> {
public:
    bool operator()(const std::shared_ptr<zyl::api::IDataProvider>& provider) override
    {
        found = provider;
        return false;
    }
    std::shared_ptr<zyl::api::IDataProvider> found;
};

class VectorConfigs : public zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>> {
public:
    bool operator()(const std::shared_ptr<zyl::api::DataImportConfig>& config) override
    {
        // The cast gives null for any other kind of configuration, which is thus passed over; the
        // true result lets the next one come.
        if (auto vector = std::dynamic_pointer_cast<Config>(config))
            configs.push_back(vector);
        return true;
    }
    std::vector<std::shared_ptr<Config>> configs;
};

std::string Utf8(const std::wstring& text)
{
    // Callers use c_str() of the returned temporary inside a printf call, which is valid because
    // it lives until that statement ends.
    return QString::fromStdWString(text).toStdString();
}

} // namespace

int RunMappingDemo(zyl::ZylApplication& app, const QString& file, const QString& model, const QString& targetClass,
                   const QString& screenshot)
{
    // A folder fails this test just as a missing path does, and nothing has been created or opened
    // yet.
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "--mapping: %s is no file.\n", qPrintable(file));
        return 64;
    }
    // Declared at function level so that the folder, and a model made in it, outlasts the window
    // and the open document; its destructor removes it on return.
    QTemporaryDir scratch;
    QString modelPath = model;
    if (modelPath.isEmpty()) {
        if (!scratch.isValid()) {
            std::fprintf(stderr, "No scratch folder for the model.\n");
            return 1;
        }
        modelPath = scratch.filePath(QStringLiteral("mapping.sqlite"));
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Mapping Demo";
        if (!app.NewCityModel(config, modelPath, QString())) {
            std::fprintf(stderr, "The model could not be made here; give one with --mapping-model MODEL "
                                 "(plenvia-city create MODEL makes one).\n");
            return 1;
        }
    }
    if (!app.OpenDocument(modelPath, QString())) {
        std::fprintf(stderr, "The model %s could not be opened.\n", qPrintable(modelPath));
        return 1;
    }
    const std::shared_ptr<zyl::ModelCity>& city = zyl::ModelCity::GetActiveCity();
    const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();

    const std::wstring path = QFileInfo(file).absoluteFilePath().toStdWString();
    FirstProvider provider;
    app.getDataProviderRegistry().ProvidersFor(path.c_str(), provider);
    if (!provider.found) {
        std::fprintf(stderr, "No data provider reads %s.\n", qPrintable(file));
        app.CloseAllDocuments();
        return 1;
    }
    VectorConfigs sink;
    provider.found->fileConnect(city.get(), sink, path.c_str());
    // An empty sink also covers a file whose configurations are all of other kinds.
    if (sink.configs.empty()) {
        std::fprintf(stderr, "%s gave no vector configuration.\n", qPrintable(file));
        app.CloseAllDocuments();
        return 1;
    }
    for (const auto& config : sink.configs) {
        // The class is set before mapByNames() so that the names are matched against it. Without
        // one, each configuration keeps the target class it came with.
        if (!targetClass.isEmpty())
            config->m_targetClassName = targetClass.toStdWString();
        config->mapByNames();
        std::printf("%-28s %s -> %s\n", "Configuration:", Utf8(config->m_name).c_str(),
                    config->m_targetClassName.empty() ? "(no target class)" : Utf8(config->m_targetClassName).c_str());
    }

    // The inner block destroys the window, and with it the manager and browsers it owns, before
    // the document is closed below.
    int status = 0;
    {
        QWidget window;
        window.setObjectName(QStringLiteral("MappingDemo"));
        window.setWindowTitle(QStringLiteral("Import Mappings of %1").arg(QFileInfo(file).fileName()));
        auto* manager = new zyl::MappingManager(&window);
        auto* factory = new zyl::MappingEditorFactory(&window);
        auto* groups = new QtGroupPropertyManager(&window);
        manager->set(sink.configs);
        std::printf("%-28s %d\n", "Target type:", static_cast<int>(manager->targetType()));
        std::printf("%-28s %s (%d columns)\n", "Source table:", Utf8(manager->table().Name()).c_str(),
                    manager->table().ColumnCount());

        auto* tree = new QtTreePropertyBrowser(&window);
        // Made without a parent because the scroll area takes ownership of it in setWidget().
        auto* boxes = new QtGroupBoxPropertyBrowser;
        tree->setFactoryForManager(manager, factory);
        // Set before any property is added: the group-box browser creates its editors on insertion
        // and would otherwise show plain text.
        boxes->setFactoryForManager(manager, factory);
        tree->setResizeMode(QtTreePropertyBrowser::Interactive);
        tree->setSplitterPosition(200);

        // The target class's attributes, without the import's own columns
        // (identity, geometry, data source).
        const vexa::TableDef* target = db ? db->Schema()[sink.configs.front()->m_targetClassName.c_str()] : nullptr;
        // The first configuration's class decides the rows for all. Without a database there is no
        // target, so the group gets the fallback title and the loop below adds nothing.
        QtProperty* group =
            groups->addProperty(target ? QString::fromStdWString(db->GetSchemaInfo().displayName(target->Name()))
                                       : QStringLiteral("Attributes"));
        std::vector<QtProperty*> properties;
        for (int i = 0; target && i < target->ColumnCount(); ++i) {
            const std::wstring name = (*target)[i].Name();
            // For example, of six columns with the identity at 0, the geometry at 1 and
            // DataSourceID at 5, columns 2, 3 and 4 get a row.
            if (i == target->IndexOfID() || i == target->IndexOfGeom() || name == L"DataSourceID")
                continue;
            QtProperty* property = manager->getProperty(name.c_str());
            properties.push_back(property);
            // Both browsers receive the same property object, so an edit made in one shows in the
            // other.
            tree->addProperty(property);
            group->addSubProperty(property);
            std::printf("%-28s %s = %s%s\n", "Mapping:", qPrintable(property->propertyName()),
                        qPrintable(property->valueText()), property->hasVariousValues() ? " (various)" : "");
        }
        boxes->addProperty(group);

        auto* scroll = new QScrollArea(&window);
        scroll->setWidget(boxes);
        scroll->setWidgetResizable(true);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(tree, 1);
        layout->addWidget(scroll, 1);
        window.resize(1200, 760);
        window.show();
        // The event loop may run for long, and buffered output would stay unseen until then.
        std::fflush(stdout);

        if (screenshot.isEmpty()) {
            status = QApplication::exec();
        } else {
            // One field of the tree is being edited in the picture.
            QTimer::singleShot(100, &window, [&] {
                for (QtBrowserItem* item : tree->topLevelItems()) {
                    // Empty rows are skipped; if all are empty, the picture shows no open editor.
                    if (item->property()->hasVariousValues() || !item->property()->valueText().isEmpty()) {
                        tree->setCurrentItem(item);
                        tree->editItem(item);
                        break;
                    }
                }
            });
            bool saved = false;
            // Fires 400 ms after the edit timer, leaving the editor time to open and be painted.
            // Both timers wait for exec(), and the captured locals outlive it.
            QTimer::singleShot(500, &window, [&] {
                saved = window.grab().save(screenshot, "PNG");
                QApplication::quit();
            });
            // The loop's own exit code is dropped here; the status depends on whether the picture
            // was saved.
            QApplication::exec();
            if (!saved) {
                std::fprintf(stderr, "The screenshot could not be written.\n");
                status = 1;
            }
        }
    }
    app.CloseAllDocuments();
    return status;
}
