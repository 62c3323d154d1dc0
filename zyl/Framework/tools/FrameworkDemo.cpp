// framework-demo: starts a small application on the framework as the
// program does (settings root, initialisation, shut-down through the event
// loop), prints its folders, locale, units and recently-used lists, and
// ends. Exit status 0 done, 255 when the settings root or the start-up
// failed (as the program). With --widgets it then shows the widgets in one
// window (--screenshot FILE: draws it into FILE and ends).
//
// framework-demo --command NAME: posts the named command to the application
// as a menu action does, lets the event loop execute it through the undo
// and redo manager of a stand-in document, prints its result, then undoes
// and redoes it. "Command.Demo.Counter" is the demo's own command: it adds
// one to a counter, computing the new value on the thread pool while the
// GUI thread waits. Exit status 0 when the command, its undo and its redo
// succeeded, 1 otherwise, 64 for a missing NAME.
//
// The demo installs the crash handler as the program does. framework-demo
// --crash [segv|abort|threads] writes a line to its log file
// ("framework-demo.log" in its log folder) and crashes: by a write to an
// unmapped address, by abort, or by two threads doing such writes at once.
// The crash sender stores the report; the next plain start prints
// "Crash report:" with the newest unseen report folder and shows the crash
// report dialog (on the offscreen platform, or in a --screenshot run, it
// closes it again at once).
//
// framework-demo --file-filters: also prints the file dialogs' name filters
// of the file extension registry: one per file type, one per category and
// the filter of the model files.
//
// framework-demo --open MODEL [--select EXPRESSION] [--save-as FOLDER NAME]:
// opens the model file (one made by plenvia-city) as a document with a
// view in a main window, selects its features by the filter expression
// (default "FeatId > 0") and prints the selection; with --save-as copies the
// model as NAME into FOLDER and opens the copy (--save-as-dialog FOLDER NAME:
// the same through File > Save As, its dialog filled in and confirmed by a
// timer). Exit status 1 when the model
// cannot be opened or copied, 64 for missing values. The main window docks
// the data table of the buildings and prints its size; --csv FILE exports it.
// It docks the Properties panel of the selection on the right and prints its
// caption; --property COLUMN=VALUE (repeatable) types the value into the
// panel's editor of that attribute, presses Update and prints how many
// selected features hold it in the database afterwards.
//
// framework-demo --open MODEL --explorer [FILE]: also prints the model
// explorer of the document (its feature classes by category, with their
// switches), which writes the model's "ModelExplorer.xml"; with FILE draws
// the explorer's tree into FILE (a PNG).
//
// framework-demo --open MODEL --show [--frames N [--screenshot FILE]]:
// shows the main window with the model's 3D view (the mouse navigates it)
// until it is closed; with --frames ends after N frames of the view, saving
// the last one as a PNG. The window's File > Save As asks through the
// save-as dialog, View > Snapshot through the camera snapshot dialog. With
// --frames: --snapshot FILE WxH (repeatable) saves the view at that size,
// --thumbnail writes the model's thumbnail, --snapshot-dialog runs
// View > Snapshot confirmed by a timer.
// the last one as a PNG. The view navigates with the navigation tool
// (click selection, Control-click toggles, Escape clears); Ctrl+1 selects
// that tool, Ctrl+2 the rubber-band window selection, Ctrl+3 the look-at
// tool. With --frames, these gestures run in the order given and print the
// selected features after each (points in model coordinates at ground
// height 0; ",ctrl" holds Control): --camera EX,EY,EZ,TX,TY,TZ places the
// camera, --click X,Y[,ctrl] clicks with the navigation tool, --drag
// X1,Y1,X2,Y2[,ctrl] drags a rubber band with the window selection tool,
// --escape-drag X1,Y1,X2,Y2 presses Escape during such a drag, --key escape
// presses Escape, --hover X,Y rests the pointer there (tooltips are
// printed), --right-click X,Y pins a tooltip, --links on|off switches the
// view's links, --double-click X,Y opens a feature's link (printed, never
// opened), --look-at X,Y clicks with the look-at tool and prints the model
// point in the middle of the view after the flight, --slow-drag is a drag
// that holds the rubber band up for 4 seconds, --pause MS draws frames,
// --selectable CLASS,on|off makes a feature class selectable or not.
// --region polygon|rectangle|circle,X1,Y1,...,Xn,Yn draws a region with the
// spatial selection tool (a click at each point, a double-click at the
// last) and selects the features inside it; --pick-extent X1,Y1,X2,Y2
// anchors the axis-aligned region picker at the first point, moves to the
// second, double-clicks and prints the extent; --expression-dialog TEXT
// opens the expression editor over the buildings table with TEXT (a timer
// accepts it), prints the expression and selects with it. --bookmarks FILE
// imports camera bookmarks from a point file into the storyboard as its
// "Import bookmarks" button does (timers answer the dialog, confirm a large
// file and print any message) and prints the new camera-path sequence;
// --bookmarks-screenshot PNG draws the dialog into PNG first.
// Ctrl+4 selects the edit tool (a box around the selection with a move
// triad, rotation grips and a scaling arrow); with --frames --edit-move
// X,Y,DX,DY, --edit-rotate X,Y,PIXELS, --edit-scale X,Y,PIXELS and
// --edit-escape X,Y,DX,DY select the building at (X, Y) and drag its triad,
// a rotation grip or the scaling arrow (Escape during the move), then print
// the building's footprint box, heading and roof height. With one editable
// feature selected the edit tool also shows its vertex handles (drag, Alt
// inserts, Shift removes). --draw CLASS makes Ctrl+5 (active from the start)
// a draw tool of that feature class. --place FILE[,FILE...] makes Ctrl+6
// (active from the start) the placement tool of those 3D model files: the
// previews follow the pointer, Control, Shift and Alt with the wheel scale,
// raise and turn them (--wheel X,Y,DELTA[,ctrl|shift|alt]), a double click
// (--double-click X,Y) drops them and prints each file's placement.
//
// framework-demo --mapping FILE [--mapping-model MODEL] [--mapping-class CLASS]
// [--screenshot PNG]:
// the import mapping editors of the vector file's configurations, in a tree
// and a group-box property browser over one manager (MappingDemo.h).
//
// framework-demo --space-mouse [--seconds N]: also prints the 3D mouse's
// state; with a device attached (spacenavd) a window shows and prints the
// device's motion and keys until it is closed (or for N seconds).

#include "Commands/Command.h"
#include "Commands/CommandEvent.h"
#include "Commands/CommandManager.h"
#include "Commands/CitySaveAsCommand.h"
#include "Commands/CommandRegistrar.h"
#include "FrameworkConstants.h"
#include "Utils/Async.h"
#include "Utils/FileExtensionRegistry.h"
#include "ZylApplication.h"
#include "Utils/FRXWrapper.h"
#include "Widgets/Dialogs/CrashReportDialog.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "SpaceMouseDemo.h"
#include "WidgetsDemo.h"
#include "Widgets/Dialogs/SaveAsCityDialog.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "DocumentDemo.h"
#include "MappingDemo.h"

#include "Log.h"
#include "UnitConverter.h"

#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/logger.h>

#include <QDir>
#include <QGuiApplication>
#include <QTimer>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>

namespace {

// The demo's document state: one counter.
int g_counter = 0;

// Adds one to the counter; the new value is computed on the thread pool
// (as a long command would do its work) while the GUI thread waits and
// keeps processing events.
class CounterCommand : public zyl::Command {
public:
    static constexpr char Name[] = "Command.Demo.Counter";
    static zyl::Command* Create() { return new CounterCommand(); }

    CounterCommand()
    {
        m_name = QString::fromLatin1(Name);
        m_description = tr("Increment the counter");
    }

protected:
    bool OnRedo() override
    {
        m_before = g_counter;
        if (!RunRedoCommandAsync(zyl::Async::AllEvents))
            return false;
        g_counter = m_after;
        return true;
    }
    bool OnUndo() override
    {
        g_counter = m_before;
        return true;
    }
    // On the worker: reads only the value saved before the wait.
    bool RunRedo() override
    {
        QThread::msleep(50);
        m_after = m_before + 1;
        return true;
    }

private:
    int m_before = 0;
    int m_after = 0;
};

const zyl::CommandRegistrar g_counterRegistrar(QString::fromLatin1(CounterCommand::Name), &CounterCommand::Create);

class DemoApplication : public zyl::ZylApplication {
public:
    DemoApplication(int& argc, char** argv) : zyl::ZylApplication(argc, argv) {}
    QString GetName() const override { return QStringLiteral("Plenvia Framework Demo"); }
    QString GetVersion() const override { return QStringLiteral("0.1"); }
    int GetVersionYear() const override { return 2026; }
    int GetBuildNumber() const override { return 1; }
    int GetBuildBits() const override { return int(sizeof(void*) * 8); }
    QString GetOrganizationName() const override { return QStringLiteral("Plenvia"); }
    QString GetOrganizationDomain() const override { return QStringLiteral("plenvia.example"); }

    // The stand-in for the active document's undo/redo manager.
    zyl::CommandManagerPtr documentManager = zyl::CommandManager::Factory();
    zyl::CommandManagerPtr ActiveCommandManager() const override { return documentManager; }

    // A main window is made only for the documents (--open).
    bool withMainWindow = false;

    // The result of the last posted command that the loop delivered.
    bool lastPostedResult = false;
    bool posted = false;

protected:
    // The demo shows no window, except the main window of its documents.
    zyl::ZylMainWindow* MainWindowFactory() override { return withMainWindow ? MakeDemoMainWindow() : nullptr; }

    // A posted command reports no result to its poster; the demo executes
    // it as the application does and keeps the result to print it.
    bool event(QEvent* e) override
    {
        if (e->type() != zyl::CommandEvent::EventType)
            return zyl::ZylApplication::event(e);
        auto* command = static_cast<zyl::CommandEvent*>(e);
        zyl::CommandArguments arguments = command->Arguments();
        lastPostedResult = ExecuteCommand(command->CommandName(), &arguments, nullptr);
        posted = true;
        return true;
    }
};

void Print(const char* label, const QString& value)
{
    std::printf("%-28s %s\n", label, value.toUtf8().constData());
}

void PrintList(const char* label, const QStringList& list)
{
    Print(label, list.isEmpty() ? QStringLiteral("(empty)") : list.join(QStringLiteral(", ")));
}

// The registry's filters, one a line.
void PrintFileFilters()
{
    using FER = zyl::FileExtensionRegistry;
    FER::FileExts allTypes;
    for (FER::FileExt ext : FER::RegisteredFileExts())
        allTypes |= ext;
    FER::FileCats allCategories;
    for (FER::FileCat cat : FER::RegisteredFileCats())
        allCategories |= cat;
    for (const QString& filter : FER::QtNameFilter(allTypes))
        Print("File type filter:", filter);
    for (const QString& filter : FER::QtNameFilter(allCategories))
        Print("File category filter:", filter);
    Print("Model files filter:", FER::ModelFilesFilter());
}

const char* YesNo(bool value)
{
    return value ? "true" : "false";
}

// Posts the command, lets the loop run it, then undoes and redoes it; the
// exit status of the demo.
int RunCommand(DemoApplication& app, const QString& name)
{
    Print("Command:", name);
    app.PostExecuteCommand(name);
    std::printf("%-28s %d\n", "Counter:", g_counter);
    // The posted event runs when the loop delivers it.
    QCoreApplication::sendPostedEvents(&app, zyl::CommandEvent::EventType);
    Print("Result:", QString::fromLatin1(YesNo(app.posted && app.lastPostedResult)));
    std::printf("%-28s %d\n", "Counter:", g_counter);
    if (!app.lastPostedResult)
        return 1;
    zyl::CommandManager& manager = *app.documentManager;
    Print("Undo:", manager.CanUndo() ? QStringLiteral("Undo %1").arg(manager.UndoDescription()) : QString("(none)"));
    const bool undone = manager.Undo();
    Print("Undo result:", QString::fromLatin1(YesNo(undone)));
    std::printf("%-28s %d\n", "Counter:", g_counter);
    Print("Redo:", manager.CanRedo() ? QStringLiteral("Redo %1").arg(manager.RedoDescription()) : QString("(none)"));
    const bool redone = manager.Redo();
    Print("Redo result:", QString::fromLatin1(YesNo(redone)));
    std::printf("%-28s %d\n", "Counter:", g_counter);
    return undone && redone ? 0 : 1;
}

// The address WildWrite writes to: in the first page, which is never
// mapped, but not null (a sanitizer's null check would end the program by
// its own abort first). A global the compiler cannot know the value of, so
// the write stays a real memory fault.
volatile uintptr_t g_crashAddress = 16;

void WildWrite()
{
    *reinterpret_cast<volatile int*>(g_crashAddress) = 42;
}

// Crashes the demo the asked way; does not return.
[[noreturn]] void Crash(const QString& how)
{
    std::printf("Crashing: %s\n", how.toUtf8().constData());
    std::fflush(stdout);
    ZYL_LOG_WARN(L"framework-demo: crashing on purpose (" << how.toStdWString() << L")");
    if (how == QLatin1String("abort"))
        std::abort();
    if (how == QLatin1String("threads")) {
        std::atomic<int> ready{0};
        auto crasher = [&ready] {
            ++ready;
            while (ready.load() < 2) {}
            WildWrite();
        };
        std::thread first(crasher);
        std::thread second(crasher);
        first.join();
        second.join();
    }
    WildWrite();
    std::abort();
}

// The crash report of an earlier run, once: printed, shown and marked seen.
void ShowUnseenCrashReport()
{
    const QStringList unseen = zyl::FRXWrapper::UnseenCrashReports();
    if (unseen.isEmpty())
        return;
    Print("Crash report:", unseen.front());
    zyl::CrashReportDialog dialog(unseen.front());
    for (const QString& folder : unseen)
        zyl::FRXWrapper::MarkCrashReportSeen(folder);
    std::printf("%-28s %s\n", "Crash report dialog:", dialog.summary().toUtf8().constData());
    std::fflush(stdout);
    // Without a screen, or in an unattended run, nobody could close it.
    const zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !app || !app->IsUseDialogsEnabled()) {
        dialog.show();
        QCoreApplication::processEvents();
        dialog.close();
        return;
    }
    dialog.exec();
}

} // namespace

int main(int argc, char** argv)
{
    DocumentDemoOptions documents;
    for (int i = 1; i < argc; ++i) {
        const bool open = std::strcmp(argv[i], "--open") == 0;
        const bool select = std::strcmp(argv[i], "--select") == 0;
        const bool saveAsDialog = std::strcmp(argv[i], "--save-as-dialog") == 0;
        const bool saveAs = saveAsDialog || std::strcmp(argv[i], "--save-as") == 0;
        const bool csv = std::strcmp(argv[i], "--csv") == 0;
        const int values = saveAs ? 2 : (open || select || csv ? 1 : 0);
        if (values == 0)
            continue;
        if (i + values >= argc || argv[i + 1][0] == '\0' || argv[i + values][0] == '\0') {
            std::fprintf(stderr, "%s needs %s.\n", argv[i], saveAs ? "a folder and a name" : "a value");
            return 64;
        }
        if (open)
            documents.model = QString::fromLocal8Bit(argv[i + 1]);
        if (select)
            documents.selection = QString::fromLocal8Bit(argv[i + 1]);
        if (csv)
            documents.csvFile = QString::fromLocal8Bit(argv[i + 1]);
        if (saveAs) {
            documents.saveAs = true;
            documents.saveAsDialog = saveAsDialog;
            documents.saveAsFolder = QString::fromLocal8Bit(argv[i + 1]);
            documents.saveAsName = QString::fromLocal8Bit(argv[i + 2]);
        }
        i += values;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--show") == 0)
            documents.show = true;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            documents.frames = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            documents.screenshot = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--thumbnail") == 0)
            documents.thumbnail = true;
        if (std::strcmp(argv[i], "--snapshot-dialog") == 0)
            documents.snapshotDialog = true;
        if (std::strcmp(argv[i], "--snapshot") == 0) {
            int width = 0, height = 0;
            if (i + 2 >= argc || argv[i + 1][0] == '\0' || std::sscanf(argv[i + 2], "%dx%d", &width, &height) != 2 ||
                width < 1 || height < 1) {
                std::fprintf(stderr, "--snapshot needs a file and a size WxH.\n");
                return 64;
            }
            documents.snapshots.append({QString::fromLocal8Bit(argv[i + 1]), width, height});
            i += 2;
            continue;
        }
        if ((std::strcmp(argv[i], "--click") == 0 || std::strcmp(argv[i], "--drag") == 0 ||
             std::strcmp(argv[i], "--escape-drag") == 0 || std::strcmp(argv[i], "--camera") == 0 ||
             std::strcmp(argv[i], "--key") == 0 || std::strcmp(argv[i], "--hover") == 0 ||
             std::strcmp(argv[i], "--right-click") == 0 || std::strcmp(argv[i], "--links") == 0 ||
             std::strcmp(argv[i], "--double-click") == 0 || std::strcmp(argv[i], "--look-at") == 0 ||
             std::strcmp(argv[i], "--slow-drag") == 0 || std::strcmp(argv[i], "--pause") == 0 ||
             std::strcmp(argv[i], "--wheel") == 0 || std::strcmp(argv[i], "--selectable") == 0 ||
             std::strcmp(argv[i], "--region") == 0 || std::strcmp(argv[i], "--pick-extent") == 0 ||
             std::strcmp(argv[i], "--expression-dialog") == 0 || std::strcmp(argv[i], "--bookmarks") == 0) &&
            i + 1 < argc)
            documents.gestures << QString::fromLocal8Bit(argv[i]).mid(2) + QLatin1Char(' ') +
                                      QString::fromLocal8Bit(argv[i + 1]);
        // The edit tool's gestures.
        if ((std::strcmp(argv[i], "--edit-move") == 0 || std::strcmp(argv[i], "--edit-rotate") == 0 ||
             std::strcmp(argv[i], "--edit-scale") == 0 || std::strcmp(argv[i], "--edit-escape") == 0) &&
            i + 1 < argc)
            documents.gestures << QString::fromLocal8Bit(argv[i]).mid(2) + QLatin1Char(' ') +
                                      QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--bookmarks-screenshot") == 0 && i + 1 < argc)
            documents.bookmarksShot = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--draw") == 0 && i + 1 < argc)
            documents.drawClass = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--place") == 0 && i + 1 < argc)
            documents.placeFiles = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (std::strcmp(argv[i], "--property") == 0 && i + 1 < argc)
            documents.propertyEdits << QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--explorer") == 0) {
            documents.explorer = true;
            if (i + 1 < argc && argv[i + 1][0] != '-')
                documents.explorerShot = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    if (documents.saveAs && documents.model.isEmpty()) {
        std::fprintf(stderr, "--save-as needs --open MODEL.\n");
        return 64;
    }

    QString commandName;
    bool runCommand = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--command") != 0)
            continue;
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "--command needs a command name.\n");
            return 64;
        }
        runCommand = true;
        commandName = QString::fromLocal8Bit(argv[i + 1]);
        break;
    }

    // Without a display the demo still runs, on Qt's screenless platform.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Warnings and errors of the start-up go to standard error.
    log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true));
    zyl::Log::getZYLLogger().addAppender(console);
    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Warn);
    DemoApplication app(argc, argv);
    // An unattended run (a screenshot, a count of frames, a save-as whose
    // dialog a timer answers) asks nothing (no first-start questions).
    const QStringList unattended = {QStringLiteral("--screenshot"), QStringLiteral("--frames"),
                                    QStringLiteral("--save-as-dialog")};
    if (std::any_of(unattended.begin(), unattended.end(),
                    [](const QString& option) { return QCoreApplication::arguments().contains(option); }))
        app.SetUseDialogsEnabled(false);
    if (!app.LoadSettings()) {
        std::fprintf(stderr, "The application settings could not be loaded.\n");
        return 255;
    }
    if (!app.Initialize()) {
        std::fprintf(stderr, "Failed to Initialize the application\n");
        return 255;
    }

    // The crash reporting of the program: a log folder and the handler.
    const QStringList startArguments = QCoreApplication::arguments();
    const int crashAt = startArguments.indexOf(QStringLiteral("--crash"));
    if (crashAt > 0) {
        const QString logs = QString::fromWCharArray(zyl::Log::getLogPath(L"Plenvia", L"FrameworkDemo"));
        QDir().mkpath(logs);
        log4cplus::SharedAppenderPtr file(new log4cplus::FileAppender((logs + "/framework-demo.log").toStdString()));
        zyl::Log::getZYLLogger().addAppender(file);
        zyl::FRXWrapper::SetLogPath(logs);
    }
    zyl::FRXWrapper::SetAndSuppressUnhandledExceptionFilter();
    if (crashAt > 0) {
        const QString how = crashAt + 1 < startArguments.size() && !startArguments.at(crashAt + 1).startsWith('-')
                                ? startArguments.at(crashAt + 1)
                                : QStringLiteral("segv");
        Crash(how);
    }

    Print("Resource folder:", app.GetResourceDataPath());
    Print("Assets folder:", app.GetAssetsDataPath());
    Print("User data folder:", app.GetUserDataPath());
    Print("Data source folder:", app.GetUserDataSourcePath());
    Print("Save-as folder:", app.GetUserSaveAsPath());
    Print("Locale:", QStringLiteral("%1 (id %2)").arg(app.GetLocaleStr()).arg(app.GetLocaleID()));
    const zyl::Unit length = app.GetLengthUnit();
    const zyl::Unit speed = app.GetSpeedUnit();
    Print("Length unit:",
          QStringLiteral("%1 (%2)").arg(QString::fromLatin1(zyl::UnitConverter::UnitToEnglish(length)),
                                        QString::fromLatin1(zyl::UnitConverter::UnitToEnglishAbbr(length))));
    Print("Speed unit:",
          QStringLiteral("%1 (%2)").arg(QString::fromLatin1(zyl::UnitConverter::UnitToEnglish(speed)),
                                        QString::fromLatin1(zyl::UnitConverter::UnitToEnglishAbbr(speed))));
    PrintList("Recent models:", app.GetMRUStringList(zyl::MruListNames::Cities));
    PrintList("Recent coordinate systems:", app.GetMRUStringList(zyl::MruListNames::CoordinateSystems));
    if (QCoreApplication::arguments().contains(QStringLiteral("--file-filters")))
        PrintFileFilters();
    ShowUnseenCrashReport();
    const QStringList startOptions = QCoreApplication::arguments();
    const int mappingAt = startOptions.indexOf(QStringLiteral("--mapping"));
    if (mappingAt > 0) {
        if (mappingAt + 1 >= startOptions.size() || startOptions.at(mappingAt + 1).isEmpty()) {
            std::fprintf(stderr, "--mapping needs a vector file.\n");
            return 64;
        }
        const int modelAt = startOptions.indexOf(QStringLiteral("--mapping-model"));
        const int classAt = startOptions.indexOf(QStringLiteral("--mapping-class"));
        const int shotAt = startOptions.indexOf(QStringLiteral("--screenshot"));
        app.withMainWindow = true;
        if (!app.CreateMainWindow()) {
            std::fprintf(stderr, "The main window could not be made.\n");
            return 1;
        }
        const int mappingStatus =
            RunMappingDemo(app, startOptions.at(mappingAt + 1),
                           modelAt > 0 && modelAt + 1 < startOptions.size() ? startOptions.at(modelAt + 1) : QString(),
                           classAt > 0 && classAt + 1 < startOptions.size() ? startOptions.at(classAt + 1) : QString(),
                           shotAt > 0 && shotAt + 1 < startOptions.size() ? startOptions.at(shotAt + 1) : QString());
        std::fflush(stdout);
        return mappingStatus;
    }
    int status = 0;
    if (runCommand)
        status = RunCommand(app, commandName);
    if (status == 0 && !documents.model.isEmpty()) {
        app.withMainWindow = true;
        // A window that the user works in asks through dialogs (File > Save
        // As); an unattended run asks nothing.
        app.SetUseDialogsEnabled(documents.show && documents.frames <= 0);
        // Save As and the model thumbnail go through the framework's dialogs.
        zyl::AppServices::Set<zyl::CitySaveAsCommand::DialogCreator>(&zyl::SaveAsCityDialog::Create);
        zyl::AppServices::Set<zyl::ZylDocument::ThumbnailWriter>(&zyl::ScreenShotDialog::UpdateProjectThumbnail);
        if (!app.CreateMainWindow()) {
            std::fprintf(stderr, "The main window could not be made.\n");
            return 1;
        }
        // Each document keeps its model explorer, as in the program.
        if (documents.explorer)
            zyl::DocumentServices::Register<zyl::IModelExplorerModel, zyl::ModelExplorerModel>();
        status = RunDocumentDemo(documents);
        app.CloseAllDocuments();
        zyl::DocumentServices::Register<zyl::IModelExplorerModel>(nullptr);
    }
    std::fflush(stdout);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--space-mouse"))) {
        const int at = arguments.indexOf(QStringLiteral("--seconds"));
        const int seconds = at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : 0;
        RunSpaceMouseDemo(seconds);
        std::fflush(stdout);
    }
    if (arguments.contains(QStringLiteral("--widgets"))) {
        const int at = arguments.indexOf(QStringLiteral("--screenshot"));
        // The widgets run their own event loop, whose end shuts down.
        return RunWidgetsDemo(at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString());
    }

    // Shut down as the program does: through the end of the event loop.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int loopStatus = app.exec();
    return status != 0 ? status : loopStatus;
}
