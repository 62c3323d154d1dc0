#include "DataSourceMenu.h"

#include "DataSourceAdder.h"

#include "AtelioMainWindow.h"
#include "ui_AtelioMainWindow.h"

#include "IDataProvider.h"
#include "Model/ModelCity.h"

#include <QCoreApplication>
#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace zyl {

QMenu* InstallDataSourceMenu(AtelioMainWindow& window)
{
    Ui_AtelioMainWindow& ui = window.Form();
    auto* adder = new zyl::DataSourceAdder(&window);
    adder->setObjectName(QStringLiteral("DataSourceAdder"));
    AtelioMainWindow* owner = &window;
    adder->setDialogRunner([owner](QDialog& dialog) { return owner->ExecDialog(dialog); });

    auto* menu = new QMenu(QCoreApplication::translate("AtelioMainWindow", "Data Sources"), ui.menu_File);
    menu->setObjectName(QStringLiteral("menu_File_DataSources"));
    auto* files = new QMenu(QCoreApplication::translate("AtelioMainWindow", "Add File"), menu);
    files->setObjectName(QStringLiteral("menu_File_DataSources_AddFile"));
    menu->addMenu(files);
    // The window holds the action, as it holds the form's: scripts reach it
    // by its name.
    auto* database = new QAction(QCoreApplication::translate("AtelioMainWindow", "Connect Database..."), &window);
    database->setObjectName(QStringLiteral("Action.File.ConnectDatabase"));
    menu->addAction(database);
    ui.menu_File->insertMenu(ui.action_City_ExportToYbx, menu);
    ui.menu_File->insertSeparator(ui.action_City_ExportToYbx);

    // Their commands (Command.File.AddFile with the entry's provider,
    // Command.File.ConnectDatabase) add through the adder.
    window.Bind(database, QStringLiteral("Command.File.ConnectDatabase"));
    for (const std::shared_ptr<zyl::api::IDataProvider>& provider : zyl::DataSourceAdder::fileProviders()) {
        const wchar_t* friendly = provider->getFriendlyName();
        auto* action = new QAction(friendly ? QString::fromWCharArray(friendly) : QString(), &window);
        const QString name = QString::fromWCharArray(provider->getName());
        action->setObjectName(
            QStringLiteral("Action.File.AddFile.") +
            QString(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")));
        action->setProperty("DataSource.Provider", name);
        files->addAction(action);
        window.Bind(action, QStringLiteral("Command.File.AddFile"));
    }
    // Both need an open model.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [files, database, owner] {
        files->setEnabled(zyl::ModelCity::GetActiveCity() != nullptr);
        owner->UpdateCommandAction(database);
    });
    return menu;
}

} // namespace zyl
