#pragma once

#include "pvcoreapi_export.h"

#include <cstdint>
#include <string>

namespace zyl {

class UFPWaypoint;

// Records how the program is used, through the local usage-data client
// (uxm::UxlFacade), for users who agreed to it. Static operations only.
//
// Every event is dropped when a debugger was attached at Initialize, or
// when the client is not active (not started, or the user has not agreed).
// Events never fail and report nothing. The debugger flag is written only
// by Initialize, on the GUI thread, before events are sent.
class PVCOREAPI_EXPORT UFPLogger {
public:
    UFPLogger() = delete;

    static void Initialize(const std::wstring& applicationName, void* parentWindow, const std::wstring& trailingText,
                           const std::wstring& runText, const std::wstring& languageFolder, int languageId,
                           int runCount, int64_t runValue1, int64_t runValue2);
    static void UnInitialize();
    // Asks the user again about usage data (on the user's request).
    static void ShowDialog(void* parentWindow);

    static void WaypointReached(const UFPWaypoint& waypoint);
    static void CommonFileInput(const std::wstring& fileType, int64_t size, const UFPWaypoint& waypoint, bool flag,
                                int count1, int count2, int count3, int count4, int count5, int count6, int count7,
                                int count8, const std::wstring& text1, const std::wstring& text2,
                                const std::wstring& text3);
    static void CommonFileCreate(const std::wstring& text1, const std::wstring& text2, const UFPWaypoint& waypoint);
    static void OnCrash(const UFPWaypoint& waypoint, unsigned int code, int64_t value1, int64_t value2);
    static void CommonCommandInvoked(const std::wstring& command, const UFPWaypoint& waypoint, int64_t id);
    static void CommonCommandStart(const std::wstring& command, const UFPWaypoint& waypoint, int64_t id);
    static void CommonCommandEnd(const std::wstring& command, const UFPWaypoint& waypoint);

    // For tests: forget the debugger flag of the last Initialize.
    static void ResetDebuggerFlagForTesting();
};

} // namespace zyl
