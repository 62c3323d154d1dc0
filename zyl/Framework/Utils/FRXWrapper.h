#pragma once

#include "pvframework_export.h"

#include <QString>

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
};

} // namespace zyl
