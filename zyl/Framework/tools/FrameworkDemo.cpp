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
// framework-demo --file-filters: also prints the file dialogs' name filters
// of the file extension registry: one per file type, one per category and
// the filter of the model files.

#include "Commands/Command.h"
#include "Commands/CommandEvent.h"
#include "Commands/CommandManager.h"
#include "Commands/CommandRegistrar.h"
#include "FrameworkConstants.h"
#include "Utils/FileExtensionRegistry.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"
#include "WidgetsDemo.h"

#include "Log.h"
#include "UnitConverter.h"

#include <log4cplus/consoleappender.h>
#include <log4cplus/logger.h>

#include <QTimer>

#include <QThread>

#include <cstdio>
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
        if (!RunRedoCommandAsync(16))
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
    DemoApplication(int& argc, char** argv)
        : zyl::ZylApplication(argc, argv)
    {
    }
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

    // The result of the last posted command that the loop delivered.
    bool lastPostedResult = false;
    bool posted = false;

protected:
    // The demo shows no window.
    zyl::ZylMainWindow* MainWindowFactory() override { return nullptr; }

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

} // namespace

int main(int argc, char** argv)
{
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
    // An unattended screenshot run asks nothing (no first-start questions).
    if (QCoreApplication::arguments().contains(QStringLiteral("--screenshot")))
        app.SetUseDialogsEnabled(false);
    if (!app.LoadSettings()) {
        std::fprintf(stderr, "The application settings could not be loaded.\n");
        return 255;
    }
    if (!app.Initialize()) {
        std::fprintf(stderr, "Failed to Initialize the application\n");
        return 255;
    }

    Print("Resource folder:", app.GetResourceDataPath());
    Print("Assets folder:", app.GetAssetsDataPath());
    Print("User data folder:", app.GetUserDataPath());
    Print("Data source folder:", app.GetUserDataSourcePath());
    Print("Save-as folder:", app.GetUserSaveAsPath());
    Print("Locale:", QStringLiteral("%1 (id %2)").arg(app.GetLocaleStr()).arg(app.GetLocaleID()));
    const zyl::Unit length = app.GetLengthUnit();
    const zyl::Unit speed = app.GetSpeedUnit();
    Print("Length unit:", QStringLiteral("%1 (%2)").arg(QString::fromLatin1(zyl::UnitConverter::UnitToEnglish(length)),
                                                        QString::fromLatin1(zyl::UnitConverter::UnitToEnglishAbbr(length))));
    Print("Speed unit:", QStringLiteral("%1 (%2)").arg(QString::fromLatin1(zyl::UnitConverter::UnitToEnglish(speed)),
                                                       QString::fromLatin1(zyl::UnitConverter::UnitToEnglishAbbr(speed))));
    PrintList("Recent models:", app.GetMRUStringList(zyl::MruListNames::Cities));
    PrintList("Recent coordinate systems:", app.GetMRUStringList(zyl::MruListNames::CoordinateSystems));
    if (QCoreApplication::arguments().contains(QStringLiteral("--file-filters")))
        PrintFileFilters();
    int status = 0;
    if (runCommand)
        status = RunCommand(app, commandName);
    std::fflush(stdout);

    const QStringList arguments = QCoreApplication::arguments();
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
