#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace zyl {

// Crash reporting: the session counters kept across runs in the
// application's user store (ZylApplication::UserSettings, keys of
// FrxKeys). Every start adds one to "FRX/SessionStartCount", every clean
// shut-down one to "FRX/SessionCleanCloseCount"; crash reports add to the
// crash count and the two running-time counters. Nothing is read or written
// while the application has no user store.
//
// Crash reports: SetAndSuppressUnhandledExceptionFilter installs a handler
// of the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) on an
// alternate stack. Everything the handler needs (paths, the sender's
// argument vector, the product details) is prepared beforehand; the handler
// itself makes only async-signal-safe calls: it writes a text report
// (signal, backtrace, memory map), starts the crash sender
// (plenvia-crashsender, beside the program) with fork and execv, waits for
// it, and lets the signal end the process. Only the first crash of a process
// is reported; a second crashing thread waits until the process ends. The
// sender stores the report, a copy of the newest log file and the run
// details in a folder of its own (CrashReportsFolder) and counts the crash
// ("FRX/CrashCount", "FRX/Uptime", "FRX/CalUptime"; both running times in
// milliseconds). The usage-data report of a crash and the user's notice
// come at the next start (ReportUnseenCrashes, CrashReportDialog): no Qt,
// settings, file copy or logging work runs inside the signal handler.
//
// Static operations, called on the GUI thread during start-up and
// shut-down.
class PVFRAMEWORK_EXPORT FRXWrapper {
public:
    FRXWrapper() = delete;

    // Counts a session start.
    static void Initialize();
    // Counts a clean close.
    static void Uninitialize();
    // The folder of the log files that go with a crash report.
    static void SetLogPath(const QString& folder);
    static QString LogPath();
    // The crash count and the two running-time counters of the user store
    // (0 when absent; left as they are when there is no user store), and
    // the machine identifier of the crash sender's own store (empty when
    // absent).
    static void GetSessionData(int& crashCount, int64_t& uptime, int64_t& calUptime, std::wstring& machineId);

    // Installs the crash handler, once per process (later calls do nothing),
    // unless a debugger is attached. Call once the application is up (its
    // name, version, locale and user store are read here).
    static void SetAndSuppressUnhandledExceptionFilter();
    static bool IsCrashHandlerInstalled();

    // The folder below $XDG_DATA_HOME in which the crash sender makes one
    // folder per report.
    static QString CrashReportsFolder();
    // Report folders that no start has shown to the user yet, newest first.
    static QStringList UnseenCrashReports();
    static void MarkCrashReportSeen(const QString& reportFolder);
    // Reports each crash not yet reported to the usage-data logger (the
    // waypoint "COMMON.CRASH" with its crash count and running times), once;
    // returns UnseenCrashReports(). Called by the application at start-up.
    static QStringList ReportUnseenCrashes();

    // The run details of a report folder, as the crash sender stored them.
    struct CrashReport {
        QString folder;
        QString time; // ISO 8601, UTC
        QString name;
        QString version;
        int signal = 0;
        int crashCount = 0;
        int64_t uptime = 0;
        int64_t calUptime = 0;
        int64_t sessionLength = 0; // seconds
        QString reportFile;        // absolute path, empty when missing
        QString logCopy;           // absolute path, empty when none
        QStringList arguments;     // the sender's argument vector
    };
    static bool ReadCrashReport(const QString& reportFolder, CrashReport& out);

    // The file name of the crash sender in the program's folder.
    static constexpr char SenderProgram[] = "plenvia-crashsender";

private:
    // Prepares the handler's state again when it is installed (the log
    // folder is part of it).
    static void RefreshCrashState();
};

} // namespace zyl
