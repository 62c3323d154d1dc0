#pragma once

#include "pvcoreapi_export.h"

#include <cstdint>
#include <functional>
#include <string>

namespace uxm {

class UxlWaypoint;

// The usage-data client: it keeps usage events in a local file of the
// user's data folder, and only after the user agreed. Nothing is ever sent
// anywhere: there is no network code in this client.
//
// Where it keeps things: $XDG_DATA_HOME (default ~/.local/share) +
// "/Plenvia/usage-data/": "consent" (the user's answer, "yes" or "no"),
// "usage-data.jsonl" (one JSON object per event), "session" (present while
// a run that recorded data is going on, to notice a run that did not end).
// Before the user agreed nothing but the answer itself is written; saying
// no deletes what was recorded.
//
// The opt-in question is asked through a prompt that the front end
// installs (the core library has no widgets); without one the question is
// not asked and the client stays inactive.
//
// All operations are static and thread-safe (one lock); every waypoint
// handed in becomes the client's and is deleted by it.
class PVCOREAPI_EXPORT UxlFacade {
public:
    UxlFacade() = delete;

    // 1 agreed, 0 declined, anything else: no answer (asked again later).
    using ConsentPrompt = std::function<int(void* parent)>;
    static void SetConsentPrompt(ConsentPrompt prompt);

    // The configuration and map paths, the mode and the trailing text are
    // accepted for the caller's sake; this client has no use for them.
    static void Initialize(UxlWaypoint* startWaypoint, const wchar_t* configPath, const wchar_t* mapPath,
                           const wchar_t* runText, int languageId, int runCount, int64_t runValue1, int64_t runValue2,
                           int mode, const wchar_t* trailingText);
    static void Uninitialize(UxlWaypoint* shutdownWaypoint);
    static void UpdateLanguage(int languageId, const wchar_t* resourcePath);
    // Asks the user through the installed prompt. At start-up only when the
    // user has not answered yet; on request always.
    static void DisplayOptInDialog(void* parent, bool atStartup);
    // Records the user's answer (what the opt-in dialog does).
    static void SetOptIn(bool agreed);
    // True when the user has given an answer, yes or no.
    static bool HasAnswered();
    // Initialised and the user agreed.
    static bool IsUXMActive();
    // Records that the previous run ended without shutting the client down.
    static void CheckPrevCloseStatus(void* parent, const wchar_t* applicationName);

    static void WaypointReached(UxlWaypoint* waypoint);
    static void CommonFileInput(const wchar_t* fileType, int64_t size, bool flag, int count1, int count2, int count3,
                                int count4, int count5, int count6, int count7, int count8, const wchar_t* text1,
                                const wchar_t* text2, const wchar_t* text3, UxlWaypoint* waypoint);
    static void CommonFileCreate(const wchar_t* text1, const wchar_t* text2, UxlWaypoint* waypoint);
    static void OnCrash(UxlWaypoint* waypoint, unsigned int code, int64_t value1, int64_t value2);
    static void CommonCommandInvoked(const wchar_t* command, int64_t id, UxlWaypoint* waypoint);
    static void CommonCommandStart(const wchar_t* command, int64_t id, UxlWaypoint* waypoint);
    static void CommonCommandEnd(const wchar_t* command, UxlWaypoint* waypoint);

    // The folder named above, with a trailing "/"; empty when neither
    // XDG_DATA_HOME nor HOME is set (then nothing is ever kept).
    static std::wstring DataFolder();
    static std::wstring RecordFile();
};

} // namespace uxm
