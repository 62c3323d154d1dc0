// The main window's File menu entries for data sources: the submenu with one
// "Add File" entry per file provider and "Connect Database...", found by
// the names scripts use, and disabled while no model is open.
#include "ConnectTestSupport.h"

#include "AtelioMainWindow.h"
#include "ui_AtelioMainWindow.h"

#include "DataSources/DataSourceAdder.h"

#include "IDataProvider.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace {

TEST(DataSourceMenu, TheFileMenuOffersAddFileAndConnectDatabase)
{
    zyl::AtelioMainWindow window;
    auto* database =
        window.findChild<QAction*>(QStringLiteral("Action.File.ConnectDatabase"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(database);
    EXPECT_EQ(database->text(), QStringLiteral("Connect Database..."));
    EXPECT_TRUE(window.findChild<zyl::DataSourceAdder*>(QStringLiteral("DataSourceAdder"), Qt::FindDirectChildrenOnly));
    auto* shp = window.findChild<QAction*>(QStringLiteral("Action.File.AddFile.Tesmo_SHP"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(shp);
    EXPECT_EQ(shp->text(), QStringLiteral("SHP"));

    auto* menu = window.findChild<QMenu*>(QStringLiteral("menu_File_DataSources"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(window.Form().menu_File->actions().contains(menu->menuAction()));
    auto* files = window.findChild<QMenu*>(QStringLiteral("menu_File_DataSources_AddFile"));
    ASSERT_TRUE(files);
    // One entry per file provider of the core, in the order of the dock's
    // Add File menu (by name).
    QStringList expected;
    for (const auto& provider : zyl::DataSourceAdder::fileProvidersByName())
        expected << QString::fromWCharArray(provider->getFriendlyName());
    QStringList shown;
    for (QAction* action : files->actions())
        shown << action->text();
    EXPECT_EQ(shown, expected);
    QStringList sorted = shown;
    sorted.sort();
    EXPECT_EQ(shown, sorted);
    // Every entry is named for scripts by its provider.
    for (QAction* action : files->actions())
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Action\\.File\\.AddFile\\.\\w+$"))
                        .match(action->objectName())
                        .hasMatch())
            << action->objectName().toStdString();
    // Without an open model both are disabled.
    emit menu->aboutToShow();
    EXPECT_FALSE(files->isEnabled());
    EXPECT_FALSE(database->isEnabled());
}

} // namespace
