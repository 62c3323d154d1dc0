#include "WidgetTestFixture.h"

#include "ScratchFolder.h"
#include "TestPaths.h"
#include "UFPLogger.h"
#include "UxlFacade.h"
#include "Utils/FRXWrapper.h"
#include "Widgets/Dialogs/CrashReportDialog.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One user of the demo: a home whose data folder has blanks and shell
// syntax in its name, so that a command line built for a shell would break.
class CrashUser {
public:
    CrashUser()
    {
        m_base = QString::fromStdString(m_home.path());
        m_data = m_base + "/data dir; touch pwned 'q' $(touch pwned2)";
        QDir().mkpath(m_data);
    }

    struct Run {
        bool crashed = false;
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run demo(const QStringList& arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_base);
        env.insert("XDG_CONFIG_HOME", m_base + "/config");
        env.insert("XDG_DATA_HOME", m_data);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString guard = QString::fromStdString(plenvia_test::Program("libpvframework_netguard.so"));
        EXPECT_TRUE(QFileInfo::exists(guard)) << "the network guard is not built: " << guard.toStdString();
        env.insert("LD_PRELOAD", guard);
        env.insert("PLENVIA_NETGUARD_LOG", netLog());
        // A sanitizer runtime that wants to come first among the preloaded
        // libraries lets the guard come before it.
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "verify_asan_link_order=0");
        env.remove(zyl::ZylApplication::MachineSettingsDirVariable);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_base);
        process.start(QString::fromStdString(plenvia_test::Program("framework-demo")), arguments);
        Run run;
        if (!process.waitForFinished(120000))
            return run;
        run.crashed = process.exitStatus() == QProcess::CrashExit;
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QString reportsFolder() const { return m_data + "/Plenvia/CrashSender/Reports"; }
    QString logFolder() const { return m_data + "/Plenvia/FrameworkDemo/logs"; }
    QString netLog() const { return m_base + "/network-attempts.txt"; }
    QString base() const { return m_base; }
    QStringList reports() const
    {
        return QDir(reportsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    plenviatest::ScratchFolder m_home{"crash-report-home"};
    QString m_base;
    QString m_data;
};

QString ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The value after a switch in an argument vector.
QString ArgumentAfter(const QStringList& arguments, const QString& name)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QStringLiteral("<missing>");
}

} // namespace

// A real second process crashes by a null pointer write and by abort: the
// signal still ends it, and the sender leaves one report folder with the
// backtrace and memory map, the copied newest log and the run details; the
// sender got its items as separate arguments (no shell read the blanks and
// the shell syntax of the paths) and nothing tried the network.
TEST(CrashReport, CrashOfAChildGivesOneReportFolder)
{
    struct Case {
        const char* how;
        int signal;
        const char* name;
    };
    const Case cases[] = {{"segv", 11, "SIGSEGV"}, {"abort", 6, "SIGABRT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CrashUser user;
        const CrashUser::Run run = user.demo({"--crash", c.how});
        ASSERT_TRUE(run.crashed) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("Crashing: %1").arg(c.how)));

        const QStringList reports = user.reports();
        ASSERT_EQ(reports.size(), 1) << run.err.toStdString();
        const QString folder = user.reportsFolder() + "/" + reports.front();
        EXPECT_TRUE(run.out.contains(folder)) << "the sender prints its folder";
        zyl::FRXWrapper::CrashReport details;
        ASSERT_TRUE(zyl::FRXWrapper::ReadCrashReport(folder, details));
        EXPECT_EQ(details.signal, c.signal);
        EXPECT_EQ(details.crashCount, 1);
        EXPECT_EQ(details.name, QStringLiteral("Plenvia"));
        EXPECT_GE(details.calUptime, 1);
        EXPECT_GE(details.uptime, 0);

        const QString report = ReadAll(details.reportFile);
        EXPECT_TRUE(report.contains(QStringLiteral("Signal: %1 (%2)").arg(c.signal).arg(c.name)))
            << report.toStdString();
        EXPECT_TRUE(report.contains("\nBacktrace:\n"));
        EXPECT_TRUE(report.contains("framework-demo(")) << "a frame of the crashed program";
        EXPECT_TRUE(report.contains("\nMemory map:\n"));
        EXPECT_TRUE(report.contains("[stack]"));
        EXPECT_TRUE(QDir(user.reportsFolder()).entryList(QDir::Files).isEmpty()) << "the pending report moved";

        ASSERT_FALSE(details.logCopy.isEmpty());
        EXPECT_EQ(QFileInfo(details.logCopy).fileName(), QStringLiteral("framework-demo.log"));
        EXPECT_TRUE(ReadAll(details.logCopy).contains(QStringLiteral("crashing on purpose (%1)").arg(c.how)));

        // The argument vector as the sender received it.
        const QStringList& argv = details.arguments;
        ASSERT_FALSE(argv.isEmpty());
        EXPECT_EQ(QFileInfo(argv.front()).fileName(), QStringLiteral("plenvia-crashsender"));
        EXPECT_EQ(ArgumentAfter(argv, "--log-folder"), user.logFolder());
        EXPECT_EQ(ArgumentAfter(argv, "--signal"), QString::number(c.signal));
        EXPECT_EQ(ArgumentAfter(argv, "--name"), QStringLiteral("Plenvia"));
        EXPECT_FALSE(QFileInfo::exists(user.base() + "/pwned"));
        EXPECT_FALSE(QFileInfo::exists(user.base() + "/pwned2"));

        // The counters of the user store.
        QSettings store(ArgumentAfter(argv, "--settings"), QSettings::IniFormat);
        EXPECT_EQ(store.value("FRX/CrashCount").toInt(), 1);
        EXPECT_EQ(store.value("FRX/CalUptime").toLongLong(), details.calUptime);
        EXPECT_EQ(store.value("FRX/Uptime").toLongLong(), details.uptime);
        EXPECT_EQ(store.value("FRX/CustomerErrorReport/EnableRequiredSend").toInt(), 0);
        EXPECT_EQ(store.value("FRX/CustomerErrorReport/EnableRoundtrip").toInt(), 1);
        EXPECT_EQ(store.value("FRX/SessionStartCount").toInt(), 1);

        EXPECT_EQ(ReadAll(user.netLog()), QString()) << "no network access";
    }
}

// Two threads crashing at the same moment give one report and one count;
// a second crash of the same user counts on.
TEST(CrashReport, TwoThreadsCrashingAtOnceGiveOneReport)
{
    CrashUser user;
    const CrashUser::Run run = user.demo({"--crash", "threads"});
    ASSERT_TRUE(run.crashed) << run.out.toStdString() << run.err.toStdString();
    ASSERT_EQ(user.reports().size(), 1);
    zyl::FRXWrapper::CrashReport first;
    ASSERT_TRUE(zyl::FRXWrapper::ReadCrashReport(user.reportsFolder() + "/" + user.reports().front(), first));
    EXPECT_EQ(first.crashCount, 1);
    EXPECT_EQ(first.signal, 11);

    ASSERT_TRUE(user.demo({"--crash", "segv"}).crashed);
    QStringList reports = user.reports();
    ASSERT_EQ(reports.size(), 2);
    // The new folder is the one that was not there: two crashes in one
    // second are named by their process ids, which need not sort by age.
    reports.removeAll(QFileInfo(first.folder).fileName());
    ASSERT_EQ(reports.size(), 1);
    zyl::FRXWrapper::CrashReport second;
    ASSERT_TRUE(zyl::FRXWrapper::ReadCrashReport(user.reportsFolder() + "/" + reports.front(), second));
    EXPECT_EQ(second.crashCount, 2);
    EXPECT_GE(second.calUptime, first.calUptime);
    EXPECT_GE(second.uptime, first.uptime);
    EXPECT_EQ(ReadAll(user.netLog()), QString());
}

// The next plain start lists the report, shows the dialog of the newest one
// and marks them seen (and reported to the usage-data logger); the start
// after that shows nothing.
TEST(CrashReport, NextStartShowsTheNewestReportOnce)
{
    CrashUser user;
    ASSERT_TRUE(user.demo({"--crash", "abort"}).crashed);
    ASSERT_EQ(user.reports().size(), 1);
    const QString folder = user.reportsFolder() + "/" + user.reports().front();

    const CrashUser::Run next = user.demo({});
    ASSERT_FALSE(next.crashed);
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_TRUE(next.out.contains(QStringLiteral("Crash report:                %1").arg(folder)))
        << next.out.toStdString();
    EXPECT_TRUE(next.out.contains("Crash report dialog:")) << next.out.toStdString();
    EXPECT_TRUE(next.out.contains("(signal 6)")) << next.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "/seen"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/reported"));

    const CrashUser::Run later = user.demo({});
    ASSERT_EQ(later.exitCode, 0);
    EXPECT_FALSE(later.out.contains("Crash report")) << later.out.toStdString();
}

// The sender refuses a wrong argument vector (exit status 2) and stores
// nothing.
TEST(CrashReport, SenderRefusesAWrongArgumentVector)
{
    plenviatest::ScratchFolder scratch("crash-sender-args");
    const QString base = QString::fromStdString(scratch.path());
    const QString sender = QString::fromStdString(plenvia_test::Program("plenvia-crashsender"));
    const QStringList cases[] = {
        {},
        {"--report", base + "/r.txt"},
        {"--report", base + "/r.txt", "--reports-folder", base + "/out", "--signal", "eleven"},
        {"--report", base + "/r.txt", "--reports-folder", base + "/out", "--upload", "http://example.invalid"},
        {"--report", base + "/r.txt", "--reports-folder"},
    };
    for (const QStringList& arguments : cases) {
        QProcess process;
        process.start(sender, arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(base + "/out")) << arguments.join(' ').toStdString();
    }
}

namespace {

// A report folder made by the real sender from a hand-written report, in
// the reports folder of the test process's user.
QString StoreReport(const QString& scratch, int signal)
{
    const QString pending = scratch + "/pending.txt";
    QFile report(pending);
    if (!report.open(QIODevice::WriteOnly))
        return QString();
    report.write("Crash report\nSignal: 11 (SIGSEGV)\n\nBacktrace:\nframe one\n\nMemory map:\nsecret-map-line\n");
    report.close();
    QProcess sender;
    sender.start(QString::fromStdString(plenvia_test::Program("plenvia-crashsender")),
                 {"--report", pending, "--reports-folder", zyl::FRXWrapper::CrashReportsFolder(), "--name", "Plenvia",
                  "--signal", QString::number(signal), "--pid", "77"});
    if (!sender.waitForFinished(30000) || sender.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(sender.readAllStandardOutput()).trimmed();
}

} // namespace

// Reports of a program that crashes again and again do not fill the disk:
// the sender keeps the newest ten report folders, and nothing else of the
// reports folder is touched.
TEST(CrashReport, OnlyTheNewestTenReportsAreKept)
{
    plenviatest::ScratchFolder scratch("crash-sender-prune");
    const QString base = QString::fromStdString(scratch.path());
    const QString reports = base + "/reports";
    ASSERT_TRUE(QDir().mkpath(reports));
    // Fifteen older reports, one of them numbered; and what is no report.
    QStringList older;
    for (int i = 0; i < 15; ++i)
        older
            << QStringLiteral("2026010%1-1200%2-%3").arg(i / 10 + 1).arg(i % 10, 2, 10, QLatin1Char('0')).arg(100 + i);
    older << QStringLiteral("20260102-120004-104-2");
    for (const QString& name : older) {
        ASSERT_TRUE(QDir().mkpath(reports + "/" + name));
        QFile marker(reports + "/" + name + "/report.txt");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    for (const char* other : {"notes", "20260101-120000"})
        ASSERT_TRUE(QDir().mkpath(reports + "/" + other));
    QFile loose(reports + "/readme.txt");
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.close();

    QFile report(base + "/pending.txt");
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("Crash report\n");
    report.close();
    QProcess sender;
    sender.start(QString::fromStdString(plenvia_test::Program("plenvia-crashsender")),
                 {"--report", base + "/pending.txt", "--reports-folder", reports, "--signal", "11", "--pid", "7"});
    ASSERT_TRUE(sender.waitForFinished(30000));
    ASSERT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
    const QString made = QFileInfo(QString::fromLocal8Bit(sender.readAllStandardOutput()).trimmed()).fileName();

    QStringList left = QDir(reports).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_TRUE(left.contains(made)) << made.toStdString();
    EXPECT_TRUE(left.contains("notes"));
    EXPECT_TRUE(left.contains("20260101-120000")) << "not a report folder's name";
    EXPECT_TRUE(QFileInfo::exists(reports + "/readme.txt"));
    left.removeAll("notes");
    left.removeAll("20260101-120000");
    ASSERT_EQ(left.size(), 10) << left.join(' ').toStdString();
    // The newest nine of the older ones stay with the new one.
    QStringList expected = {"20260101-120007-107", "20260101-120008-108",
                            "20260101-120009-109", "20260102-120000-110",
                            "20260102-120001-111", "20260102-120002-112",
                            "20260102-120003-113", "20260102-120004-104-2",
                            "20260102-120004-114", made};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

using CrashReportDialogTest = fwtest::WidgetTest;

// The dialog tells the signal and shows the report without its memory map;
// Delete removes the folder, but never one outside the reports folder.
TEST_F(CrashReportDialogTest, ShowsTheReportAndDeletesOnlyReportFolders)
{
    const QString report = StoreReport(folder(), 11);
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(zyl::FRXWrapper::UnseenCrashReports(), QStringList({report}));
    {
        zyl::CrashReportDialog dialog(report);
        EXPECT_TRUE(dialog.summary().contains("(signal 11)")) << dialog.summary().toStdString();
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("textReport"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->toPlainText().contains("frame one"));
        EXPECT_FALSE(text->toPlainText().contains("secret-map-line"));
        EXPECT_TRUE(dialog.deleteReport());
    }
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_TRUE(zyl::FRXWrapper::UnseenCrashReports().isEmpty());

    const QString outside = QDir(folder()).absoluteFilePath("not-a-report");
    ASSERT_TRUE(QDir().mkpath(outside));
    zyl::CrashReportDialog stranger(outside);
    EXPECT_FALSE(stranger.deleteReport());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(stranger.summary().contains("could not be deleted"));
}

// Seen reports are no longer listed; a start reports each crash to the
// usage-data logger once (its marker), whatever its seen state.
TEST_F(CrashReportDialogTest, SeenReportsAreNotListedAgain)
{
    const QString older = StoreReport(folder(), 6);
    QThread::msleep(1100); // report folders are named by the second
    const QString newer = StoreReport(folder(), 11);
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    // The usage-data logger of a user who agreed writes to its local file.
    zyl::UFPLogger::ResetDebuggerFlagForTesting();
    zyl::UFPLogger::Initialize(L"Plenvia", nullptr, L"", L"machine", L"", 1033, 0, 0, 0);
    uxm::UxlFacade::SetOptIn(true);
    const QString usage =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Plenvia/usage-data/usage-data.jsonl";
    auto crashEvents = [&usage] { return ReadAll(usage).count(QStringLiteral("\"event\":\"crash\"")); };
    const int before = crashEvents();

    EXPECT_EQ(zyl::FRXWrapper::ReportUnseenCrashes(), QStringList({newer, older})) << "newest first";
    EXPECT_TRUE(QFileInfo::exists(older + "/reported"));
    EXPECT_EQ(crashEvents(), before + 2);
    EXPECT_TRUE(ReadAll(usage).contains("COMMON.CRASH"));
    zyl::FRXWrapper::ReportUnseenCrashes();
    EXPECT_EQ(crashEvents(), before + 2) << "each crash is reported once";
    zyl::UFPLogger::UnInitialize();
    zyl::FRXWrapper::MarkCrashReportSeen(newer);
    EXPECT_EQ(zyl::FRXWrapper::UnseenCrashReports(), QStringList({older}));
    QDir(older).removeRecursively();
    QDir(newer).removeRecursively();
}

namespace {

// How a traced run ended: the signal that ended it (0 for an exit) and the
// exit status; traced false when tracing is not allowed here.
struct TracedEnd {
    bool traced = true;
    int signal = 0;
    int exitCode = 0;
};

// Runs the demo as a traced child of this process (as under a debugger),
// passing every signal on.
TracedEnd RunTraced(const QStringList& arguments, const QProcessEnvironment& environment)
{
    std::vector<std::string> storage;
    storage.push_back(plenvia_test::Program("framework-demo"));
    for (const QString& argument : arguments)
        storage.push_back(argument.toStdString());
    std::vector<std::string> envStorage;
    for (const QString& entry : environment.toStringList())
        envStorage.push_back(entry.toStdString());
    std::vector<char*> argv, envp;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : envStorage)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(121);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (child < 0)
        return {false, 0, 0};
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, 0) < 0)
            return {false, 0, 0};
        if (WIFEXITED(status))
            return {WEXITSTATUS(status) != 121, 0, WEXITSTATUS(status)};
        if (WIFSIGNALED(status))
            return {true, WTERMSIG(status), 0};
        // The stop at the start (SIGTRAP of execve) is the debugger's own;
        // every other signal goes on to the program.
        const int sig = WSTOPSIG(status);
        ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(intptr_t(sig == SIGTRAP ? 0 : sig)));
    }
}

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLENVIA_UNDER_SANITIZER 1
#endif
#endif

// Under a debugger no handler is installed: the crash goes to the debugger
// (here passed on, so the signal ends the program) and no report is made.
TEST(CrashReport, UnderADebuggerNoHandlerIsInstalled)
{
    plenviatest::ScratchFolder home("crash-report-traced");
    const QString base = QString::fromStdString(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", base);
    env.insert("XDG_CONFIG_HOME", base + "/config");
    env.insert("XDG_DATA_HOME", base + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove(zyl::ZylApplication::MachineSettingsDirVariable);
    const TracedEnd ended = RunTraced({"--crash", "segv"}, env);
    if (!ended.traced)
        GTEST_SKIP() << "tracing a child is not allowed here";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(PLENVIA_UNDER_SANITIZER)
    // A sanitizer's own fault handler reports and ends the program its way.
    EXPECT_TRUE(ended.signal != 0 || ended.exitCode != 0);
#else
    EXPECT_EQ(ended.signal, SIGSEGV);
#endif
    EXPECT_TRUE(
        QDir(base + "/data/Plenvia/CrashSender/Reports").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}
