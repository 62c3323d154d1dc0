// The program's main window as a user meets it, on an X server (Mesa):
// models opened one at a time from File > Open and File > Recent, the sky
// menus, the data table, the quick search, the style of the whole window,
// the status bar over the view, the pictures of the actions and panels, the
// about box and the start page, the style palette's library menu, the
// send-to link and the style rules panel. The models are made by
// plenvia-city from its demonstration data; SQLite reads back what the
// window stored.

#include "EventWait.h"
#include "LogCapture.h"
#include "OwnDisplay.h"
#include "ScratchFolder.h"
#include "SuiteShards.h"
#include "ViewToolRun.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStackedWidget>

#include <sqlite3.h>

#include <functional>
#include <memory>

#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "AtelioView.h"
#include "ui_AtelioMainWindow.h"

#include "DbPool.h"
#include "ZylDocument.h"
#include "Commands/CommandActionMediator.h"

using plenvia::AtelioApp;
using plenvia::AtelioMainWindow;
using plenvia::AtelioView;

namespace {

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return plenviatest::ProcessEventsUntil(condition, timeoutMs);
}

// The models of the run, made once by plenvia-city: "Town" with the
// demonstration data imported and its tiles generated, "Other" empty, and a
// second model named "Town" in a folder of its own.
struct Models {
    std::unique_ptr<plenviatest::ScratchFolder> dir;
    QString home, town, other, townCopy, error;
};

Models& Shared()
{
    static Models models;
    return models;
}

bool MakeModels()
{
    Models& m = Shared();
    if (!m.town.isEmpty() || !m.error.isEmpty())
        return m.error.isEmpty();
    m.dir = std::make_unique<plenviatest::ScratchFolder>("plenvia-window");
    m.home = QString::fromStdString(m.dir->path());
    const QString tool = viewtest::Program("plenvia-city");
    m.town = m.home + "/Town.sqlite";
    m.other = m.home + "/Other.sqlite";
    m.townCopy = m.home + "/copy/Town.sqlite";
    QDir().mkpath(m.home + "/copy");
    const QString data = m.home + "/data";
    const QList<QStringList> steps = {
        {"demo-data", data},
        {"create", m.town, "--crs", "EPSG:32632", "--name", "Town"},
        {"import", m.town, data + "/dem.tif", data + "/imagery.tif", data + "/city.gpkg"},
        {"generate", m.town, "--threads", "2"},
        {"create", m.other, "--crs", "EPSG:32632", "--name", "Other"},
        {"create", m.townCopy, "--crs", "EPSG:32632", "--name", "Town"},
    };
    for (const QStringList& step : steps) {
        QString out;
        if (viewtest::RunTool(tool, m.home, step, &out) != 0) {
            m.error = step.join(' ') + ": " + out;
            return false;
        }
    }
    return true;
}

AtelioMainWindow* Window()
{
    return qobject_cast<AtelioMainWindow*>(AtelioApp::Instance()->MainWindow());
}

QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The file of the active document's model, canonical; empty without one.
QString ActiveModel()
{
    const zyl::ZylDocument* document = AtelioApp::Instance()->ActiveDocument();
    return document ? Canonical(document->Uri()) : QString();
}

// The window with no model open, the user's settings and the file chooser
// as the test sets them.
class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("DISPLAY").isEmpty())
            GTEST_SKIP() << "no X display for the 3D view";
        ASSERT_TRUE(MakeModels()) << Shared().error.toStdString();
        closeAll();
        AtelioMainWindow::openModelFileChooser = [this](QWidget*, const QString&, const QString&, const QString&) {
            return chosenFile;
        };
    }
    void TearDown() override
    {
        AtelioMainWindow::openModelFileChooser = nullptr;
        closeAll();
    }
    static void closeAll()
    {
        AtelioApp* app = AtelioApp::Instance();
        while (app->DocumentCount() > 0)
            if (!app->CloseDocument(app->DocumentAt(0)))
                break;
        QCoreApplication::processEvents();
    }
    Ui_AtelioMainWindow& ui() { return Window()->Form(); }
    // File > Open with the file the user picks.
    bool openFromFileMenu(const QString& path)
    {
        chosenFile = path;
        return zyl::CommandActionMediator::Instance()->ExecuteCommandAction(ui().action_City_Open) &&
               !ActiveModel().isEmpty();
    }
    // The entries of File > Recent as the menu shows them when it opens.
    QStringList recentEntries()
    {
        Window()->UpdateCityMRUListMenuItems();
        QStringList entries;
        for (QAction* action : Window()->RecentModelActions())
            if (action->isVisible())
                entries << Canonical(action->data().toString());
        return entries;
    }
    bool openFromRecentMenu(const QString& path)
    {
        recentEntries();
        for (QAction* action : Window()->RecentModelActions())
            if (action->isVisible() && Canonical(action->data().toString()) == Canonical(path))
                return zyl::CommandActionMediator::Instance()->ExecuteCommandAction(action);
        return false;
    }
    QString chosenFile;
};

} // namespace

// --- One model at a time.

TEST_F(ProgramWindowTest, OpeningAModelClosesTheOpenOneAndOpeningTheOpenOneBringsItBack)
{
    AtelioApp* app = AtelioApp::Instance();
    const QString town = Canonical(Shared().town), other = Canonical(Shared().other),
                  copy = Canonical(Shared().townCopy);
    zyltest::LogCapture log(zyl::LogLevel::Warn);

    ASSERT_TRUE(openFromFileMenu(town));
    ASSERT_TRUE(openFromFileMenu(other));
    EXPECT_EQ(app->DocumentCount(), 1) << "the open model is closed first";
    EXPECT_EQ(ActiveModel(), other);
    EXPECT_EQ(Window()->ViewStack()->currentWidget(), app->ActiveDocumentView()) << "its view is the page shown";

    // Back to the first model, then File > Open on the model that is open.
    ASSERT_TRUE(openFromFileMenu(town));
    EXPECT_EQ(ActiveModel(), town);
    zyl::ZylDocument* open = app->ActiveDocument();
    EXPECT_TRUE(openFromFileMenu(town)) << "opening the open model is no failure";
    EXPECT_EQ(app->ActiveDocument(), open) << "the open document stays; it is not opened again";
    EXPECT_EQ(app->DocumentCount(), 1);
    EXPECT_EQ(log.count("There was a problem opening the model"), 0);

    // A second model of the same name opens in place of the first.
    ASSERT_TRUE(openFromFileMenu(copy));
    EXPECT_EQ(ActiveModel(), copy);
    EXPECT_EQ(app->DocumentCount(), 1);

    // The recent list keeps every model that opened, newest first, and its
    // entries open them.
    EXPECT_EQ(recentEntries().join('\n').toStdString(), QStringList({copy, town, other}).join('\n').toStdString());
    ASSERT_TRUE(openFromRecentMenu(other));
    EXPECT_EQ(ActiveModel(), other);
    EXPECT_EQ(app->DocumentCount(), 1);
    // A model file that is gone does not close the open model.
    chosenFile = Shared().home + "/gone.sqlite";
    zyl::CommandActionMediator::Instance()->ExecuteCommandAction(ui().action_City_Open);
    EXPECT_EQ(ActiveModel(), other);
    EXPECT_EQ(app->DocumentCount(), 1);
    EXPECT_EQ(log.count("must exist and allow both read and write access"), 1) << "the reason is told";
    ASSERT_TRUE(openFromRecentMenu(other)) << "the open model from the recent list";
    EXPECT_EQ(ActiveModel(), other);
    EXPECT_EQ(recentEntries().join('\n').toStdString(), QStringList({other, copy, town}).join('\n').toStdString());
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    plenviatest::ScratchFolder home("plenvia-window-home");
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    if (qgetenv("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    plenviatest::OwnDisplay display(argc, argv);
    AtelioApp application(argc, argv);
    // Nobody answers questions here (the usage-data question at start-up).
    application.SetUseDialogsEnabled(false);
    if (!application.LoadSettings() || !application.Initialize() || !application.CreateMainWindow()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    Window()->resize(1200, 860);
    const int status = RUN_ALL_TESTS();
    delete application.MainWindow();
    return status;
}
