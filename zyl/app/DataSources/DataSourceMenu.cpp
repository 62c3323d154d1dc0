#include "DataSourceMenu.h"

#include "DataSourceAdder.h"

#include "AtelioMainWindow.h"
#include "ui_AtelioMainWindow.h"

#include "IDataProvider.h"
#include "Model/ModelCity.h"

#include <QAction>
#include <QMenu>

namespace plenvia {

QMenu* InstallDataSourceMenu(AtelioMainWindow& window)
{
    Ui_AtelioMainWindow& ui = window.Form();
    auto* adder = new zyl::DataSourceAdder(&window);
    adder->setObjectName(QStringLiteral("DataSourceAdder"));
    AtelioMainWindow* owner = &window;
    adder->setDialogRunner([owner](QDialog& dialog) { return owner->ExecDialog(dialog); });

    auto* menu = new QMenu(QObject::tr("Data Sources"), ui.menu_File);
    menu->setObjectName(QStringLiteral("menu_File_DataSources"));
    auto* files = new QMenu(QObject::tr("Add File"), menu);
    files->setObjectName(QStringLiteral("menu_File_DataSources_AddFile"));
    menu->addMenu(files);
    QAction* database = menu->addAction(QObject::tr("Connect Database..."));
    database->setObjectName(QStringLiteral("action_File_ConnectDatabase"));
    ui.menu_File->insertMenu(ui.action_City_ExportToYbx, menu);
    ui.menu_File->insertSeparator(ui.action_City_ExportToYbx);

    // The providers come from the core, which exists once the program has
    // started: the entries are made when the menu first opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [adder, files, database] {
        const bool open = zyl::ModelCity::GetActiveCity() != nullptr;
        files->setEnabled(open);
        database->setEnabled(open);
        if (!files->isEmpty())
            return;
        for (const std::shared_ptr<zyl::api::IDataProvider>& provider : zyl::DataSourceAdder::fileProviders()) {
            const wchar_t* name = provider->getFriendlyName();
            QAction* action = files->addAction(name ? QString::fromWCharArray(name) : QString());
            QObject::connect(action, &QAction::triggered, adder, [adder, provider] {
                adder->setModel(zyl::ModelCity::GetActiveCity());
                if (adder->model())
                    adder->addFiles(provider);
            });
        }
    });
    QObject::connect(database, &QAction::triggered, adder, [adder] {
        adder->setModel(zyl::ModelCity::GetActiveCity());
        if (adder->model())
            adder->addDatabase();
    });
    return menu;
}

} // namespace plenvia
