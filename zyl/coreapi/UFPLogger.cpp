/*
 * Translates the program's usage events into calls on the uxm client. An event method first asks
 * Gate and only then has Convert build the client's waypoint, with its states and attributes, so a
 * dropped event costs no conversion. Initialize sets the debugger flag that Gate and the other
 * entry points read, so it has to run before the first event.
 */
#include "UFPLogger.h"

#include "UFPAttribute.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "UxlFacade.h"
#include "UxlRecords.h"

#include "File.h"
#include "Log.h"

namespace zyl {

namespace {

// Set by Initialize when a debugger was attached then: silent for the run.
int g_debugger = 0;

// The flag is tested first, so the client is not even asked when a debugger was found.
bool Gate()
{
    return g_debugger == 0 && uxm::UxlFacade::IsUXMActive();
}

// The pointer belongs to the given string and is valid only while that string lives unchanged.
const wchar_t* NullIfEmpty(const std::wstring& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// The client's waypoint for ours; null for an empty name or when the client
// refuses it. States and attributes that the client refuses are left out.
uxm::UxlWaypoint* Convert(const UFPWaypoint& waypoint)
{
    // A local copy keeps the characters alive for the c_str() pointer passed on below.
    const std::wstring name = waypoint.getName();
    if (name.empty())
        return nullptr;
    uxm::UxlWaypoint* client = uxm::UxlWaypoint::Create(name.c_str());
    if (!client)
        return nullptr;
    for (const auto& state : waypoint.getStates()) {
        if (!state)
            continue;
        const std::wstring stateName = state->getName();
        uxm::UxlState* clientState = uxm::UxlState::Create(stateName.c_str());
        if (!clientState)
            continue;
        // The state is filled before it is added to the waypoint. Null entries are skipped, and so
        // is an attribute for which the client returns null; a state may thus arrive with fewer
        // attributes or none.
        for (const auto& attribute : state->getAttributes()) {
            if (uxm::UxlAttribute* a = attribute ? attribute->createClientAttribute() : nullptr)
                clientState->AddAttribute(a);
        }
        client->AddState(clientState);
    }
    return client;
}

} // namespace

void UFPLogger::Initialize(const std::wstring& applicationName, void* parentWindow, const std::wstring& trailingText,
                           const std::wstring& runText, const std::wstring& languageFolder, int languageId,
                           int runCount, int64_t runValue1, int64_t runValue2)
{
    // This comes before any client call, so under a debugger the client is neither started nor
    // shown.
    g_debugger = Log::isDebuggerPresent() ? 1 : 0;
    if (g_debugger)
        return;
    uxm::UxlWaypoint* start = uxm::UxlWaypoint::Create(L"COMMON.STARTUP");
    // The client keeps its settings beside the program; paths stay in the
    // generic form with "/" here.
    const std::wstring appFolder = File::ApplicationFolder();
    const std::wstring configPath = File::ConcatPaths(appFolder, L"uxm/UxmConfig.xml");
    const std::wstring mapPath = File::ConcatPaths(appFolder, L"mapfile.mlm");
    uxm::UxlFacade::Initialize(start, configPath.c_str(), mapPath.c_str(), NullIfEmpty(runText), languageId, runCount,
                               runValue1, runValue2, 0, NullIfEmpty(trailingText));
    if (!languageFolder.empty()) {
        // For a language folder "de" this is the file UXMRes.qm in "de" below the application
        // folder. Without the file the language update is left out.
        const std::wstring resource = File::ConcatPaths(File::ConcatPaths(appFolder, languageFolder), L"UXMRes.qm");
        if (File::Exists(resource))
            uxm::UxlFacade::UpdateLanguage(languageId, resource.c_str());
    }
    uxm::UxlFacade::DisplayOptInDialog(parentWindow, true);
    // Asked after the dialog, since the user's answer can decide whether the client is active.
    if (uxm::UxlFacade::IsUXMActive())
        uxm::UxlFacade::CheckPrevCloseStatus(parentWindow, applicationName.c_str());
}

// Tests the debugger flag alone and not Gate: Initialize starts the client even for users who did
// not agree, so it has to be shut down for them too.
void UFPLogger::UnInitialize()
{
    if (g_debugger)
        return;
    uxm::UxlFacade::Uninitialize(uxm::UxlWaypoint::Create(L"COMMON.SHUTDOWN"));
}

// Does not require an active client, or users who once declined could not reach the dialog to
// change their choice.
void UFPLogger::ShowDialog(void* parentWindow)
{
    if (g_debugger)
        return;
    uxm::UxlFacade::DisplayOptInDialog(parentWindow, false);
}

void UFPLogger::WaypointReached(const UFPWaypoint& waypoint)
{
    if (Gate())
        uxm::UxlFacade::WaypointReached(Convert(waypoint));
}

void UFPLogger::CommonFileInput(const std::wstring& fileType, int64_t size, const UFPWaypoint& waypoint, bool flag,
                                int count1, int count2, int count3, int count4, int count5, int count6, int count7,
                                int count8, const std::wstring& text1, const std::wstring& text2,
                                const std::wstring& text3)
{
    // The client takes the waypoint last, while it is the third parameter here. Empty texts become
    // null, but an empty file type is passed as an empty string.
    if (!Gate())
        return;
    uxm::UxlFacade::CommonFileInput(fileType.c_str(), size, flag, count1, count2, count3, count4, count5, count6,
                                    count7, count8, NullIfEmpty(text1), NullIfEmpty(text2), NullIfEmpty(text3),
                                    Convert(waypoint));
}

void UFPLogger::CommonFileCreate(const std::wstring& text1, const std::wstring& text2, const UFPWaypoint& waypoint)
{
    // Unlike in CommonFileInput, empty texts are passed as empty strings and not as null.
    if (Gate())
        uxm::UxlFacade::CommonFileCreate(text1.c_str(), text2.c_str(), Convert(waypoint));
}

void UFPLogger::OnCrash(const UFPWaypoint& waypoint, unsigned int code, int64_t value1, int64_t value2)
{
    if (Gate())
        uxm::UxlFacade::OnCrash(Convert(waypoint), code, value1, value2);
}

void UFPLogger::CommonCommandInvoked(const std::wstring& command, const UFPWaypoint& waypoint, int64_t id)
{
    // The client expects the id before the waypoint, the reverse of this method's parameters;
    // CommonCommandStart does the same.
    if (Gate())
        uxm::UxlFacade::CommonCommandInvoked(command.c_str(), id, Convert(waypoint));
}

void UFPLogger::CommonCommandStart(const std::wstring& command, const UFPWaypoint& waypoint, int64_t id)
{
    if (Gate())
        uxm::UxlFacade::CommonCommandStart(command.c_str(), id, Convert(waypoint));
}

// Takes no id, so the command text must be the one given to CommonCommandStart if the two are to
// be matched.
void UFPLogger::CommonCommandEnd(const std::wstring& command, const UFPWaypoint& waypoint)
{
    if (Gate())
        uxm::UxlFacade::CommonCommandEnd(command.c_str(), Convert(waypoint));
}

// Clears just the flag; the client is left as it is, so events then depend on whether it is
// active.
void UFPLogger::ResetDebuggerFlagForTesting()
{
    g_debugger = 0;
}

} // namespace zyl
