// The crash handling of FRXWrapper: the preparation at start-up, the signal
// handler, and the reading of the report folders at the next start.

#include "Utils/FRXWrapper.h"

#include "FrameworkConstants.h"
#include "ZylApplication.h"

#include "Log.h"
#include "UFPLogger.h"
#include "UFPWaypoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace zyl {

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int MaxFrames = 128;
constexpr size_t NumberSize = 24;

// Marker files of a report folder.
constexpr char SeenMarker[] = "seen";
constexpr char ReportedMarker[] = "reported";
constexpr char RunDetailsFile[] = "run.ini";
constexpr char CrashWaypoint[] = "COMMON.CRASH";

// Everything the handler needs, made before any crash and never freed (the
// handler may run at any time on any thread). Replaced as a whole, never
// changed in place, when the log folder changes after the installation.
struct CrashState {
    std::string senderPath;
    std::string reportPath;
    std::string header;
    int64_t startBootMs = 0;
    // Storage of the argument vector; the three values of the crash itself
    // are written into the fixed buffers by the handler.
    std::vector<std::string> arguments;
    std::vector<char*> argv;
    char cpuMs[NumberSize] = "0";
    char sessionMs[NumberSize] = "0";
    char signal[NumberSize] = "0";
};

std::atomic<CrashState*> g_state{nullptr};
std::atomic<bool> g_installed{false};
// The thread that handles the crash; 0 until a crash.
std::atomic<long> g_handlingThread{0};
static_assert(std::atomic<long>::is_always_lock_free, "the handler needs a lock-free flag");
static_assert(std::atomic<CrashState*>::is_always_lock_free, "the handler needs a lock-free pointer");

// --- Async-signal-safe helpers (no allocation, no locks, no stdio).

size_t TextLength(const char* text)
{
    size_t n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= size_t(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, TextLength(text));
}

// Writes the decimal digits of value into buffer (NumberSize bytes).
void FormatDecimal(int64_t value, char* buffer)
{
    char digits[NumberSize];
    size_t n = 0;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && n < NumberSize - 2);
    size_t at = 0;
    if (negative)
        buffer[at++] = '-';
    while (n > 0)
        buffer[at++] = digits[--n];
    buffer[at] = '\0';
}

void FormatHex(uintptr_t value, char* buffer)
{
    static const char hex[] = "0123456789abcdef";
    char digits[NumberSize];
    size_t n = 0;
    do {
        digits[n++] = hex[value & 0xf];
        value >>= 4;
    } while (value != 0 && n < NumberSize - 4);
    size_t at = 0;
    buffer[at++] = '0';
    buffer[at++] = 'x';
    while (n > 0)
        buffer[at++] = digits[--n];
    buffer[at] = '\0';
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

int64_t BootClockMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void WriteReport(const CrashState& state, int sig, const siginfo_t* info)
{
    const int fd = ::open(state.reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    char number[NumberSize];
    WriteText(fd, state.header.c_str());
    WriteText(fd, "Signal: ");
    FormatDecimal(sig, number);
    WriteText(fd, number);
    WriteText(fd, " (");
    WriteText(fd, SignalName(sig));
    WriteText(fd, ")\nCode: ");
    FormatDecimal(info ? info->si_code : 0, number);
    WriteText(fd, number);
    WriteText(fd, "\nAddress: ");
    FormatHex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0, number);
    WriteText(fd, number);
    WriteText(fd, "\nThread: ");
    FormatDecimal(long(::syscall(SYS_gettid)), number);
    WriteText(fd, number);
    WriteText(fd, "\nProcessor time (ms): ");
    WriteText(fd, state.cpuMs);
    WriteText(fd, "\nSession time (ms): ");
    WriteText(fd, state.sessionMs);

    WriteText(fd, "\n\nBacktrace:\n");
    void* frames[MaxFrames];
    // The unwinder was loaded at the installation, so this allocates nothing.
    const int count = ::backtrace(frames, MaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);

    WriteText(fd, "\nMemory map:\n");
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(maps, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            WriteAll(fd, buffer, size_t(got));
        }
        ::close(maps);
    }
    ::fsync(fd);
    ::close(fd);
}

// Starts the sender with the prepared argument vector (no shell) and waits
// for it.
void RunSender(CrashState& state)
{
    const pid_t child = ::_Fork();
    if (child == 0) {
        // A fault of the child before execv must not come back into the
        // handler (whose flag names the parent's thread: it would wait for
        // ever, and the parent with it).
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigemptyset(&fallback.sa_mask);
        for (int fatal : FatalSignals)
            ::sigaction(fatal, &fallback, nullptr);
        // The crashing signal is blocked in the handler; the sender starts
        // with no signal blocked.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(state.senderPath.c_str(), state.argv.data());
        ::_exit(127);
    }
    if (child < 0)
        return;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

void CrashHandler(int sig, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    const long self = long(::syscall(SYS_gettid));
    long expected = 0;
    if (!g_handlingThread.compare_exchange_strong(expected, self)) {
        if (expected != self) {
            // Another thread is reporting the first crash and then ends the
            // process; this one waits for that end.
            for (;;) {
                timespec second{1, 0};
                ::nanosleep(&second, nullptr);
            }
        }
        // A fault inside the handler itself: no second report.
    } else if (CrashState* state = g_state.load()) {
        rusage usage{};
        int64_t cpuMs = 0;
        if (::getrusage(RUSAGE_SELF, &usage) == 0) {
            cpuMs = (int64_t(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
        }
        FormatDecimal(cpuMs, state->cpuMs);
        FormatDecimal(BootClockMs() - state->startBootMs, state->sessionMs);
        FormatDecimal(sig, state->signal);
        WriteReport(*state, sig, info);
        RunSender(*state);
    }
    // The signal ends the process as it would have without the handler: with
    // the default action restored it is delivered again when the handler
    // returns (raised here for a signal that was sent rather than caused).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
    errno = savedErrno;
}

// --- Preparation (ordinary code, before any crash).

// The process's start as milliseconds of the boot clock (field 22 of
// /proc/self/stat, in clock ticks since boot); now when it cannot be read.
int64_t ProcessStartBootMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line))
        return BootClockMs();
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return BootClockMs();
    // Fields after the command: the 3rd field of the line is the first one.
    size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field) {
        at = line.find(' ', at);
        if (at != std::string::npos)
            ++at;
    }
    if (at == std::string::npos)
        return BootClockMs();
    const long long ticks = std::strtoll(line.c_str() + at, nullptr, 10);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? int64_t(ticks) * 1000 / perSecond : BootClockMs();
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

CrashState* MakeCrashState()
{
    auto state = std::make_unique<CrashState>();
    const QString reports = FRXWrapper::CrashReportsFolder();
    QDir().mkpath(reports);
    QFile::setPermissions(reports, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ZylApplication* app = ZylApplication::Instance();
    QSettings* store = app ? app->UserSettings() : nullptr;
    if (store)
        store->sync();
    const QString program = QCoreApplication::applicationFilePath();
    const QString name = store ? store->applicationName() : QCoreApplication::applicationName();
    const QString version = app ? app->GetVersion() : QString();
    const int build = app ? app->GetBuildNumber() : 0;
    const QString locale = app ? app->GetLocaleStr() : QString();
    const int localeId = app ? app->GetLocaleID() : 0;
    const qint64 starts = store ? store->value(FrxKeys::SessionStartCount, qint64(0)).toLongLong() : 0;
    const qint64 closes = store ? store->value(FrxKeys::SessionCleanCloseCount, qint64(0)).toLongLong() : 0;

    state->senderPath =
        Utf8(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(FRXWrapper::SenderProgram));
    state->reportPath = Utf8(QStringLiteral("%1/pending-%2.txt").arg(reports).arg(QCoreApplication::applicationPid()));
    state->header = Utf8(QStringLiteral("Crash report\nProgram: %1\nName: %2\nVersion: %3 (build %4)\nPid: %5\n")
                             .arg(program, name, version)
                             .arg(build)
                             .arg(QCoreApplication::applicationPid()));
    state->startBootMs = ProcessStartBootMs();

    // The argument vector of the sender, one item per argument.
    const std::vector<std::pair<const char*, std::string>> items = {
        {"--report", state->reportPath},
        {"--reports-folder", Utf8(reports)},
        {"--log-folder", Utf8(FRXWrapper::LogPath())},
        {"--settings", store ? Utf8(store->fileName()) : std::string()},
        {"--name", Utf8(name)},
        {"--version", Utf8(version)},
        {"--build", std::to_string(build)},
        {"--locale", Utf8(locale)},
        {"--locale-id", std::to_string(localeId)},
        {"--session-start-count", std::to_string(starts)},
        {"--clean-close-count", std::to_string(closes)},
        {"--program", Utf8(program)},
        {"--pid", std::to_string(QCoreApplication::applicationPid())},
    };
    state->arguments.reserve(2 * items.size() + 1);
    state->arguments.push_back(state->senderPath);
    for (const auto& item : items) {
        state->arguments.push_back(item.first);
        state->arguments.push_back(item.second);
    }
    for (std::string& argument : state->arguments)
        state->argv.push_back(argument.data());
    for (const auto& [name, buffer] : {std::pair<const char*, char*>{"--cpu-ms", state->cpuMs},
                                       {"--session-ms", state->sessionMs},
                                       {"--signal", state->signal}}) {
        state->argv.push_back(const_cast<char*>(name));
        state->argv.push_back(buffer);
    }
    state->argv.push_back(nullptr);
    return state.release();
}

bool InstallHandlers()
{
    // The alternate stack of the installing thread, so that a stack overflow
    // there can still be reported.
    static std::vector<char> altStack(std::max<size_t>(SIGSTKSZ, 64 * 1024));
    stack_t stack{};
    stack.ss_sp = altStack.data();
    stack.ss_size = altStack.size();
    if (::sigaltstack(&stack, nullptr) != 0)
        ZYL_LOG_WARN(L"Crash reporting: no alternate signal stack (" << errno << L")");
    struct sigaction action {};
    action.sa_sigaction = &CrashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int sig : FatalSignals)
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace

void FRXWrapper::SetAndSuppressUnhandledExceptionFilter()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (Log::isDebuggerPresent()) {
            ZYL_LOG_INFO(L"Crash reporting: a debugger is attached, no crash handler installed");
            return;
        }
        g_state.store(MakeCrashState());
        // Loads the unwinder now: its first use allocates.
        void* frames[2];
        ::backtrace(frames, 2);
        if (!InstallHandlers()) {
            ZYL_LOG_ERROR(L"Crash reporting: the crash handler could not be installed");
            return;
        }
        g_installed = true;
    });
}

bool FRXWrapper::IsCrashHandlerInstalled()
{
    return g_installed;
}

void FRXWrapper::RefreshCrashState()
{
    // The handler's argument vector names the log folder: a new one replaces
    // the prepared state as a whole (the old one stays, unused, since a
    // handler may be reading it).
    if (g_installed)
        g_state.store(MakeCrashState());
}

QString FRXWrapper::CrashReportsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           QLatin1String(FrxKeys::SenderOrganization) + QLatin1Char('/') + QLatin1String(FrxKeys::SenderApplication) +
           QStringLiteral("/Reports");
}

QStringList FRXWrapper::UnseenCrashReports()
{
    QDir root(CrashReportsFolder());
    QStringList unseen;
    const QFileInfoList folders =
        root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::Reversed);
    for (const QFileInfo& folder : folders) {
        const QDir dir(folder.absoluteFilePath());
        if (dir.exists(QLatin1String(RunDetailsFile)) && !dir.exists(QLatin1String(SeenMarker)))
            unseen << folder.absoluteFilePath();
    }
    return unseen;
}

void FRXWrapper::MarkCrashReportSeen(const QString& reportFolder)
{
    QFile marker(QDir(reportFolder).absoluteFilePath(QLatin1String(SeenMarker)));
    if (!marker.open(QIODevice::WriteOnly))
        ZYL_LOG_WARN(L"Crash reporting: cannot mark " << reportFolder.toStdWString() << L" as seen");
}

QStringList FRXWrapper::ReportUnseenCrashes()
{
    const QStringList unseen = UnseenCrashReports();
    for (const QString& folder : unseen) {
        QFile marker(QDir(folder).absoluteFilePath(QLatin1String(ReportedMarker)));
        if (marker.exists())
            continue;
        CrashReport report;
        if (!ReadCrashReport(folder, report))
            continue;
        UFPLogger::OnCrash(UFPWaypoint(QString::fromLatin1(CrashWaypoint).toStdWString()), unsigned(report.crashCount),
                           report.uptime, report.calUptime);
        marker.open(QIODevice::WriteOnly);
    }
    return unseen;
}

bool FRXWrapper::ReadCrashReport(const QString& reportFolder, CrashReport& out)
{
    const QDir dir(reportFolder);
    if (!dir.exists(QLatin1String(RunDetailsFile)))
        return false;
    QSettings run(dir.absoluteFilePath(QLatin1String(RunDetailsFile)), QSettings::IniFormat);
    run.beginGroup(QStringLiteral("Run"));
    out = CrashReport();
    out.folder = dir.absolutePath();
    out.time = run.value(QStringLiteral("Time")).toString();
    out.name = run.value(QStringLiteral("Name")).toString();
    out.version = run.value(QStringLiteral("Version")).toString();
    out.signal = run.value(QStringLiteral("Signal")).toInt();
    out.crashCount = run.value(QStringLiteral("CrashCount")).toInt();
    out.uptime = run.value(QStringLiteral("Uptime")).toLongLong();
    out.calUptime = run.value(QStringLiteral("CalUptime")).toLongLong();
    out.sessionLength = run.value(QStringLiteral("SessionLength")).toLongLong();
    out.arguments = run.value(QStringLiteral("Arguments")).toStringList();
    const QString report = run.value(QStringLiteral("Report")).toString();
    if (!report.isEmpty() && dir.exists(report))
        out.reportFile = dir.absoluteFilePath(report);
    const QString log = run.value(QStringLiteral("LogCopy")).toString();
    if (!log.isEmpty() && dir.exists(log))
        out.logCopy = dir.absoluteFilePath(log);
    return run.status() == QSettings::NoError;
}

} // namespace zyl
