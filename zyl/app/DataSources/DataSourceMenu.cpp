#include "DataSourceMenu.h"

#include "DataSourceAdder.h"

#include "AtelioMainWindow.h"
#include "ui_AtelioMainWindow.h"

#include "IDataProvider.h"
#include "Model/ModelCity.h"

#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QRegularExpression>

namespace zyl {

namespace {

// The entry of the Add File menu that was chosen last, or null.
QAction* LastEntry(const QMenu& files)
{
    const QString last = DataSourceAdder::lastFileProvider();
    if (last.isEmpty())
        return nullptr;
    for (QAction* entry : files.actions())
        if (entry->property("DataSource.Provider").toString() == last)
            return entry;
    return nullptr;
}

// A plain click on the Add File entry of the Data Sources menu repeats the
// entry chosen last, as the dock's Add File button does; pointing at it
// still opens the list.
class AddFileRepeater : public QObject {
public:
    AddFileRepeater(QMenu* menu, QMenu* files) : QObject(menu), m_menu(menu), m_files(files) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_menu || event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* release = static_cast<QMouseEvent*>(event);
        QAction* last = LastEntry(*m_files);
        if (release->button() != Qt::LeftButton || !last || !m_files->isEnabled() ||
            m_menu->actionAt(release->pos()) != m_files->menuAction())
            return false;
        // The menus close first, as after any entry.
        for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open)
            QApplication::activePopupWidget()->close();
        QTimer::singleShot(0, last, &QAction::trigger);
        return true;
    }

private:
    QMenu* m_menu;
    QMenu* m_files;
};

} // namespace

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
    // In the order of the dock's Add File menu.
    for (const std::shared_ptr<zyl::api::IDataProvider>& provider : zyl::DataSourceAdder::fileProvidersByName()) {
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
    // Both need an open model. Add File names the entry a plain click on
    // it repeats: the one chosen last here or in the dock.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [files, database, owner] {
        const bool open = zyl::ModelCity::GetActiveCity() != nullptr;
        files->setEnabled(open);
        files->menuAction()->setToolTip(open ? QString()
                                             : QCoreApplication::translate("AtelioMainWindow", "No model is open."));
        owner->UpdateCommandAction(database);
        QAction* last = LastEntry(*files);
        files->setTitle(last ? QCoreApplication::translate("AtelioMainWindow", "Add File (%1)").arg(last->text())
                             : QCoreApplication::translate("AtelioMainWindow", "Add File"));
    });
    menu->installEventFilter(new AddFileRepeater(menu, files));
    return menu;
}

} // namespace zyl
