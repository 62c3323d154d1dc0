// The program's main window as a user meets it, on an X server (Mesa):
// models opened one at a time from File > Open and File > Recent, the sky
// menus, the data table, the quick search, the style of the whole window,
// the status bar over the view, the pictures of the actions and panels, the
// about box and the start page, the style palette's library menu, the
// send-to link, the style rules panel and the storyboard strip. The models are made by
// plenvia-city from its demonstration data; SQLite reads back what the
// window stored.

#include "EventWait.h"
#include "LogCapture.h"
#include "ProgramTestMain.h"
#include "ScratchFolder.h"
#include "SuiteShards.h"
#include "ViewToolRun.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QCursor>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QTreeWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTextEdit>
#include <QUrl>
#include <QRegularExpression>
#include <QWebFrame>
#include <QWebView>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QSvgRenderer>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QToolTip>
#include <QScreen>
#include <QGuiApplication>
#include <QStackedWidget>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "AtelioApp.h"
#include "Utils/DialogRunner.h"
#include "AtelioMainWindow.h"
#include "AtelioView.h"
#include "DrawToolbar.h"
#include "DataSources/DataSourceAdder.h"
#include "DataSources/DataSourceExplorer.h"
#include "ui_DataSourceExplorer.h"
#include "QvlmrDarkStyle.h"
#include "StyleRule.h"
#include "StyleRuleIO.h"
#include "StyleRulesWidget.h"
#include "GeneralAppPrefsPage.h"
#include "Hoplink/HubRegistrationFile.h"
#include "Content/ContentBrowser.h"
#include "APIStyles.h"
#include "CatalogueManager.h"
#include "AboutDialog.h"
#include "ZeroDocView.h"
#include "Widgets/Web/WebView.h"
#include "StatusBar.h"
#include "ScriptingWidget.h"
#include "ui_FileConnectionWidget.h"
#include "ui_ODBCConnectionWidget.h"
#include "ui_ScriptingWidget.h"
#include "ui_ServerConnectionWidget.h"
#include "ui_VEXA2BookmarksDialog.h"
#include "ui_WSConnectionWidget.h"
#include "Widgets/JSEdit.h"
#include "LabelGizmo.h"
#include "Widgets/CanvasToolbars.h"
#include "Widgets/Log/LogModel.h"
#include "Log.h"
#include "ui_AtelioMainWindow.h"

#include "DbPool.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "IImage.h"
#include "ImageData.h"
#include "RastixImageHandler.h"
#include "ViewPoint.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "Commands/CommandActionMediator.h"
#include "Commands/CommandManager.h"
#include "Model/ModelCity.h"
#include "Model/VexaTableModel.h"
#include "CityDatabase.h"
#include "FeatureSet.h"
#include "Enumerators.h"
#include "Utils/ModelTrust.h"
#include "Utils/SelectionSet.h"
#include "Widgets/DropDownHints.h"
#include "Widgets/DataTable/VexaTableView.h"
#include "Widgets/QuickSearchWidget.h"
#include "DockWidget.h"
#include "MenuWalk.h"
#include "Gyrant.h"
#include "Sequence.h"
#include "Story.h"
#include "Storyboard.h"
#include "StoryboardLayout.h"
#include "ViewManager.h"
#include "ZylNavoraManager.h"
#include "Tools/DrawTools/DrawTool.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/ToolManager.h"
#include "Widgets/Properties/CityObjectPropertyWidget.h"
#include "../../navigation/tests/CubePicture.h"
#include "Widgets/ModelExplorerTree/ModelExplorerTreeView.h"
#include "Widgets/ModelExplorerTree/ModelExplorerTreeWidget.h"

using zyl::AtelioApp;
using zyl::AtelioMainWindow;
using zyl::AtelioView;

namespace {

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return plenviatest::ProcessEventsUntil(condition, timeoutMs);
}

// The models of the run, made once by plenvia-city: "Town" with the
// demonstration data imported and its tiles generated, "Other" empty, and a
// second model named "Town" in a folder of its own.
struct Models : viewtest::MadeOnce {
    QString town, other, townCopy;
};

Models& Shared()
{
    static Models models;
    return models;
}

bool MakeModels()
{
    Models& m = Shared();
    return m.Make("plenvia-window", [&m](const QString& home) {
        m.town = home + "/Town.sqlite";
        m.other = home + "/Other.sqlite";
        m.townCopy = home + "/copy/Town.sqlite";
        QDir().mkpath(home + "/copy");
        const QString data = home + "/data";
        return viewtest::RunCitySteps(
            home, {
                      {"demo-data", data},
                      {"create", m.town, "--crs", "EPSG:32632", "--name", "Town"},
                      {"import", m.town, data + "/dem.tif", data + "/imagery.tif", data + "/city.gpkg"},
                      {"generate", m.town, "--threads", "2"},
                      {"create", m.other, "--crs", "EPSG:32632", "--name", "Other"},
                      {"create", m.townCopy, "--crs", "EPSG:32632", "--name", "Town"},
                  });
    });
}

AtelioMainWindow* Window()
{
    return qobject_cast<AtelioMainWindow*>(AtelioApp::Instance()->MainWindow());
}

// The Model Explorer shown and the class's row clicked in its tree, as a
// user does; false when the panel, the tree or the one row is not there.
bool ClickClassInModelExplorer(const QString& name)
{
    Window()->PanelAction("ModelExplorer")->setChecked(true);
    if (!zyl::CommandActionMediator::Instance()->ExecuteCommandAction(Window()->PanelAction("ModelExplorer")))
        return false;
    zyl::DockWidget* dock = Window()->Dock("ModelExplorerDock");
    auto* tree = dock ? qobject_cast<zyl::ModelExplorerTreeWidget*>(dock->widget()) : nullptr;
    zyl::ModelExplorerTreeView* view = tree ? tree->otherView() : nullptr;
    if (!view)
        return false;
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1)
        return false;
    view->selectionModel()->select(found.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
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

// One text of the model's database (the first row of the table).
QString ReadText(const QString& model, const char* sql)
{
    vexa::DbPool::CloseAllFreeConnections();
    sqlite3* db = nullptr;
    QString text = QStringLiteral("<no answer>");
    if (sqlite3_open_v2(model.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return text;
}

// The files of the process (its descriptors in /proc/self/fd) that lie in
// folder, one entry per descriptor.
QStringList OpenFilesIn(const QString& folder)
{
    namespace fs = std::filesystem;
    const std::string prefix = fs::canonical(folder.toStdString()).string() + "/";
    QStringList found;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        const std::string target = fs::read_symlink(fd.path(), linkError).string();
        if (!linkError && target.compare(0, prefix.size(), prefix) == 0)
            found << QString::fromStdString(target.substr(prefix.size()));
    }
    found.sort();
    return found;
}

// The model file alone, copied as a user copies it (without the files
// SQLite keeps beside it), and one number read from the copy.
QString ReadFromCopyOf(const QString& model, const char* sql)
{
    const QString copy = model + ".copy";
    QFile::remove(copy);
    if (!QFile::copy(model, copy))
        return QStringLiteral("<no copy>");
    const QString text = ReadText(copy, sql);
    QFile::remove(copy);
    return text;
}

// The active view's next frame as the user sees it.
QImage ViewFrame()
{
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    zyl::GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
    if (!gc)
        return QImage();
    const int before = view->framesPainted();
    view->update();
    ProcessEventsUntil([&] { return view->framesPainted() > before; }, 10000);
    const zyl::IImagePtr shot = gc->screenShot(nullptr);
    if (!shot)
        return QImage();
    const int w = int(shot->width()), h = int(shot->height());
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = shot->lineData(uint64_t(y), 0);
        for (int x = 0; x < w; ++x, p += 4)
            out.setPixelColor(
                x, y, shot->format() == zyl::IImage::BGRA ? QColor(p[2], p[1], p[0]) : QColor(p[0], p[1], p[2]));
    }
    return out;
}

// A picture to look at: saved into the folder PLENVIA_WINDOW_SHOTS names,
// when it names one.
void KeepShot(const QString& name, const QImage& image)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("PLENVIA_WINDOW_SHOTS"));
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + "/" + name + ".png");
}

// The whole screen once what is pending is painted.
QImage ScreenNow()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// The camera of the active view looks level over the model from 20 m
// above its highest point: the upper half of the picture is sky.
void LookLevel()
{
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    zyl::GrafoGraphicsContext* gc = view ? view->GetGC() : nullptr;
    if (!gc || !gc->Camera())
        return;
    // The view places its camera once the model's tiles are in.
    ProcessEventsUntil([&] {
        view->update();
        return gc->tilesComplete();
    });
    const zyl::BBox<3, float> box = gc->getTileCacheExtent();
    const zyl::Vec<3, float> middle((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.max.z + 20);
    gc->Camera()->SetViewPoint(
        zyl::ViewPoint<float>(middle, middle + zyl::Vec<3, float>(0, 500, 0), zyl::Vec<3, float>(0, 0, 1)));
}

// The colours of a default sky's cube map between its horizon and its
// zenith (the +y face's middle and the middle of the +x face's top rows):
// what the picture's upper part must lie between.
struct SkyColours {
    QColor horizon, zenith;
    bool read = false;
};

SkyColours ReadSky(const QString& file)
{
    SkyColours colours;
    Grafo::Devices::RastixImageHandler handler(false);
    Grafo::Devices::ImageData image;
    std::wstring error;
    if (!handler.LoadImage(file.toStdWString(), image, error) || image.faces != 6 ||
        image.format != Grafo::Devices::FORMAT_RGBA8)
        return colours;
    const auto texel = [&](uint32_t face, uint32_t x, uint32_t y) {
        const uint8_t* p = image.bytes.data() + image.LevelOffset(face, 0) + (uint64_t(y) * image.width + x) * 4;
        return QColor(p[0], p[1], p[2]);
    };
    colours.zenith = texel(2, image.width / 2, image.height / 2);
    colours.horizon = texel(0, image.width / 2, image.height / 2 - 1);
    colours.read = true;
    return colours;
}

bool Between(int value, int a, int b, int slack)
{
    return value >= std::min(a, b) - slack && value <= std::max(a, b) + slack;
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
        zyl::AppServices::Set<AtelioMainWindow::OpenModelFileChooser>(
            [this](QWidget*, const QString&, const QString&, const QString&) { return chosenFile; });
    }
    void TearDown() override
    {
        zyl::AppServices::Set<AtelioMainWindow::OpenModelFileChooser>(nullptr);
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

// --- The window's commands.

// With a model open every entry of the menus and the toolbar is a command
// that runs or says why not, and an entry that can run shows its own
// tooltip again.
TEST_F(ProgramWindowTest, WithAModelEveryMenuAndToolbarEntryIsACommandThatRunsOrSaysWhyNot)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    const plenviatest::MenuWalk walk = plenviatest::WalkMenusAndToolbars(*Window());
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.problems.join('\n').toStdString();
    EXPECT_GT(walk.enabled, 40);
    EXPECT_TRUE(ui().action_View_Generate->isEnabled());
    EXPECT_EQ(ui().action_View_Generate->toolTip(),
              QStringLiteral("Regenerates the entire model in a faster batch processing mode."));
    EXPECT_FALSE(ui().action_Edit_Delete->isEnabled());
    EXPECT_EQ(ui().action_Edit_Delete->toolTip(), QStringLiteral("Nothing is selected."));
    EXPECT_TRUE(ui().action_Edit_Select_All->isEnabled()) << "the model's classes hold features";
}

// Opening another model keeps the panels the user had, empties the quick
// search, and the title names the model and its folder; on the start page
// two models of one name show their folders.
TEST_F(ProgramWindowTest, SwitchingModelsKeepsTheLayoutEmptiesTheSearchAndNamesTheModelsFolder)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    for (const char* panel : {"DataSources", "ModelExplorer"})
        ASSERT_NE(Window()->ShowPanel(QLatin1String(panel), true), nullptr) << panel;
    zyl::QuickSearchWidget* field = Window()->QuickSearch();
    field->setText(QStringLiteral("Building 42"));
    const auto title = [](const QString& model) {
        return QStringLiteral(" - %1 (%2)")
            .arg(QFileInfo(model).completeBaseName(), QDir::toNativeSeparators(QFileInfo(model).absolutePath()));
    };
    EXPECT_TRUE(Window()->windowTitle().endsWith(title(Shared().town))) << Window()->windowTitle().toStdString();

    ASSERT_TRUE(openFromFileMenu(Shared().other));
    ProcessEventsUntil([] { return false; }, 200);
    for (const char* panel : {"DataSources", "ModelExplorer"})
        EXPECT_TRUE(Window()->PanelDock(QLatin1String(panel)) && Window()->PanelDock(QLatin1String(panel))->isVisible())
            << panel << " stays in sight";
    EXPECT_TRUE(Window()->PanelAction("DataSources")->isChecked());
    EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
    EXPECT_TRUE(Window()->windowTitle().endsWith(title(Shared().other))) << Window()->windowTitle().toStdString();
    KeepShot(QStringLiteral("switched-model"),
             QGuiApplication::primaryScreen()->grabWindow(Window()->winId()).toImage());

    // The other model named Town, then the start page.
    ASSERT_TRUE(openFromFileMenu(Shared().townCopy));
    EXPECT_TRUE(Window()->windowTitle().endsWith(title(Shared().townCopy))) << Window()->windowTitle().toStdString();
    closeAll();
    // The start page's web view, its library loaded with the page.
    auto* zero = qobject_cast<zyl::ZeroDocView*>(Window()->ZeroDocViewWidget());
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(zero->webView(), nullptr);
    auto* start = qobject_cast<QWebView*>(zero->webView()->engineView());
    ASSERT_NE(start, nullptr);
    ProcessEventsUntil([] { return false; }, 500);
    const QString page = start->page()->mainFrame()->toHtml();
    QStringList folders;
    const QRegularExpression folder(QStringLiteral("<p class=\"mru-folder\">([^<]*)</p>"));
    for (auto match = folder.globalMatch(page); match.hasNext();)
        folders << match.next().captured(1);
    EXPECT_EQ(folders.size(), 2) << "the two models named Town, each with its folder: "
                                 << folders.join('|').toStdString();
    if (folders.size() == 2)
        EXPECT_NE(folders[0], folders[1]);
    KeepShot(QStringLiteral("start-page-same-names"),
             QGuiApplication::primaryScreen()->grabWindow(Window()->winId()).toImage());
    for (const char* panel : {"DataSources", "ModelExplorer"})
        if (zyl::DockWidget* dock = Window()->PanelDock(QLatin1String(panel)))
            dock->setDockVisible(false);
}

// --- The sky.

TEST_F(ProgramWindowTest, SkySettingsChangeTheViewAtOnceAndTheDefaultSkiesAreThere)
{
    const QString skies = AtelioApp::Instance()->GetResourceDataPath() + "/materials/Sky";
    for (const char* name : {"DefaultSky.dds", "Overcast.dds", "Dusk.dds"})
        EXPECT_TRUE(QFileInfo(skies + "/" + name).isFile()) << name << ": made by the build";
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    EXPECT_EQ(log.count("sky"), 0) << "the new model's sky is there: nothing to warn about";
    EXPECT_EQ(ReadText(Shared().town, "SELECT SkyTex FROM City"), QStringLiteral(":/Resources/DefaultSky.dds"));
    LookLevel();

    // The menu lists the default skies, the model's checked.
    Window()->UpdateSkyMenu();
    QMap<QString, QAction*> entries;
    for (QAction* action : ui().menu_View_Sky_Default->actions())
        if (!action->isSeparator())
            entries[action->text()] = action;
    ASSERT_EQ(entries.keys(), QStringList({"DefaultSky", "Dusk", "No Sky", "Overcast"}));
    EXPECT_TRUE(entries["DefaultSky"]->isChecked());
    EXPECT_FALSE(entries["Overcast"]->isChecked());

    struct Row {
        const char* entry;
        const char* file; // empty: no sky
        const char* skyTex;
        const char* skyType;
    };
    const Row rows[] = {
        {"Overcast", "Overcast.dds", ":/Resources/Overcast.dds", "2"},
        {"No Sky", "", "", "0"},
        {"DefaultSky", "DefaultSky.dds", ":/Resources/DefaultSky.dds", "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        Window()->UpdateSkyMenu();
        QAction* entry = nullptr;
        for (QAction* action : ui().menu_View_Sky_Default->actions())
            if (action->text() == QLatin1String(row.entry))
                entry = action;
        ASSERT_NE(entry, nullptr);
        entry->setChecked(true);
        ASSERT_TRUE(zyl::CommandActionMediator::Instance()->ExecuteCommandAction(entry));
        // The view shows it with the next frame, without opening the model again.
        const QImage frame = ViewFrame();
        ASSERT_FALSE(frame.isNull());
        KeepShot(QStringLiteral("sky-") + row.entry, frame);
        KeepShot(QStringLiteral("screen-sky-") + row.entry,
                 QGuiApplication::primaryScreen()->grabWindow(Window()->winId()).toImage());
        const QColor top = frame.pixelColor(frame.width() / 2, frame.height() / 10);
        if (*row.file) {
            const SkyColours sky = ReadSky(skies + "/" + row.file);
            ASSERT_TRUE(sky.read);
            EXPECT_TRUE(Between(top.red(), sky.horizon.red(), sky.zenith.red(), 12) &&
                        Between(top.green(), sky.horizon.green(), sky.zenith.green(), 12) &&
                        Between(top.blue(), sky.horizon.blue(), sky.zenith.blue(), 12) &&
                        Between(top.blue() - top.red(), sky.horizon.blue() - sky.horizon.red(),
                                sky.zenith.blue() - sky.zenith.red(), 8))
                << "the top of the view " << top.name().toStdString() << " lies between the sky's horizon "
                << sky.horizon.name().toStdString() << " and zenith " << sky.zenith.name().toStdString();
        } else {
            const zyl::Vec<4, float> clear = AtelioApp::Instance()->ActiveDocumentView()->GetGC()->clearColor();
            EXPECT_NEAR(top.redF(), clear.x, 0.02) << "the view's background where no sky is drawn";
            EXPECT_NEAR(top.greenF(), clear.y, 0.02);
            EXPECT_NEAR(top.blueF(), clear.z, 0.02);
        }
        EXPECT_EQ(ReadText(Shared().town, "SELECT SkyTex FROM City"), QString::fromLatin1(row.skyTex));
        EXPECT_EQ(ReadText(Shared().town, "SELECT SkyType FROM City"), QString::fromLatin1(row.skyType));
    }
}

// --- The data table.

TEST_F(ProgramWindowTest, TheDataTableShowsTheModelExplorersActiveItemWhenItComesUp)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    // The user clicks the buildings in the tree while the table is hidden.
    ASSERT_TRUE(ClickClassInModelExplorer(QStringLiteral("Buildings")));

    Window()->PanelAction("DataTable")->setChecked(true);
    ASSERT_TRUE(mediator->ExecuteCommandAction(Window()->PanelAction("DataTable")));
    ASSERT_TRUE(Window()->IsDataTableVisible());
    const std::shared_ptr<zyl::VexaTableModel> table = Window()->GetDataTableModel();
    ASSERT_NE(table, nullptr);
    const int buildings = ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings").toInt();
    ASSERT_GT(buildings, 0);
    EXPECT_EQ(table->rowCount(), buildings) << "the table starts with the active item's features";
    EXPECT_EQ(Window()->Dock("DataTableDock")->windowTitle(),
              QStringLiteral("Data Table: Buildings (%1)").arg(buildings));

    // Shown again after it was hidden: still the active item.
    Window()->PanelAction("DataTable")->setChecked(false);
    mediator->ExecuteCommandAction(Window()->PanelAction("DataTable"));
    table->resetModel();
    Window()->PanelAction("DataTable")->setChecked(true);
    mediator->ExecuteCommandAction(Window()->PanelAction("DataTable"));
    EXPECT_EQ(Window()->GetDataTableModel()->rowCount(), buildings);

    // Without the model explorer in sight the table starts empty.
    Window()->PanelAction("DataTable")->setChecked(false);
    mediator->ExecuteCommandAction(Window()->PanelAction("DataTable"));
    Window()->PanelAction("ModelExplorer")->setChecked(false);
    mediator->ExecuteCommandAction(Window()->PanelAction("ModelExplorer"));
    Window()->PanelAction("DataTable")->setChecked(true);
    mediator->ExecuteCommandAction(Window()->PanelAction("DataTable"));
    EXPECT_EQ(Window()->GetDataTableModel()->rowCount(), 0);
    EXPECT_EQ(Window()->Dock("DataTableDock")->windowTitle(), QStringLiteral("Data Table"));
    Window()->PanelAction("DataTable")->setChecked(false);
    mediator->ExecuteCommandAction(Window()->PanelAction("DataTable"));
}

// Rows the user deletes in the data table are one edit: Edit > Undo brings
// them back into the model file, Edit > Redo deletes them again.
TEST_F(ProgramWindowTest, RowsDeletedInTheDataTableComeBackWithEditUndo)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    ASSERT_TRUE(ClickClassInModelExplorer(QStringLiteral("Buildings")));
    Window()->PanelAction("DataTable")->setChecked(true);
    ASSERT_TRUE(mediator->ExecuteCommandAction(Window()->PanelAction("DataTable")));
    auto* view = qobject_cast<zyl::VexaTableView*>(Window()->Dock("DataTableDock")->widget());
    ASSERT_NE(view, nullptr);
    const std::shared_ptr<zyl::VexaTableModel> table = Window()->GetDataTableModel();
    const QString file = Shared().town;
    const int buildings = ReadText(file, "SELECT COUNT(*) FROM Buildings").toInt();
    ASSERT_EQ(table->rowCount(), buildings);
    ASSERT_GT(buildings, 2);

    // The user selects two rows and presses Delete, and agrees.
    zyl::AppServices::Replacement<zyl::VexaTableModel::DeleteConfirmation> agree([] { return true; });
    view->selectRow(0);
    view->selectionModel()->select(table->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->contextMenu()->deleteAction()->trigger();
    EXPECT_EQ(ReadText(file, "SELECT COUNT(*) FROM Buildings").toInt(), buildings - 2);
    EXPECT_EQ(table->rowCount(), buildings - 2) << "the table follows";

    QAction* undo = Window()->findChild<QAction*>(QStringLiteral("Command.Edit.Undo"));
    QAction* redo = Window()->findChild<QAction*>(QStringLiteral("Command.Edit.Redo"));
    ASSERT_TRUE(undo && redo);
    mediator->UpdateCommandAction(undo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Delete Features"));
    undo->trigger();
    EXPECT_EQ(ReadText(file, "SELECT COUNT(*) FROM Buildings").toInt(), buildings);
    EXPECT_EQ(table->rowCount(), buildings);
    mediator->UpdateCommandAction(redo);
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Delete Features"));
    redo->trigger();
    EXPECT_EQ(ReadText(file, "SELECT COUNT(*) FROM Buildings").toInt(), buildings - 2);
    // The shared model as it was.
    mediator->UpdateCommandAction(undo);
    undo->trigger();
    EXPECT_EQ(ReadText(file, "SELECT COUNT(*) FROM Buildings").toInt(), buildings);
    Window()->PanelAction("DataTable")->setChecked(false);
    mediator->ExecuteCommandAction(Window()->PanelAction("DataTable"));
}

// --- The quick search.

namespace {

// Keys typed into a widget as the user types them.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void PressReturn(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The completions the field's completer offers for what is typed.
QStringList Offered(QCompleter* completer)
{
    QStringList offered;
    for (int i = 0; completer->setCurrentRow(i); ++i)
        offered << completer->currentCompletion();
    return offered;
}

int64_t SelectedBuildings()
{
    zyl::ZylDocument* document = AtelioApp::Instance()->ActiveDocument();
    const short id = short(document->City()->Db()->GetClassID(L"Buildings"));
    const auto set = std::const_pointer_cast<const zyl::SelectionSet>(document->GetSelectionSet())->getFeatureSet(id);
    return set ? set->queryCount(-1) : 0;
}

// The window's quick search with the keyboard, as after a click into it.
zyl::QuickSearchWidget* FocusedQuickSearch()
{
    zyl::QuickSearchWidget* field = Window()->QuickSearch();
    if (!field)
        return nullptr;
    Window()->activateWindow();
    field->setFocus();
    ProcessEventsUntil([&] { return field->hasFocus(); }, 3000);
    return field;
}

} // namespace

TEST_F(ProgramWindowTest, TheQuickSearchIsFilledWhenItTakesTheFocus)
{
    zyl::QuickSearchWidget* field = Window()->QuickSearch();
    ASSERT_NE(field, nullptr);
    field->clearCompletions(QStringLiteral("Feature"));
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    ASSERT_FALSE(field->hasFocus());
    QCompleter* completer = field->completer();
    ASSERT_NE(completer, nullptr);
    completer->setCompletionPrefix(QStringLiteral("Buil"));
    EXPECT_FALSE(Offered(completer).contains("Buildings")) << "filled before the field was used";
    ASSERT_EQ(FocusedQuickSearch(), field);
    completer->setCompletionPrefix(QStringLiteral("Buil"));
    EXPECT_TRUE(Offered(completer).contains("Buildings")) << Offered(completer).join(' ').toStdString();
}

TEST_F(ProgramWindowTest, TheQuickSearchCompletesNamesAndReturnSelectsAndGoesOnInTheView)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::QuickSearchWidget* field = FocusedQuickSearch();
    ASSERT_NE(field, nullptr);
    QCompleter* completer = field->completer();
    ASSERT_NE(completer, nullptr);

    // The class names, then the attributes of the class after its dot.
    Type(field, "Buil");
    EXPECT_TRUE(Offered(completer).contains("Buildings")) << Offered(completer).join(' ').toStdString();
    field->clear();
    Type(field, "Buildings.Roof");
    EXPECT_EQ(Offered(completer), QStringList({"Buildings.RoofHeight", "Buildings.RoofHeightAbsolute",
                                               "Buildings.RoofMaterial", "Buildings.RoofSlope"}))
        << Offered(completer).join(' ').toStdString();

    // Return with a filter selects and hands the keyboard to the view.
    field->setText("RoofHeight > 20");
    PressReturn(field);
    const int64_t tall = ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings WHERE RoofHeight > 20").toLongLong();
    ASSERT_GT(tall, 0);
    EXPECT_EQ(SelectedBuildings(), tall);
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    EXPECT_TRUE(ProcessEventsUntil([&] { return view->hasFocus(); }, 3000)) << "the focus goes on to the view";
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(view->hasFocus()) << "and stays there: keys reach the view";

    // A filter that does not parse keeps the selection and says why.
    field->setFocus();
    field->setText("RoofHeight > > 20");
    PressReturn(field);
    EXPECT_EQ(SelectedBuildings(), tall);
    EXPECT_TRUE(ProcessEventsUntil([] { return QToolTip::text().contains("Invalid VEXA expression"); }, 3000))
        << QToolTip::text().toStdString();
}

// A text that is no filter finds features by their name or their id, in
// the classes that can be selected; the field's tooltip says which search
// ran and what it found.
TEST_F(ProgramWindowTest, TheQuickSearchFindsFeaturesByNameOrIdAndSaysWhatItFound)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::QuickSearchWidget* field = FocusedQuickSearch();
    ASSERT_NE(field, nullptr);
    zyl::ZylDocument* document = AtelioApp::Instance()->ActiveDocument();
    const auto selected = [&] {
        const auto set = std::const_pointer_cast<const zyl::SelectionSet>(document->GetSelectionSet());
        return set->queryCount(-1, -1);
    };

    // The names complete as the class names do.
    field->clear();
    Type(field, "Building 4");
    const QStringList offered = Offered(field->completer());
    EXPECT_TRUE(offered.contains("Building 4") && offered.contains("Building 42")) << offered.join('|').toStdString();
    field->completer()->popup()->hide();

    struct Case {
        const char* text;
        const char* where; // the same search in SQL
        const char* tooltip;
    };
    const Case cases[] = {
        {"Building 42", "Name LIKE '%Building 42%'", "Name or id search \"Building 42\""},
        {"42", "Name LIKE '%42%' OR FeatId = 42", "Name or id search \"42\""},
        {"building 7", "Name LIKE '%building 7%'", "Name or id search \"building 7\""},
        {"RoofHeight > 20", "RoofHeight > 20", "Filter search \"RoofHeight > 20\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int64_t expected =
            ReadText(Shared().town,
                     (QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE ") + c.where).toUtf8().constData())
                .toLongLong();
        ASSERT_GT(expected, 0);
        field->setFocus();
        field->setText(c.text);
        PressReturn(field);
        EXPECT_EQ(SelectedBuildings(), expected);
        EXPECT_EQ(selected(), expected) << "nothing of the other classes";
        EXPECT_TRUE(field->toolTip().startsWith(c.tooltip)) << field->toolTip().toStdString();
        EXPECT_TRUE(field->toolTip().contains(QString::number(expected))) << field->toolTip().toStdString();
        // The pointer rests on the field: its tooltip.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &hover);
        EXPECT_TRUE(ProcessEventsUntil([&] { return QToolTip::text() == field->toolTip(); }, 3000))
            << QToolTip::text().toStdString();
        if (QLatin1String(c.text) == QLatin1String("42")) {
            ScreenNow();
            QApplication::sendEvent(field, &hover);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            KeepShot(QStringLiteral("quick-search-by-name"), QGuiApplication::primaryScreen()->grabWindow(0).toImage());
        }
    }

    // A name nothing has keeps the selection and says so.
    const int64_t before = selected();
    field->setFocus();
    field->setText("Harbour Tower");
    PressReturn(field);
    EXPECT_EQ(selected(), before);
    EXPECT_TRUE(field->toolTip().contains("No feature")) << field->toolTip().toStdString();
}

// --- The dark style.

TEST_F(ProgramWindowTest, TheDarkStyleReachesEveryWindowAndNoFormSetsAFontOfItsOwn)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    for (QAction* action :
         {Window()->PanelAction("Scripting"), Window()->PanelAction("Log"), Window()->PanelAction("ModelExplorer")}) {
        action->setChecked(true);
        mediator->ExecuteCommandAction(action);
    }
    QCoreApplication::processEvents();
    // The window, its menu bar, toolbar and panels are dark grey with light text.
    zyl::DockWidget* scripting = Window()->Dock("ScriptingDock");
    ASSERT_NE(scripting, nullptr);
    for (QWidget* widget : {static_cast<QWidget*>(Window()), static_cast<QWidget*>(ui().menubar),
                            static_cast<QWidget*>(Window()->MainToolbar()), static_cast<QWidget*>(scripting),
                            static_cast<QWidget*>(Window()->Dock("LogViewDock")),
                            static_cast<QWidget*>(Window()->Dock("ModelExplorerDock"))}) {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(68, 68, 68)) << widget->objectName().toStdString();
        EXPECT_EQ(widget->palette().color(QPalette::WindowText), QColor(230, 230, 230))
            << widget->objectName().toStdString();
    }
    const QImage window = Window()->grab().toImage();
    KeepShot("dark-window", window);
    const QColor bar = window.pixelColor(window.width() - 20, ui().menubar->height() / 2);
    EXPECT_LT(bar.lightness(), 110) << "the menu bar as drawn: " << bar.name().toStdString();

    // A check box stands out from its panel: its box is darker than the
    // panel and framed lighter.
    auto* box = scripting->findChild<QCheckBox*>("checkBox_StartWithDebugger");
    ASSERT_NE(box, nullptr);
    const QImage picture = box->grab().toImage();
    KeepShot("dark-checkbox", picture);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QColor inside = picture.pixelColor(indicator.center());
    const QColor frame = picture.pixelColor(indicator.left(), indicator.center().y());
    const int panel = QColor(68, 68, 68).lightness();
    EXPECT_LT(inside.lightness(), panel - 15) << inside.name().toStdString();
    EXPECT_GT(frame.lightness(), inside.lightness() + 20) << frame.name().toStdString();

    // The script editor's current line keeps its text readable.
    auto* editor = scripting->findChild<JSEdit*>("plainTextEditScriptSource");
    ASSERT_NE(editor, nullptr);
    editor->setPlainText("var a = 1;\nprint(a);");
    editor->setFocus();
    QCoreApplication::processEvents();
    const QList<QTextEdit::ExtraSelection> lines = editor->extraSelections();
    ASSERT_FALSE(lines.isEmpty());
    const QColor line = lines.first().format.background().color();
    const QColor text = editor->palette().color(QPalette::Text);
    EXPECT_GE(std::abs(text.lightness() - line.lightness()), 120)
        << "text " << text.name().toStdString() << " on the current line " << line.name().toStdString();

    // The forms of the connection widgets and of the bookmark import use
    // the application's font, as every other window does.
    const QFont font = QApplication::font();
    std::vector<std::unique_ptr<QWidget>> forms;
    const auto check = [&](const char* name, QWidget* form) {
        for (QWidget* widget : form->findChildren<QWidget*>())
            EXPECT_TRUE(widget->font().family() == font.family() && widget->font().pointSizeF() == font.pointSizeF())
                << name << ": " << widget->objectName().toStdString() << " has "
                << widget->font().toString().toStdString();
    };
    {
        QWidget w;
        Ui_FileConnectionWidget().setupUi(&w);
        check("file", &w);
    }
    {
        QWidget w;
        Ui_ODBCConnectionWidget().setupUi(&w);
        check("odbc", &w);
    }
    {
        QWidget w;
        Ui_ServerConnectionWidget().setupUi(&w);
        check("server", &w);
    }
    {
        QWidget w;
        Ui_WSConnectionWidget().setupUi(&w);
        check("web", &w);
    }
    {
        QDialog d;
        Ui::VEXA2BookmarksDialog().setupUi(&d);
        check("bookmarks", &d);
    }
    for (QAction* action :
         {Window()->PanelAction("Scripting"), Window()->PanelAction("Log"), Window()->PanelAction("ModelExplorer")}) {
        action->setChecked(false);
        mediator->ExecuteCommandAction(action);
    }
}

// --- The status bar.

namespace {

// The pointer moves over the view to the point (the X server's pointer, as
// the user moves it); true when the status bar then shows a coordinate
// ("X: ...") as expected within its next frames (the canvas is updated by
// the view's animation).
bool CoordinateShownAt(AtelioView* view, QPoint point, bool expected)
{
    QCursor::setPos(view->mapToGlobal(point));
    return ProcessEventsUntil(
        [&] { return (view->GetStatusBar()->CoordinateText().rfind(L"X: ", 0) == 0) == expected; }, 5000);
}

} // namespace

TEST_F(ProgramWindowTest, TheStatusBarForgetsTheCoordinateOverTheSkyAndTakesTheFrameRateAlong)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    auto* view = qobject_cast<AtelioView*>(AtelioApp::Instance()->ActiveDocumentView());
    ASSERT_NE(view, nullptr);
    zyl::StatusBar* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    LookLevel();
    const QPoint ground(view->width() / 2, view->height() * 9 / 10), sky(view->width() / 2, view->height() / 10);
    Window()->activateWindow();
    EXPECT_TRUE(CoordinateShownAt(view, ground, true)) << "over the model: its point";
    EXPECT_TRUE(CoordinateShownAt(view, sky, false)) << "over the sky: no point";
    EXPECT_EQ(bar->CoordinateText(), L" ");
    EXPECT_TRUE(CoordinateShownAt(view, ground, true));

    // Ctrl+Alt+Shift+F puts the frame rate on the canvas; View > Status Bar
    // takes it away and back with the coordinate.
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    ASSERT_TRUE(mediator->ExecuteCommandAction(Window()->FrameRateAction()));
    ASSERT_TRUE(bar->IsFrameRateOnCanvas());
    ui().action_View_ShowStatusbar->setChecked(false);
    ASSERT_TRUE(mediator->ExecuteCommandAction(ui().action_View_ShowStatusbar));
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(bar->IsFrameRateOnCanvas()) << "a hidden status bar hides its frame rate";
    ui().action_View_ShowStatusbar->setChecked(true);
    ASSERT_TRUE(mediator->ExecuteCommandAction(ui().action_View_ShowStatusbar));
    EXPECT_TRUE(bar->IsShown());
    EXPECT_TRUE(bar->IsFrameRateOnCanvas());
    mediator->ExecuteCommandAction(Window()->FrameRateAction());
    EXPECT_FALSE(bar->IsFrameRateOnCanvas());
}

// --- The pictures.

namespace {

// A picture of the system's Breeze Dark theme drawn at the size, the
// oracle of what the program's pictures must show.
QImage BreezePicture(const char* name, int size)
{
    // The size folder nearest the size first, as the build takes them.
    const QList<int> folders = size <= 16   ? QList<int>{16, 22, 32}
                               : size <= 22 ? QList<int>{22, 32, 16}
                                            : QList<int>{32, 22, 16};
    for (int folder : folders)
        for (const char* context : {"actions", "places", "status", "devices", "apps", "mimetypes", "preferences"}) {
            const QString file = QStringLiteral("/usr/share/icons/breeze-dark/%1/%2/%3.svg")
                                     .arg(QLatin1String(context))
                                     .arg(folder)
                                     .arg(QLatin1String(name));
            if (!QFileInfo::exists(file))
                continue;
            QSvgRenderer renderer(file);
            if (!renderer.isValid())
                continue;
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, size, size));
            return image;
        }
    return QImage();
}

// The share of pixels of two pictures of one size that differ visibly.
double Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            if (std::abs(qAlpha(p) - qAlpha(q)) > 40 || (qAlpha(p) > 128 && std::abs(qGray(p) - qGray(q)) > 40))
                ++differing;
        }
    return double(differing) / (x.width() * x.height());
}

} // namespace

TEST_F(ProgramWindowTest, TheActionsPanelsAndLogShowTheIconThemesPicturesAndTheBusyAnimationMoves)
{
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("plenvia"));
    const struct {
        QAction* action;
        const char* picture;
    } rows[] = {
        {ui().action_City_Open, "document-open"},
        {ui().action_City_New, "document-new"},
        {ui().action_City_Close, "document-close"},
        {ui().action_City_Save_As, "document-save-as"},
        {ui().action_Edit_Delete, "edit-delete"},
        {ui().action_Help, "help-contents"},
        {ui().action_Application_Preferences, "configure"},
        {Window()->PanelAction("DataSources"), "server-database"},
        {Window()->PanelAction("ModelExplorer"), "view-list-tree"},
        {Window()->PanelAction("Proposals"), "vcs-branch"},
        {Window()->PanelAction("Themes"), "color-fill"},
        {Window()->PanelAction("StyleRules"), "view-list-details"},
        {Window()->PanelAction("Scripting"), "utilities-terminal"},
        {ui().action_View_Generate, "view-refresh"},
    };
    for (const auto& row : rows) {
        const QImage shown = row.action->icon().pixmap(22, 22).toImage();
        KeepShot(QStringLiteral("icon-") + row.picture, shown);
        EXPECT_LT(Differing(shown, BreezePicture(row.picture, 22)), 0.05)
            << row.action->objectName().toStdString() << " shows " << row.picture;
    }
    // The selection tools and the data sources dock take the same set from
    // the program's resource tree.
    for (const auto& [resource, picture] :
         {std::pair<const char*, const char*>{":/resources/selection_rect_32.png", "select-rectangular"},
          {":/Icons/Common/AddFiles_32.png", "document-import"},
          {":/Icons/Common/db_connect_32.png", "network-connect"}}) {
        EXPECT_LT(Differing(QImage(QString::fromLatin1(resource)).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                            BreezePicture(picture, 32)),
                  0.05)
            << resource;
    }
    // The log view marks each level with its picture.
    for (const auto& [level, picture] : {std::pair<int, const char*>{zyl::LogLevel::Error, "dialog-error"},
                                         {zyl::LogLevel::Warn, "dialog-warning"},
                                         {zyl::LogLevel::Info, "dialog-information"}}) {
        const QIcon icon = zyl::LogModel::LevelToIcon(level);
        ASSERT_FALSE(icon.isNull()) << picture;
        EXPECT_LT(Differing(icon.pixmap(16, 16).toImage(), BreezePicture(picture, 16)), 0.05) << picture;
    }
    // The progress window's busy picture is an animation.
    QMovie busy(QStringLiteral(":/Icons/Common/progress_indicator_small.gif"));
    ASSERT_TRUE(busy.isValid());
    EXPECT_GT(busy.frameCount(), 4);
    QImageReader frames(QStringLiteral(":/Icons/Common/progress_indicator_small.gif"));
    const QImage first = frames.read();
    QImage later;
    for (int i = 0; i < 5; ++i)
        later = frames.read();
    ASSERT_FALSE(later.isNull());
    EXPECT_GT(Differing(first, later), 0.05) << "its frames differ";
}

// --- The orientation cube.

// The cube in the view's top-right corner, seen from several directions,
// against the picture of CubePicture.h painted from the face map and face
// text the program ships, in the application's colours: every side facing
// the camera, with its edges, corners and name, and the part facing the
// viewer in its highlight.
TEST_F(ProgramWindowTest, TheOrientationCubeShowsEverySideFacingTheCameraWithItsName)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    LookLevel();
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    ASSERT_TRUE(view && view->navoraManager() && view->navoraManager()->gyrant());
    Navora::Gyrant* cube = view->navoraManager()->gyrant();
    Navora::GyrantParameters& p = cube->GetParameters();
    // Fully opaque (the cube's opacity setting), so that the scene behind
    // does not show through.
    const float opacity = p.minOpacity;
    p.minOpacity = 1.0f;
    struct Restore {
        Navora::GyrantParameters& p;
        float opacity;
        ~Restore() { p.minOpacity = opacity; }
    } restore{p, opacity};
    ASSERT_TRUE(p.drawFaceLabels) << "the sides carry their names";

    const QImage faceMap(QStringLiteral(":/navora/textures/GYfacemap.png"));
    const QImage faceText(QStringLiteral(":/navora/textures/GYfacetext.png"));
    ASSERT_FALSE(faceMap.isNull() || faceText.isNull());
    zyl::GrafoGraphicsContext* gc = view->GetGC();
    const zyl::BBox<3, float> box = gc->getTileCacheExtent();
    const zyl::Vec<3, float> middle((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.max.z);
    struct Direction {
        const char* name;
        zyl::Vec<3, float> look; // world, from the eye to the model
    };
    const Direction directions[] = {
        {"north-east-down", zyl::Vec<3, float>(0.25f, 1.0f, -0.3f)},
        {"south-west-down", zyl::Vec<3, float>(-0.6f, -0.8f, -0.7f)},
        {"west-up", zyl::Vec<3, float>(-1.0f, 0.3f, 0.35f)},
        {"north-steeply-down", zyl::Vec<3, float>(0.05f, 0.45f, -1.0f)},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        gc->Camera()->SetViewPoint(
            zyl::ViewPoint<float>(middle - d.look * 400.0f, middle, zyl::Vec<3, float>(0, 0, 1)));
        ViewFrame();
        ASSERT_FALSE(ViewFrame().isNull());
        // The screen's pixels: the widgets over the view come with them.
        const QPoint at = view->mapTo(Window(), QPoint(0, 0));
        const QImage frame = QGuiApplication::primaryScreen()
                                 ->grabWindow(Window()->winId(), at.x(), at.y(), view->width(), view->height())
                                 .toImage();
        ASSERT_EQ(frame.size(), view->size());
        const int s = cube->GetPixelSize();
        const double a = p.drawCompass ? s * p.compassBoxFactor : s;
        const int side = int(a * 1.2);
        KeepShot(QStringLiteral("cube-") + d.name, frame.copy(frame.width() - side, 0, side, side));

        // The host's frame: the cube's x is world y, its y world z, its z
        // world x.
        const Navora::Vector3 direction(d.look.y, d.look.z, d.look.x);
        const QPointF centre = cubepicture::TopRightBoxCentre(frame.width(), frame.height(), a, p.offsetX, p.offsetY);
        const double distance = p.cameraDistance * (p.drawCompass ? p.compassBoxFactor : 1.0);
        const cubepicture::Camera camera(direction, Navora::Vector3(0, 1, 0), distance, centre.x(), centre.y(), a / 2);
        cubepicture::Look look;
        look.faceMap = cubepicture::Tinted(faceMap, p.faceColor[0], p.faceColor[1], p.faceColor[2]);
        look.faceText = cubepicture::Tinted(faceText, p.faceLabelColor[0], p.faceLabelColor[1], p.faceLabelColor[2]);
        look.labelOpacity = p.faceLabelOpacity * cube->GetOpacity();
        if (p.highlightClosest && cube->GetClosestPart() >= 0 && cube->GetClosestPart() < 6) {
            const float k = std::max(0.5f, std::min(1.0f, cube->GetOpacity() * cube->GetProximity()));
            float blend[3];
            for (int c = 0; c < 3; ++c)
                blend[c] = p.faceColor[c] * (1 - k) + p.closestColor[c] * k;
            look.closest = cubepicture::Tinted(faceMap, blend[0], blend[1], blend[2]);
            look.closestFace = cube->GetClosestPart();
        }
        QImage expected = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        cubepicture::Paint(expected, camera, look);
        KeepShot(QStringLiteral("cube-") + d.name + "-expected", expected.copy(frame.width() - side, 0, side, side));
        const cubepicture::Comparison c = cubepicture::Compare(frame, expected, camera, 2.0, 32);
        EXPECT_GT(c.compared, 1000);
        EXPECT_LT(c.differing, c.compared / 50)
            << c.differing << " of " << c.compared << " pixels of the cube differ from its painted picture";
    }
}

// --- The storyboard.

namespace {

// A mouse event of the user's on the view, at a point of the view.
void Mouse(QWidget* view, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::NoButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

void Click(QWidget* view, const QPoint& at)
{
    Mouse(view, QEvent::MouseMove, at);
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

// The view's tooltip where the pointer rests, as the view shows it.
QString TooltipAt(zyl::ZylView* view, const QPoint& at)
{
    Mouse(view, QEvent::MouseMove, at);
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &help);
    Navora::ViewManager* manager = view->navoraManager()->viewManager();
    return manager ? QString::fromStdWString(manager->GetToolTipText()) : QString();
}

// The view as the screen shows it, with what is drawn over it.
QImage ViewOnScreen()
{
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    if (!view || ViewFrame().isNull())
        return QImage();
    const QPoint at = view->mapTo(Window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(Window()->winId(), at.x(), at.y(), view->width(), view->height())
        .toImage();
}

} // namespace

// The strip's bar buttons say what they do, and the "+" tiles that add a
// sequence and a shot answer all over the tile their "+" is drawn on.
TEST_F(ProgramWindowTest, TheStoryboardsButtonsSayWhatTheyDoAndItsPlusTilesAnswerAllOver)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    ASSERT_TRUE(view && view->navoraManager());
    ui().action_View_Reelcast->setChecked(true);
    zyl::CommandActionMediator::Instance()->ExecuteCommandAction(ui().action_View_Reelcast);
    Navora::Storyboard* board = view->navoraManager()->getStoryBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return board->IsVisible(); }, 5000));
    ViewFrame();
    // The library's points count from the bottom of the view.
    const auto point = [&](double x, double y) { return QPoint(int(x), view->height() - 1 - int(y)); };
    const int x0 = board->GetOriginX(), y0 = board->GetOriginY();
    struct Bar {
        int button;
        const char* tooltip;
    };
    const Bar bar[] = {
        {3, "Export the Story as a Video"},
        {4, "Import a Storyboard or Camera Bookmarks"},
        {5, "Close Reelcast"},
    };
    for (const Bar& b : bar)
        EXPECT_EQ(TooltipAt(view, point(x0 + Navora::kBarButtonX[b.button], y0 + Navora::kBarY)).toStdString(),
                  b.tooltip);
    TooltipAt(view, point(x0 + Navora::kBarButtonX[3], y0 + Navora::kBarY));
    KeepShot(QStringLiteral("storyboard-record-tooltip"), ViewOnScreen());

    // The new-sequence slot, on the right of its "+".
    ASSERT_FALSE(board->GetSequenceItems().empty());
    const Navora::Box2 slot = board->GetSequenceItems().back().box;
    ASSERT_EQ(board->GetSequenceItems().back().sequence, nullptr);
    const QPoint right = point(slot.centre.x + 0.8 * slot.halfExtent.x, slot.centre.y);
    EXPECT_EQ(TooltipAt(view, right).toStdString(), "Create new Sequence");
    KeepShot(QStringLiteral("storyboard-new-sequence"), ViewOnScreen());
    const std::size_t before = board->GetStory() ? board->GetStory()->GetSequenceCount() : 0;
    Click(view, right);
    ASSERT_TRUE(board->GetStory());
    EXPECT_EQ(board->GetStory()->GetSequenceCount(), before + 1) << "a click on the right of the + adds a sequence";
    Navora::Sequence* made = board->GetOpenSequence();
    ASSERT_NE(made, nullptr) << "the new sequence is open";
    const std::size_t shots = made->GetShotCount();

    // The new-shot slot of the open sequence, on the right of its "+".
    ViewFrame();
    board->Update();
    ASSERT_FALSE(board->GetShotItems().empty());
    const Navora::Box2 tile = board->GetShotItems().back().box;
    ASSERT_EQ(board->GetShotItems().back().shot, nullptr);
    const QPoint tileRight = point(tile.centre.x + 0.8 * tile.halfExtent.x, tile.centre.y);
    EXPECT_EQ(TooltipAt(view, tileRight).toStdString(), "Create new Shot");
    Click(view, tileRight);
    EXPECT_EQ(made->GetShotCount(), shots + 1) << "a click on the right of the + adds a shot";
    KeepShot(QStringLiteral("storyboard-after"), ViewOnScreen());

    board->CloseShotEditor();
    ui().action_View_Reelcast->setChecked(false);
    zyl::CommandActionMediator::Instance()->ExecuteCommandAction(ui().action_View_Reelcast);
}

// --- Drawing.

namespace {

// The camera of the active view looks down at the middle of the model from
// above its south side, once the tiles are in.
void LookDown()
{
    LookLevel();
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    zyl::GrafoGraphicsContext* gc = view->GetGC();
    const zyl::BBox<3, float> box = gc->getTileCacheExtent();
    const zyl::Vec<3, float> middle((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z);
    gc->Camera()->SetViewPoint(
        zyl::ViewPoint<float>(middle + zyl::Vec<3, float>(0, -250, 350), middle, zyl::Vec<3, float>(0, 0, 1)));
    ViewFrame();
}

void PressKey(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Create Buildings: four clicks on the ground and Return make a building
// that stands as a block, and it is selected, so that Properties shows it.
TEST_F(ProgramWindowTest, ReturnFinishesADrawnBuildingThatStandsAsABlockAndIsSelected)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    auto* view = qobject_cast<AtelioView*>(AtelioApp::Instance()->ActiveDocumentView());
    ASSERT_NE(view, nullptr);
    LookDown();
    Window()->PanelAction("Properties")->setChecked(true);
    zyl::CommandActionMediator::Instance()->ExecuteCommandAction(Window()->PanelAction("Properties"));
    view->SetDrawStripVisible(true);
    zyl::DrawToolbar* toolbar = view->DrawToolbar();
    ASSERT_NE(toolbar, nullptr);
    int buildingsButton = -1;
    for (int i = 1; i < toolbar->ButtonCount(); ++i)
        if (toolbar->DrawToolAt(i) && toolbar->DrawToolAt(i)->Settings()->classType() == zyl::ClassTypeBuildings)
            buildingsButton = i;
    ASSERT_GT(buildingsButton, 0);
    toolbar->ActivateItem(toolbar->Button(buildingsButton));
    zyl::DrawTool* tool = toolbar->DrawToolAt(buildingsButton);
    ASSERT_EQ(view->GetToolManager()->CurrentTool(), tool);

    const qlonglong before = ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings").toLongLong();
    const qlonglong last = ReadText(Shared().town, "SELECT MAX(FeatId) FROM Buildings").toLongLong();
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const QPoint centre(view->width() / 2, view->height() / 2);
    // On the lawn north of the crossing in the middle of the view.
    for (const QPoint& corner : {QPoint(-35, -100), QPoint(25, -100), QPoint(25, -55), QPoint(-35, -55)}) {
        Click(view, centre + corner);
        QCoreApplication::processEvents();
    }
    view->setFocus();
    PressKey(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    for (const std::string& message : log.messages())
        EXPECT_EQ(message.find("degenerate"), std::string::npos) << message;

    // The building is in the model with a height, and the drawing is over.
    ASSERT_EQ(ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings").toLongLong(), before + 1);
    const QString made = QString::number(last + 1);
    const double height =
        ReadText(Shared().town, ("SELECT RoofHeight FROM Buildings WHERE FeatId = " + made).toUtf8().constData())
            .toDouble();
    EXPECT_GE(height, 3.0) << "a block, not a flat patch";
    EXPECT_NE(view->GetToolManager()->CurrentTool(), tool) << "Return ends the drawing as a double click does";

    // Selected, and Properties shows it.
    EXPECT_EQ(SelectedBuildings(), 1);
    auto* properties = qobject_cast<zyl::CityObjectPropertyWidget*>(Window()->PanelDock("Properties")->widget());
    ASSERT_NE(properties, nullptr);
    EXPECT_TRUE(ProcessEventsUntil([&] { return properties->caption() == QStringLiteral("Buildings (1)"); }, 5000))
        << properties->caption().toStdString();

    // The block on the screen once the tiles of its place are made anew.
    QElapsedTimer settle;
    settle.start();
    ProcessEventsUntil(
        [&] {
            view->update();
            return settle.elapsed() > 3000 && view->GetGC()->tilesComplete();
        },
        20000);
    KeepShot(QStringLiteral("drawn-building"), ScreenNow());
    AtelioApp::Instance()->ActiveDocument()->GetSelectionSet()->clear(-1);
    KeepShot(QStringLiteral("drawn-building-unselected"), ViewOnScreen());

    // Back as it was for the other tests.
    const zyl::CommandManagerPtr commands = AtelioApp::Instance()->ActiveDocument()->GetCommandManager();
    ASSERT_TRUE(commands && commands->CanUndo());
    commands->Undo();
    EXPECT_EQ(ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings").toLongLong(), before);
    view->SetDrawStripVisible(false);
}

// --- Adding data.

// Add File in the Data Sources dock and in File > Data Sources list the
// kinds in one order and repeat the entry chosen last on a plain click; the
// file dialog opens where the last file came from, its filter names the
// kind once; what was added comes up selected in the dock, which says that
// Refresh imports it.
TEST_F(ProgramWindowTest, AddFileListsTheKindsInOneOrderRepeatsTheLastAndSaysRefreshImports)
{
    ASSERT_TRUE(openFromFileMenu(Shared().other));
    const QString data = Shared().home + "/data";
    struct Asked {
        QString folder, filter;
    };
    QList<Asked> asked;
    QStringList answer;
    zyl::AppServices::Replacement<zyl::DataSourceAdder::FilesChooser> chooser(
        [&](QWidget*, const QString&, const QString& folder, const QString& filter) {
            asked.append({folder, filter});
            return answer;
        });
    zyl::AppServices::Replacement<zyl::DataSourceAdder::SelectHook> all(
        [](QWidget*, const zyl::DataSourceAdder::SourceMap& sources, zyl::DataSourceAdder::ConfigList& chosen) {
            chosen = zyl::DataSourceAdder::allConfigs(sources);
            return true;
        });

    // One order.
    QMenu* fileMenu = Window()->findChild<QMenu*>(QStringLiteral("menu_File_DataSources_AddFile"));
    ASSERT_NE(fileMenu, nullptr);
    QStringList menuEntries;
    for (QAction* entry : fileMenu->actions())
        menuEntries << entry->text();
    Window()->ShowPanel(QStringLiteral("DataSources"), true);
    auto* explorer = qobject_cast<zyl::DataSourceExplorer*>(Window()->GetDataSourceExplorer());
    ASSERT_NE(explorer, nullptr);
    QStringList dockEntries;
    for (QAction* entry : explorer->addFileMenu()->actions())
        dockEntries << entry->text();
    EXPECT_EQ(menuEntries.join('|').toStdString(), dockEntries.join('|').toStdString());
    EXPECT_TRUE(menuEntries.contains("Vector Files"));

    // File > Data Sources > Add File > Vector Files: the GeoPackage's layers.
    QAction* vector = nullptr;
    for (QAction* entry : fileMenu->actions())
        if (entry->text() == QLatin1String("Vector Files"))
            vector = entry;
    ASSERT_NE(vector, nullptr);
    answer = QStringList({data + "/city.gpkg"});
    vector->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].filter.startsWith("Vector Files (*.")) << asked[0].filter.toStdString();
    EXPECT_FALSE(asked[0].filter.contains("Files Files")) << asked[0].filter.toStdString();
    const int sources = ReadText(Shared().other, "SELECT COUNT(*) FROM DataSources").toInt();
    ASSERT_GT(sources, 0);
    EXPECT_TRUE(Window()->PanelDock(QStringLiteral("DataSources"))->isVisible()) << "the dock shows what came";
    EXPECT_EQ(explorer->selectedConfigs().size(), sources);
    QString note;
    for (const QLabel* label : explorer->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains("Refresh imports"))
            note = label->text();
    EXPECT_FALSE(note.isEmpty()) << "the dock says that Refresh imports what was added";
    EXPECT_EQ(ReadText(Shared().other, "SELECT COUNT(*) FROM Buildings").toInt(), 0) << "added, not imported";
    KeepShot(QStringLiteral("data-sources-added"), ScreenNow());

    // The dock's plain click repeats it, in the folder of that file.
    answer.clear();
    ASSERT_NE(explorer->form().btnAddFileDataSource->defaultAction(), nullptr) << "the click repeats an entry";
    EXPECT_EQ(explorer->form().btnAddFileDataSource->defaultAction()->text(), QStringLiteral("Vector Files"));
    explorer->form().btnAddFileDataSource->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(Canonical(asked[1].folder), Canonical(data));
    EXPECT_EQ(asked[1].filter, asked[0].filter);

    // SHP chosen in the dock: a plain click on File > Data Sources > Add
    // File repeats SHP.
    QAction* shp = nullptr;
    for (QAction* entry : explorer->addFileMenu()->actions())
        if (entry->text() == QLatin1String("SHP"))
            shp = entry;
    ASSERT_NE(shp, nullptr);
    shp->trigger();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[2].filter.startsWith("SHP Files (*.shp *.zip)")) << asked[2].filter.toStdString();
    QMenu* dataSources = Window()->findChild<QMenu*>(QStringLiteral("menu_File_DataSources"));
    ASSERT_NE(dataSources, nullptr);
    Window()->activateWindow();
    dataSources->popup(Window()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dataSources->isVisible(); }, 3000));
    EXPECT_EQ(fileMenu->title(), QStringLiteral("Add File (SHP)"));
    KeepShot(QStringLiteral("file-menu-add-file"), ScreenNow());
    const QPoint entry = dataSources->actionGeometry(fileMenu->menuAction()).center();
    QMouseEvent press(QEvent::MouseButtonPress, entry, dataSources->mapToGlobal(entry), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dataSources, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, entry, dataSources->mapToGlobal(entry), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dataSources, &release);
    EXPECT_TRUE(ProcessEventsUntil([&] { return asked.size() == 4; }, 3000)) << "the click repeats the last entry";
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[3].filter, asked[2].filter);
    EXPECT_FALSE(dataSources->isVisible()) << "the menus closed";
    Window()->ShowPanel(QStringLiteral("DataSources"), false);
}

// The compass letters of the cube, seen from straight above with north up:
// each stands upright (N reads N, not Z), large enough to read (at least
// 12 pixels high), light with a dark rim over the grey sky, N above the cube
// and S below it.
TEST_F(ProgramWindowTest, TheCompassLettersReadUprightAndStandOutInTheTopView)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    LookLevel();
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    Navora::Gyrant* cube = view->navoraManager()->gyrant();
    ASSERT_NE(cube, nullptr);
    Navora::GyrantParameters& p = cube->GetParameters();
    ASSERT_TRUE(p.drawCompass);
    const float opacity = p.minOpacity;
    p.minOpacity = 1.0f;
    struct Restore {
        Navora::GyrantParameters& p;
        float opacity;
        ~Restore() { p.minOpacity = opacity; }
    } restore{p, opacity};
    zyl::GrafoGraphicsContext* gc = view->GetGC();
    const zyl::BBox<3, float> box = gc->getTileCacheExtent();
    const zyl::Vec<3, float> middle((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.max.z);
    // Over open ground beside the model: the sky's grey behind the cube.
    const zyl::Vec<3, float> beside = middle + zyl::Vec<3, float>(20000, 0, 0);
    gc->Camera()->SetViewPoint(
        zyl::ViewPoint<float>(beside + zyl::Vec<3, float>(0, 0, 600), beside, zyl::Vec<3, float>(0, 1, 0)));
    ViewFrame();
    const QImage frame = ViewOnScreen();
    ASSERT_FALSE(frame.isNull());
    const int s = cube->GetPixelSize();
    const double a = s * p.compassBoxFactor;
    const QPointF centre = cubepicture::TopRightBoxCentre(frame.width(), frame.height(), a, p.offsetX, p.offsetY);
    const int side = int(a * 1.3);
    const QRect around(int(centre.x() - side / 2.0), int(centre.y() - side / 2.0), side, side);
    KeepShot(QStringLiteral("compass-top-view"), frame.copy(around).scaled(side * 3, side * 3));

    // The letters: their light pixels, with dark ones beside them, above
    // and below the cube.
    const auto letterBox = [&](int top, int bottom) {
        QRect found;
        for (int y = std::max(0, top); y < std::min(frame.height(), bottom); ++y)
            for (int x = int(centre.x() - s * 0.25); x < int(centre.x() + s * 0.25); ++x) {
                const QColor c = frame.pixelColor(x, y);
                if (qGray(c.rgb()) >= 225)
                    found = found.united(QRect(x, y, 1, 1));
            }
        return found;
    };
    // The cube itself covers less than a quarter of its size above and
    // below its centre (the cube camera's distance).
    const int cubeHalf = s / 4;
    const QRect north = letterBox(around.top(), int(centre.y()) - cubeHalf);
    const QRect south = letterBox(int(centre.y()) + cubeHalf, around.bottom());
    for (const auto& [name, letter] : {std::pair<const char*, QRect>{"N", north}, {"S", south}}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(letter.isNull()) << "a light letter shows over the sky";
        EXPECT_GE(letter.height(), 12) << "readable, not a speck";
        EXPECT_GT(letter.height(), letter.width()) << "upright: taller than wide";
        EXPECT_LT(std::abs(letter.center().x() - centre.x()), s / 4.0) << "on the north-south line";
        int dark = 0;
        for (int x = letter.left() - 2; x <= letter.right() + 2; ++x)
            for (int y = letter.top() - 2; y <= letter.bottom() + 2; ++y)
                dark += qGray(frame.pixel(x, y)) < 90;
        EXPECT_GT(dark, 10) << "a dark rim sets it off from a light sky";
    }
}

namespace {

// The tooltip window Qt shows (a top-level label), or null.
QWidget* ShownTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    return nullptr;
}

// The colour most pixels of the picture's inner part have.
QColor Commonest(const QImage& image)
{
    QMap<QRgb, int> counts;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

} // namespace

// Tooltips of menus and panels come on the dark plate of the 3D view's
// labels with light text, the script editor's line numbers stand on the
// dark window grey, and the orientation cube's tooltip moves in from the
// view's right edge instead of being cut there.
TEST_F(ProgramWindowTest, TooltipsOfMenusAndPanelsAndTheScriptGutterAreDarkAndTheCubesTipStaysInTheView)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();

    // A panel's button.
    Window()->ShowPanel(QStringLiteral("DataSources"), true);
    auto* explorer = qobject_cast<zyl::DataSourceExplorer*>(Window()->GetDataSourceExplorer());
    ASSERT_NE(explorer, nullptr);
    QWidget* button = explorer->form().btnAddDbDataSource;
    QHelpEvent overButton(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &overButton);
    ASSERT_TRUE(ProcessEventsUntil([] { return ShownTip() != nullptr; }, 3000));
    const QImage panelTip = ShownTip()->grab().toImage();
    KeepShot(QStringLiteral("tooltip-panel"), panelTip);
    const QColor plate = Commonest(panelTip);
    EXPECT_LT(qGray(plate.rgb()), 70) << "a dark plate: " << plate.name().toStdString();
    EXPECT_NEAR(plate.red(), 43, 12) << "the 3D view's label grey";
    QToolTip::hideText();

    // A menu's entry: the reason a disabled entry gives.
    QMenu* edit = ui().menu_Edit;
    edit->popup(Window()->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(ProcessEventsUntil([&] { return edit->isVisible(); }, 3000));
    mediator->UpdateCommandAction(ui().action_Edit_Delete);
    ASSERT_FALSE(ui().action_Edit_Delete->isEnabled());
    const QPoint at = edit->actionGeometry(ui().action_Edit_Delete).center();
    QHelpEvent overEntry(QEvent::ToolTip, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &overEntry);
    ASSERT_TRUE(ProcessEventsUntil([] { return ShownTip() != nullptr; }, 3000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Nothing is selected."));
    const QImage menuTip = ShownTip()->grab().toImage();
    KeepShot(QStringLiteral("tooltip-menu"), menuTip);
    EXPECT_LT(qGray(Commonest(menuTip).rgb()), 70) << Commonest(menuTip).name().toStdString();
    QToolTip::hideText();
    edit->hide();

    // The script editor's line numbers.
    Window()->ShowPanel(QStringLiteral("Scripting"), true);
    auto* scripting = qobject_cast<zyl::ScriptingWidget*>(Window()->PanelDock(QStringLiteral("Scripting"))->widget());
    ASSERT_NE(scripting, nullptr);
    scripting->SetScriptText(QStringLiteral("var a = 1;\nvar b = 2;\nprint(a + b);\n"));
    auto* editor = scripting->findChild<JSEdit*>(QStringLiteral("plainTextEditScriptSource"));
    ASSERT_NE(editor, nullptr);
    ProcessEventsUntil([] { return false; }, 200);
    const QImage edited = editor->grab().toImage();
    KeepShot(QStringLiteral("script-editor"), edited);
    const QImage gutter = edited.copy(1, 1, std::max(4, editor->viewport()->x() - 2), edited.height() - 2);
    EXPECT_LT(qGray(Commonest(gutter).rgb()), 100) << "a dark gutter: " << Commonest(gutter).name().toStdString();
    int light = 0;
    for (int y = 0; y < gutter.height(); ++y)
        for (int x = 0; x < gutter.width(); ++x)
            light += qGray(gutter.pixel(x, y)) > 130;
    EXPECT_GT(light, 10) << "light line numbers";
    scripting->SetScriptText(QString());
    for (const char* panel : {"DataSources", "Scripting"})
        Window()->ShowPanel(QLatin1String(panel), false);

    // The cube's tooltip near the view's right edge.
    zyl::ZylView* view = AtelioApp::Instance()->ActiveDocumentView();
    Navora::Gyrant* cube = view->navoraManager()->gyrant();
    const int s = cube->GetPixelSize();
    const double a = s * cube->GetParameters().compassBoxFactor;
    ViewFrame();
    const QPointF centre = cubepicture::TopRightBoxCentre(view->width(), view->height(), a,
                                                          cube->GetParameters().offsetX, cube->GetParameters().offsetY);
    // The rightmost point of the cube or its compass: a tip to the right of
    // the pointer would run past the view's edge.
    QPoint onCube;
    for (int x = view->width() - 1; x > centre.x() - a && onCube.isNull(); x -= 2)
        for (int y = int(centre.y() - a / 2); y < int(centre.y() + a / 2) && onCube.isNull(); y += 4) {
            Mouse(view, QEvent::MouseMove, QPoint(x, y));
            if (cube->GetHoveredPart() >= 0)
                onCube = QPoint(x, y);
        }
    ASSERT_FALSE(onCube.isNull()) << "a part of the cube";
    ViewFrame();
    QHelpEvent overCube(QEvent::ToolTip, onCube, view->mapToGlobal(onCube));
    QApplication::sendEvent(view, &overCube);
    zyl::LabelGizmo* tip = view->canvasToolbars() ? view->canvasToolbars()->Tooltip() : nullptr;
    ASSERT_NE(tip, nullptr) << "the cube has a tooltip there";
    EXPECT_LE(tip->Position().x + tip->Width(), float(view->width())) << "inside the view, not cut at its edge";
    EXPECT_GE(tip->Position().y, 0.f);
    KeepShot(QStringLiteral("cube-tooltip"), ViewOnScreen().copy(view->width() - int(a * 2), 0, int(a * 2), int(a)));
}

// --- Help > About and the sample project.

TEST_F(ProgramWindowTest, TheAboutBoxHasItsTextAndTheStartPageOpensTheInstalledSampleProject)
{
    // What Help > About shows.
    zyl::AboutDialog about(Window());
    auto* text = about.findChild<QTextEdit*>(QStringLiteral("teEula"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains("Plenvia builds, styles and presents 3D models of cities"))
        << text->toPlainText().toStdString();
    EXPECT_TRUE(text->toPlainText().contains("Breeze Dark")) << "the pictures' licence is named";
    about.resize(525, 707);
    KeepShot("about", about.grab().toImage());

    // The start page links the sample project, which the build installed.
    AtelioApp* app = AtelioApp::Instance();
    const QString installed = app->GetResourceDataPath() + "/SampleProjects/RuzaZidu/RuzaZidu.sqlite";
    ASSERT_TRUE(QFileInfo(installed).isFile()) << installed.toStdString();
    EXPECT_GT(ReadText(installed, "SELECT COUNT(*) FROM Buildings").toInt(), 0) << "made from the demonstration data";
    auto* page = qobject_cast<zyl::ZeroDocView*>(Window()->zeroDocView());
    ASSERT_NE(page, nullptr);
    QFile templateFile(QCoreApplication::applicationDirPath() + "/en-US/html/zerodoc.html");
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(templateFile.readAll()).contains("href=\"zyl-sampleproject:\""));
    plenviatest::ScratchFolder user("plenvia-window-sample");
    const QString previousUser = app->GetUserDataPath();
    app->SetUserDataPath(QString::fromStdString(user.path()) + "/Models");
    QMetaObject::invokeMethod(page, "OnLinkClicked", Q_ARG(QUrl, QUrl("zyl-sampleproject:")));
    ASSERT_EQ(app->DocumentCount(), 1) << "the sample opens";
    EXPECT_EQ(ActiveModel(), Canonical(QString::fromStdString(user.path()) + "/Models/RuzaZidu.sqlite"))
        << "a copy in the user's model folder, not the installed one";
    closeAll();
    app->SetUserDataPath(previousUser);
}

// --- The style palette's Manage menu.

TEST_F(ProgramWindowTest, TheStylePalettesManageMenuOffersOnlyWhatWorksAndSaysWhyTheRestIsOff)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    Window()->PanelAction("StylePalette")->setChecked(true);
    ASSERT_TRUE(mediator->ExecuteCommandAction(Window()->PanelAction("StylePalette")));
    zyl::DockWidget* dock = Window()->Dock("StyleExplorerDock");
    ASSERT_NE(dock, nullptr);
    auto* manage = dock->findChild<QToolButton*>("toolButtonManage");
    ASSERT_NE(manage, nullptr);
    QMenu* menu = manage->menu();
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    EXPECT_TRUE(menu->toolTipsVisible());
    QStringList off;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        const QString text = action->text().remove('&');
        if (text == "Import Library..." || text == "Export Library..." || text == "Cut" || text == "Properties...") {
            EXPECT_FALSE(action->isEnabled()) << text.toStdString() << " cannot work yet";
            EXPECT_FALSE(action->toolTip().isEmpty() || action->toolTip() == action->text()) << text.toStdString();
            off << text;
        }
    }
    EXPECT_EQ(off.size(), 4) << off.join(", ").toStdString();
    Window()->PanelAction("StylePalette")->setChecked(false);
    mediator->ExecuteCommandAction(Window()->PanelAction("StylePalette"));
}

// The palette opened on a model whose style catalogues nothing has loaded
// yet lists them as they load: every style type's folder holds the model's
// catalogue with its styles, the facades among them, and the palette draws
// them.
TEST_F(ProgramWindowTest, TheStylePaletteOpenedFirstListsTheCataloguesAsTheyLoad)
{
    SmartCity::CatalogueManager::GetInstance().clearCatalogs();
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    Window()->PanelAction("StylePalette")->setChecked(true);
    ASSERT_TRUE(mediator->ExecuteCommandAction(Window()->PanelAction("StylePalette")));
    zyl::DockWidget* dock = Window()->Dock("StyleExplorerDock");
    ASSERT_NE(dock, nullptr);
    auto* browser = dock->findChild<zyl::ContentBrowser*>();
    ASSERT_NE(browser, nullptr);
    // Per style type (the folders at the top): the styles of its
    // catalogues.
    const auto styles = [&] {
        QMap<QString, int> counts;
        zyl::ContentModel* model = browser->contentModel();
        if (!model)
            return counts;
        for (int t = 0; t < model->rowCount(); ++t) {
            const QModelIndex type = model->index(t, 0);
            int count = 0;
            for (int c = 0; c < model->rowCount(type); ++c)
                count += model->rowCount(model->index(c, 0, type));
            counts[type.data().toString()] = count;
        }
        return counts;
    };
    const auto facades = [&] {
        return styles().value(QString::fromWCharArray(SmartCity::APIStyles::FacadeStyle::GetTypeName()));
    };
    EXPECT_TRUE(ProcessEventsUntil([&] { return facades() >= 5; }, 20000)) << "facade styles listed: " << facades();
    const QMap<QString, int> listed = styles();
    EXPECT_EQ(listed.size(), 11);
    for (auto it = listed.begin(); it != listed.end(); ++it)
        EXPECT_GT(it.value(), 0) << it.key().toStdString() << " is an empty folder";
    // What the user sees: the facades' folder opened.
    dock->show();
    dock->resize(320, 600);
    for (QTreeView* tree : dock->findChildren<QTreeView*>()) {
        if (!tree->isVisible() || !tree->model())
            continue;
        for (int t = 0; t < tree->model()->rowCount(); ++t) {
            const QModelIndex type = tree->model()->index(t, 0);
            if (!type.data().toString().startsWith(QStringLiteral("Facade")))
                continue;
            tree->expand(type);
            for (int c = 0; c < tree->model()->rowCount(type); ++c)
                tree->expand(tree->model()->index(c, 0, type));
        }
    }
    ProcessEventsUntil([] { return false; }, 300);
    KeepShot("style-palette", dock->grab().toImage());
    Window()->PanelAction("StylePalette")->setChecked(false);
    mediator->ExecuteCommandAction(Window()->PanelAction("StylePalette"));
}

// --- File > Send To and the application link.

TEST_F(ProgramWindowTest, ThePreferencesSwitchTheLinkOnAndAPeersUpdateLoadsOrSaysWhyNot)
{
    const QString folder = QString::fromStdWString(zyl::HubRegistrationFolder());
    ASSERT_FALSE(folder.isEmpty());
    const QString active = folder + QFileInfo(QCoreApplication::applicationFilePath()).baseName() + ".cfxcfg";
    QFile::remove(active);
    // Without the link File > Send To is off and says how to switch it on.
    EXPECT_FALSE(ui().menu_File_SendTo->isEnabled());
    EXPECT_TRUE(ui().menu_File_SendTo->menuAction()->toolTip().contains("Preferences"))
        << ui().menu_File_SendTo->menuAction()->toolTip().toStdString();

    // The general page of the preferences switches it on and off.
    {
        GeneralAppPrefsPage page(nullptr);
        auto* box = page.findChild<QCheckBox*>("checkBoxLink");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
        ASSERT_TRUE(page.save());
    }
    ASSERT_TRUE(QFileInfo(active).isFile()) << "the hub knows the application from the next start";
    QFile written(active), disabled(active + ".do_not_use");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && disabled.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), disabled.readAll());
    EXPECT_TRUE(zyl::IsHubRegistrationActive());
    {
        GeneralAppPrefsPage page(nullptr);
        auto* box = page.findChild<QCheckBox*>("checkBoxLink");
        EXPECT_TRUE(box->isChecked()) << "the page shows the link as it is";
        box->setChecked(false);
        ASSERT_TRUE(page.save());
    }
    EXPECT_FALSE(QFileInfo::exists(active));
    EXPECT_TRUE(QFileInfo(active + ".do_not_use").isFile());

    // A peer's update: without a model it is not loaded, and the log and
    // the status bar say why.
    const QString data = Shared().home + "/data/city.gpkg";
    {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        EXPECT_FALSE(AtelioApp::LoadPeerUpdate(data.toStdWString().c_str()));
        EXPECT_EQ(log.count("no model is open"), 1);
        EXPECT_TRUE(Window()->statusBar()->currentMessage().contains("no model is open"));
    }
    // With a model the file it names is connected to it, as a dropped file
    // is: the user chooses among its layers (here: takes them all).
    ASSERT_TRUE(openFromFileMenu(Shared().townCopy));
    const int before = ReadText(Shared().townCopy, "SELECT COUNT(*) FROM DataSources").toInt();
    // The file has several layers: the user takes them all in the list the
    // program offers.
    bool offered = false;
    const QMetaObject::Connection choice =
        QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened, [&offered](QObject* opened) {
            auto* all = opened->findChild<QPushButton*>(QStringLiteral("pbIncludeAll"));
            auto* ok = opened->findChild<QPushButton*>(QStringLiteral("pbOk"));
            if (opened->objectName() != QStringLiteral("SelectDataSourceDlg") || !all || !ok)
                return;
            offered = true;
            all->click();
            ok->click();
        });
    EXPECT_TRUE(AtelioApp::LoadPeerUpdate(data.toStdWString().c_str()));
    QObject::disconnect(choice);
    EXPECT_TRUE(offered);
    EXPECT_GT(ReadText(Shared().townCopy, "SELECT COUNT(*) FROM DataSources").toInt(), before);
    EXPECT_TRUE(Window()->statusBar()->currentMessage().contains("connected to the model"));
}

// --- The Style Rules panel.

TEST_F(ProgramWindowTest, TheStyleRulesPanelListsEditsMovesRemovesAndAppliesTheModelsRules)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    QAction* action = Window()->PanelAction("StyleRules");
    mediator->UpdateCommandAction(action);
    ASSERT_TRUE(action->isEnabled()) << "Window > Style Rules with a model open";
    action->setChecked(true);
    ASSERT_TRUE(mediator->ExecuteCommandAction(action));
    zyl::DockWidget* dock = Window()->Dock("RuleExplorerDock");
    ASSERT_NE(dock, nullptr);
    auto* panel = qobject_cast<SmartCityUI::StyleRulesWidget*>(dock->widget());
    ASSERT_NE(panel, nullptr) << "its content comes from the city-styles library";
    KeepShot("style-rules-empty", dock->grab().toImage());

    const std::shared_ptr<zyl::Database> db = AtelioApp::Instance()->ActiveDocument()->City()->Db();
    const QString file = QString::fromStdWString(zyl::StyleRuleIO::ModelRuleFile(*db));
    QFile::remove(file);
    panel->Reload();
    EXPECT_EQ(panel->List()->topLevelItemCount(), 0);

    // Add: the rule dialog, answered as the user fills it in.
    const auto fill = [](const char* target, const char* filter, const char* style, int rank) {
        return [=](QDialog& dialog) {
            dialog.findChild<QComboBox*>("comboBoxClass")->setCurrentText(target);
            dialog.findChild<QLineEdit*>("lineEditFilter")->setText(filter);
            dialog.findChild<QLineEdit*>("lineEditStyle")->setText(style);
            dialog.findChild<QSpinBox*>("spinBoxRank")->setValue(rank);
            return int(QDialog::Accepted);
        };
    };
    using RuleDialog = SmartCityUI::StyleRulesWidget::RuleDialogRunner;
    auto* add = panel->findChild<QPushButton*>("buttonAdd");
    ASSERT_NE(add, nullptr);
    zyl::AppServices::Set<RuleDialog>(fill("Buildings", "RoofHeight > 20", "Colors:Red", 5));
    add->click();
    zyl::AppServices::Set<RuleDialog>(fill("Buildings", "", "Colors:Gray60", 1));
    add->click();
    zyl::AppServices::Set<RuleDialog>(nullptr);
    ASSERT_EQ(panel->List()->topLevelItemCount(), 2);
    EXPECT_EQ(panel->List()->topLevelItem(0)->text(3), QStringLiteral("Colors:Gray60")) << "rank order";
    EXPECT_EQ(panel->List()->topLevelItem(1)->text(2), QStringLiteral("RoofHeight > 20"));
    std::vector<std::shared_ptr<zyl::StyleRule>> stored;
    ASSERT_TRUE(zyl::StyleRuleIO::ReadStyleRuleFile(file.toStdWString(), stored));
    EXPECT_EQ(stored.size(), 2u) << "written to the model's rule file at once";

    // Apply: the buildings get the styles of their rules, the higher rank last.
    EXPECT_GT(panel->ApplyRules(), 0);
    const int tall = ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings WHERE RoofHeight > 20").toInt();
    EXPECT_EQ(ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings WHERE RuleStyle = 'Colors:Red'").toInt(), tall);
    EXPECT_EQ(ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings WHERE RuleStyle = 'Colors:Gray60'").toInt(),
              ReadText(Shared().town, "SELECT COUNT(*) FROM Buildings").toInt() - tall);

    // Down and up, edit, remove.
    ASSERT_TRUE(panel->MoveRule(0, 1));
    EXPECT_EQ(panel->List()->topLevelItem(1)->text(3), QStringLiteral("Colors:Gray60"));
    EXPECT_EQ(panel->List()->topLevelItem(1)->text(0), QStringLiteral("5")) << "it takes the rank it passes";
    ASSERT_TRUE(panel->MoveRule(1, -1));
    EXPECT_EQ(panel->List()->topLevelItem(0)->text(3), QStringLiteral("Colors:Gray60"));
    panel->List()->setCurrentItem(panel->List()->topLevelItem(1));
    zyl::AppServices::Set<RuleDialog>(fill("Buildings", "RoofHeight > 30", "Colors:Red", 5));
    panel->findChild<QPushButton*>("buttonEdit")->click();
    zyl::AppServices::Set<RuleDialog>(nullptr);
    EXPECT_EQ(panel->List()->topLevelItem(1)->text(2), QStringLiteral("RoofHeight > 30"));
    panel->List()->setCurrentItem(panel->List()->topLevelItem(0));
    panel->findChild<QPushButton*>("buttonRemove")->click();
    ASSERT_EQ(panel->List()->topLevelItemCount(), 1);
    stored.clear();
    ASSERT_TRUE(zyl::StyleRuleIO::ReadStyleRuleFile(file.toStdWString(), stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(stored.front()->filter()), QStringLiteral("RoofHeight > 30"));
    KeepShot("style-rules", dock->grab().toImage());

    // A rule file with a broken line shows the error with its line, and the
    // panel does not write over it.
    {
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("Buildings | 0 | Colors:Red | RoofHeight > 1\nthis is no rule\n");
    }
    panel->Reload();
    EXPECT_TRUE(panel->ReadError().contains("2")) << panel->ReadError().toStdString();
    EXPECT_TRUE(panel->findChild<QLabel*>("labelError")->isVisibleTo(panel));
    EXPECT_FALSE(add->isEnabled());
    QFile::remove(file);
    action->setChecked(false);
    mediator->ExecuteCommandAction(action);
}

// --- A received model.

// A model the user did not make here (one plenvia-city made, as one that
// someone sent) asks before its scripts run, through the program's one
// dialog runner: in a run without a user (dialogs off) a script listening
// to DialogOpened gets the question and answers it; without a listener
// nobody is asked, and the answer is No.
TEST_F(ProgramWindowTest, AReceivedModelsQuestionGoesThroughTheProgramsDialogRunner)
{
    ASSERT_TRUE(openFromFileMenu(Shared().town));
    const QString model = ActiveModel();
    ASSERT_EQ(zyl::ModelTrust::Remembered(model), zyl::ModelTrust::Answer::None);
    ASSERT_FALSE(AtelioApp::Instance()->IsUseDialogsEnabled());

    EXPECT_FALSE(zyl::ModelTrust::Allows(model)) << "nobody to answer";
    EXPECT_EQ(zyl::ModelTrust::Remembered(model), zyl::ModelTrust::Answer::None);

    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    const QMetaObject::Connection listener =
        QObject::connect(Window(), &AtelioMainWindow::DialogOpened, Window(), [&](QObject* opened) {
            auto* box = qobject_cast<QMessageBox*>(opened);
            asked << (box ? box->windowTitle() + ": " + box->text() : QStringLiteral("not a message box"));
            if (box && box->button(answer))
                box->button(answer)->click();
            else if (auto* dialog = qobject_cast<QDialog*>(opened))
                dialog->reject();
        });
    EXPECT_FALSE(zyl::ModelTrust::Allows(model));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Scripts of a Model: "))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\"Town.sqlite\""))) << asked[0].toStdString();
    answer = QMessageBox::Yes;
    EXPECT_TRUE(zyl::ModelTrust::Allows(model));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(zyl::ModelTrust::Remembered(model), zyl::ModelTrust::Answer::Allowed);
    // Kept for the model: not asked again.
    EXPECT_TRUE(zyl::ModelTrust::Allows(model));
    EXPECT_EQ(asked.size(), 2);
    QObject::disconnect(listener);
}

// --- Closing a model.

// A model the user worked on (Add File and Refresh, a deleted building, a
// style rule applied, its tiles drawn over its elevation grid) and then
// closed by File > Open of another model or by File > Close keeps no file
// open in the process, leaves no write-ahead log beside it, and its model
// file alone holds all the work.
TEST_F(ProgramWindowTest, AClosedModelKeepsNoFileOpenAndItsFileAloneHoldsItsWork)
{
    const QString folder = Shared().home + "/worked";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString model = folder + "/city.sqlite";
    QString out;
    ASSERT_EQ(viewtest::RunTool("cp", folder, {Shared().town, model}, &out), 0) << out.toStdString();
    ASSERT_EQ(viewtest::RunTool("cp", folder, {"-a", Shared().home + "/Town.files", folder + "/city.files"}, &out), 0)
        << out.toStdString();
    const int before = ReadText(model, "SELECT count(*) FROM Buildings").toInt();
    ASSERT_GT(before, 1);

    ASSERT_TRUE(openFromFileMenu(model));
    LookLevel();
    ViewFrame();
    // Add File of three buildings, then Refresh of the data source it made
    // (Add File selects it).
    const QString buildingsFile = folder + "/new buildings.geojson";
    {
        QFile geojson(buildingsFile);
        ASSERT_TRUE(geojson.open(QIODevice::WriteOnly));
        QString features;
        for (int i = 0; i < 3; ++i) {
            const double x = 500100 + 40 * i, y = 5500100;
            features +=
                QString(
                    "%1{\"type\":\"Feature\",\"properties\":{\"id\":\"n%2\",\"height\":9},"
                    "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[%3,%4],[%5,%4],[%5,%6],[%3,%6],[%3,%4]]]}}")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(x, 0, 'f', 0)
                    .arg(y, 0, 'f', 0)
                    .arg(x + 20, 0, 'f', 0)
                    .arg(y + 20, 0, 'f', 0);
        }
        geojson.write(
            ("{\"type\":\"FeatureCollection\",\"name\":\"Buildings\",\"crs\":{\"type\":\"name\",\"properties\":"
             "{\"name\":\"urn:ogc:def:crs:EPSG::32632\"}},\"features\":[" +
             features + "]}")
                .toUtf8());
    }
    Window()->ShowDataSourceExplorerDock(true);
    auto* explorer = qobject_cast<zyl::DataSourceExplorer*>(Window()->GetDataSourceExplorer());
    ASSERT_NE(explorer, nullptr);
    QAction* addVectors = nullptr;
    for (auto it = explorer->addFileProviders().cbegin(); it != explorer->addFileProviders().cend(); ++it)
        if (it.key()->objectName() == QStringLiteral("AddFile.Tesmo_OGR"))
            addVectors = it.key();
    ASSERT_NE(addVectors, nullptr);
    {
        const zyl::AppServices::Replacement<zyl::DataSourceAdder::FilesChooser> files(
            [&](QWidget*, const QString&, const QString&, const QString&) { return QStringList{buildingsFile}; });
        addVectors->trigger();
    }
    ASSERT_EQ(explorer->selectedConfigs().size(), 1);
    explorer->onRefreshDataSourcesAction();
    ASSERT_EQ(explorer->lastOperationResult().counts.size(), 1);
    EXPECT_EQ(explorer->lastOperationResult().counts.first().inserted, 3u);
    // Edit > Delete of one building, and a style rule for every building.
    zyl::ZylDocument* document = AtelioApp::Instance()->ActiveDocument();
    const short buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
    document->GetSelectionSet()->combineFeature(zyl::api::FeatureSet::Set, buildings, 1);
    ASSERT_TRUE(zyl::CommandActionMediator::Instance()->ExecuteCommandAction(ui().action_Edit_Delete));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    QAction* rules = Window()->PanelAction("StyleRules");
    mediator->UpdateCommandAction(rules);
    rules->setChecked(true);
    ASSERT_TRUE(mediator->ExecuteCommandAction(rules));
    zyl::DockWidget* dock = Window()->Dock("RuleExplorerDock");
    auto* panel = dock ? qobject_cast<SmartCityUI::StyleRulesWidget*>(dock->widget()) : nullptr;
    ASSERT_NE(panel, nullptr);
    {
        const zyl::AppServices::Replacement<SmartCityUI::StyleRulesWidget::RuleDialogRunner> fill([](QDialog& dialog) {
            dialog.findChild<QComboBox*>("comboBoxClass")->setCurrentText("Buildings");
            dialog.findChild<QLineEdit*>("lineEditStyle")->setText("Colors:Red");
            return int(QDialog::Accepted);
        });
        panel->findChild<QPushButton*>("buttonAdd")->click();
    }
    EXPECT_GT(panel->ApplyRules(), 0);
    ViewFrame();
    ASSERT_FALSE(OpenFilesIn(folder).isEmpty()) << "the open model's files are open";
    const int expected = before - 1 + 3;

    // File > Open of another model.
    ASSERT_TRUE(openFromFileMenu(Shared().other));
    EXPECT_EQ(OpenFilesIn(folder).join("\n").toStdString(), "") << "descriptors left on the closed model's files";
    EXPECT_FALSE(QFileInfo::exists(model + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(model + "-shm"));
    EXPECT_EQ(ReadFromCopyOf(model, "SELECT count(*) FROM Buildings").toInt(), expected);
    EXPECT_EQ(ReadFromCopyOf(model, "SELECT count(*) FROM Buildings WHERE FeatId = 1").toInt(), 0);
    EXPECT_EQ(ReadFromCopyOf(model, "SELECT count(*) FROM Buildings WHERE RuleStyle = 'Colors:Red'").toInt(), expected);

    // File > Close after one more edit.
    ASSERT_TRUE(openFromFileMenu(model));
    LookLevel();
    document = AtelioApp::Instance()->ActiveDocument();
    document->GetSelectionSet()->combineFeature(zyl::api::FeatureSet::Set, buildings, 2);
    ASSERT_TRUE(mediator->ExecuteCommandAction(ui().action_Edit_Delete));
    ASSERT_TRUE(mediator->ExecuteCommandAction(ui().action_City_Close));
    EXPECT_EQ(AtelioApp::Instance()->DocumentCount(), 0);
    EXPECT_EQ(OpenFilesIn(folder).join("\n").toStdString(), "") << "descriptors left on the closed model's files";
    EXPECT_FALSE(QFileInfo::exists(model + "-wal"));
    EXPECT_EQ(ReadFromCopyOf(model, "SELECT count(*) FROM Buildings").toInt(), expected - 1);
    // The panels go as they came.
    Window()->ShowPanel(QStringLiteral("StyleRules"), false);
    Window()->ShowDataSourceExplorerDock(false);
}

// A model whose last import stored its features but not their version
// (a file stood where the version's feature files go, as a full disk keeps
// them from being written): File > Open makes the version and the window
// says so, through the program's dialog runner.
TEST_F(ProgramWindowTest, OpeningAModelWhoseVersionWasNotMadeMakesItAndSaysSo)
{
    const QString folder = Shared().home + "/unversioned";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString model = folder + "/city.sqlite";
    const QString tool = viewtest::Program("plenvia-city");
    QString out;
    ASSERT_EQ(viewtest::RunTool(tool, folder, {"create", model, "--crs", "EPSG:32632"}, &out), 0) << out.toStdString();
    ASSERT_TRUE(QDir().mkpath(folder + "/city.files/git/exploded"));
    QFile blocker(folder + "/city.files/git/exploded/Buildings");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("in the way");
    blocker.close();
    EXPECT_EQ(viewtest::RunTool(tool, folder, {"import", model, Shared().home + "/data/city.gpkg"}, &out), 1)
        << out.toStdString();
    EXPECT_TRUE(out.contains("but their version could not be made")) << out.toStdString();
    EXPECT_TRUE(out.contains("waits for the version of changes stored earlier")) << "the next layers wait";
    ASSERT_TRUE(QFile::remove(blocker.fileName()));

    QStringList told;
    const QMetaObject::Connection listener =
        QObject::connect(Window(), &AtelioMainWindow::DialogOpened, Window(), [&](QObject* opened) {
            auto* box = qobject_cast<QMessageBox*>(opened);
            if (!box)
                return;
            told << box->windowTitle() + ": " + box->text();
            KeepShot("versions-made-now", box->grab().toImage());
            box->accept();
        });
    ASSERT_TRUE(openFromFileMenu(model));
    QObject::disconnect(listener);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith("Versions Made Now: ")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("Commit imported data. Source: buildings (")) << told[0].toStdString();
    EXPECT_EQ(ReadText(model, "SELECT count(*) FROM Buildings").toInt(), 276);
    QString log;
    viewtest::RunTool("git", folder, {"-C", folder + "/city.files/git", "log", "--format=%s"}, &log);
    EXPECT_EQ(log.count("Commit imported data."), 1) << log.toStdString();
    EXPECT_EQ(ReadText(model, "SELECT count(*) FROM WaterCovers").toInt(), 0) << "the next layers waited";
    // Said once: opening it again tells nothing.
    told.clear();
    closeAll();
    const QMetaObject::Connection again =
        QObject::connect(Window(), &AtelioMainWindow::DialogOpened, Window(), [&](QObject* opened) {
            if (auto* box = qobject_cast<QMessageBox*>(opened)) {
                told << box->windowTitle();
                box->accept();
            }
        });
    ASSERT_TRUE(openFromFileMenu(model));
    QObject::disconnect(again);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

int main(int argc, char** argv)
{
    programtest::Options options;
    options.home = "plenvia-window-home";
    return programtest::Run(argc, argv, options);
}
