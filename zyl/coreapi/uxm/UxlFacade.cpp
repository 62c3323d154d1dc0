/*
 * Records usage events as lines of JSON in a folder of the user's data directory, but only between
 * Initialize and Uninitialize and only while the stored consent is yes. The public methods share
 * one ClientState behind a mutex. An event method takes ownership of its waypoint, locks, checks
 * Active, and builds an Event whose write appends the finished line. Consent lives in a small
 * file: Initialize loads it, SetOptIn changes it and deletes the records on a no. A third file,
 * the session marker, lets CheckPrevCloseStatus tell whether the previous run reached
 * Uninitialize.
 */
#include "UxlFacade.h"

#include "UxlRecords.h"

#include "DateTime.h"
#include "StringConvert.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace uxm {

namespace {

// The lock guards the other members. It is not recursive, so a method that holds it must not call
// another one that takes it.
struct ClientState {
    std::mutex lock;
    bool initialized = false;
    // The answer as last read from or written to the consent file:
    // -1 none, 0 no, 1 yes.
    int consent = -1;
    int languageId = 0;
    UxlFacade::ConsentPrompt prompt;
};

ClientState& State()
{
    // Created at the first call, which the language makes thread-safe, so it does not depend on
    // the order in which globals are set up.
    static ClientState state;
    return state;
}

using WaypointPtr = std::unique_ptr<UxlWaypoint>;

// Read from the environment at each call. With XDG_DATA_HOME unset and HOME=/home/u the result
// lies under /home/u/.local/share. With neither set it is empty, which callers must check before
// they append a file name.
fs::path FolderPath()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg)
        return fs::path(xdg) / "Plenvia" / "usage-data";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return fs::path(home) / ".local" / "share" / "Plenvia" / "usage-data";
    return fs::path();
}

// The folder only the user can open; false when it cannot be made.
bool MakeFolder(const fs::path& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    // Its result is not used, because it is also false when the folder already exists;
    // is_directory below decides instead.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return false;
    // Replacing the mode removes access for group and others, also on a folder that was there
    // before.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return true;
}

int ReadConsent()
{
    const fs::path folder = FolderPath();
    if (folder.empty())
        return -1;
    std::ifstream in(folder / "consent");
    std::string answer;
    // Reads the first word and so drops the line break that SetOptIn writes. A missing or empty
    // file counts as no answer, as does any word other than yes and no.
    if (!(in >> answer))
        return -1;
    return answer == "yes" ? 1 : answer == "no" ? 0 : -1;
}

void AppendJsonText(std::string& out, const std::wstring& text)
{
    out += '"';
    for (char c : zyl::W2A_SLOW(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                // The escape takes six characters and the terminator, seven in all.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendJsonText(std::string& out, const wchar_t* text)
{
    // Keeps a null pointer apart from an empty text: null against "". The explicit wstring selects
    // the overload above; passing the pointer on would call this one again.
    if (text)
        AppendJsonText(out, std::wstring(text));
    else
        out += "null";
}

// to_chars ignores the locale, so a decimal comma can never get into the JSON. The 32 bytes are
// enough for a 64-bit integer (up to 20 characters) and for the shortest form of a double (up to
// 24).
template <typename T>
void AppendNumber(std::string& out, T value)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// Writes the tree of waypoint, states and attributes, for example
// {"name":"a","states":[{"name":"b","attributes":[{"name":"c","int":3}]}]}. Empty lists become [].
void AppendWaypoint(std::string& out, const UxlWaypoint* waypoint)
{
    if (!waypoint) {
        out += "null";
        return;
    }
    out += "{\"name\":";
    AppendJsonText(out, waypoint->name());
    out += ",\"states\":[";
    bool firstState = true;
    for (const auto& state : waypoint->states()) {
        out += firstState ? "" : ",";
        firstState = false;
        out += "{\"name\":";
        AppendJsonText(out, state->name());
        out += ",\"attributes\":[";
        bool firstAttribute = true;
        for (const auto& a : state->attributes()) {
            out += firstAttribute ? "" : ",";
            firstAttribute = false;
            out += "{\"name\":";
            AppendJsonText(out, a->name());
            // The key itself tells a reader the type of the value.
            switch (a->kind()) {
            case UxlAttribute::Bool:
                out += ",\"bool\":";
                out += a->boolValue() ? "true" : "false";
                break;
            case UxlAttribute::Int64:
                out += ",\"int\":";
                AppendNumber(out, a->intValue());
                break;
            case UxlAttribute::Double:
                out += ",\"double\":";
                // The first test fails for NaN, the second for infinity, as infinity minus itself
                // is NaN. JSON has no number for either, so null is written.
                if (a->doubleValue() == a->doubleValue() && a->doubleValue() - a->doubleValue() == 0.0)
                    AppendNumber(out, a->doubleValue());
                else
                    out += "null";
                break;
            case UxlAttribute::Text:
                out += ",\"text\":";
                AppendJsonText(out, a->textValue());
                break;
            }
            out += "}";
        }
        out += "]}";
    }
    out += "]}";
}

// One event line; the caller holds the lock and has checked the gate.
class Event {
public:
    // Leaves the JSON object open; the methods below add members with a leading comma, and write
    // closes it. The kind and the keys go in unescaped, so they must be plain literals.
    explicit Event(const char* kind)
    {
        m_line = "{\"time\":";
        AppendJsonText(m_line, zyl::DateTime::Now());
        m_line += ",\"event\":\"";
        m_line += kind;
        m_line += '"';
    }
    Event& text(const char* key, const wchar_t* value)
    {
        // The parameter hides the method of the same name, hence this->.
        this->key(key);
        AppendJsonText(m_line, value);
        return *this;
    }
    template <typename T>
    Event& number(const char* key, T value)
    {
        this->key(key);
        AppendNumber(m_line, value);
        return *this;
    }
    Event& flag(const char* key, bool value)
    {
        this->key(key);
        m_line += value ? "true" : "false";
        return *this;
    }
    Event& waypoint(const UxlWaypoint* w)
    {
        key("waypoint");
        AppendWaypoint(m_line, w);
        return *this;
    }
    // Must be the last call and be made once, since it closes the object. If the folder cannot be
    // made, the event is dropped silently.
    void write()
    {
        m_line += "}\n";
        const fs::path folder = FolderPath();
        if (!MakeFolder(folder))
            return;
        // Opened for appending at each event, so earlier lines stay and no file is held open
        // between events.
        std::ofstream out(folder / "usage-data.jsonl", std::ios::app | std::ios::binary);
        out << m_line;
    }

private:
    void key(const char* k)
    {
        m_line += ",\"";
        m_line += k;
        m_line += "\":";
    }
    std::string m_line;
};

// The one gate for recording. The caller must hold the lock, as both members can change in other
// threads.
bool Active(const ClientState& s)
{
    return s.initialized && s.consent == 1;
}

} // namespace

void UxlFacade::SetConsentPrompt(ConsentPrompt prompt)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().prompt = std::move(prompt);
}

void UxlFacade::Initialize(UxlWaypoint* startWaypoint, const wchar_t*, const wchar_t*, const wchar_t* runText,
                           int languageId, int runCount, int64_t runValue1, int64_t runValue2, int, const wchar_t*)
{
    // Taking ownership first frees the waypoint on every way out, also when nothing is recorded.
    WaypointPtr owned(startWaypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Set even without consent, so that a later SetOptIn(true) starts the recording within the
    // same run.
    s.initialized = true;
    s.languageId = languageId;
    s.consent = ReadConsent();
    if (!Active(s))
        return;
    Event("startup")
        .text("run", runText)
        .number("runCount", runCount)
        .number("runValue1", runValue1)
        .number("runValue2", runValue2)
        .waypoint(owned.get())
        .write();
}

void UxlFacade::Uninitialize(UxlWaypoint* shutdownWaypoint)
{
    WaypointPtr owned(shutdownWaypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Active(s)) {
        Event("shutdown").waypoint(owned.get()).write();
        // Marks a regular end: without the file, the next CheckPrevCloseStatus has nothing to
        // report.
        std::error_code ec;
        fs::remove(FolderPath() / "session", ec);
    }
    s.initialized = false;
}

void UxlFacade::UpdateLanguage(int languageId, const wchar_t*)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().languageId = languageId;
}

void UxlFacade::DisplayOptInDialog(void* parent, bool atStartup)
{
    ConsentPrompt prompt;
    {
        ClientState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // At startup the user is asked only if no answer is stored, and a stored no counts as one.
        // Called any other way, the prompt runs again.
        if (atStartup && ReadConsent() >= 0)
            return;
        // A copy, so the prompt can be called after the lock is released even if SetConsentPrompt
        // replaces it meanwhile.
        prompt = s.prompt;
    }
    if (!prompt)
        return;
    // The prompt runs unlocked: it may show a dialog with its own event loop.
    const int answer = prompt(parent);
    // Any other value means no decision: nothing is stored. SetOptIn takes the lock itself, so it
    // must not be held here.
    if (answer == 0 || answer == 1)
        SetOptIn(answer == 1);
}

void UxlFacade::SetOptIn(bool agreed)
{
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    const fs::path folder = FolderPath();
    // Without a folder the answer cannot be stored, and the consent in memory stays as it was.
    if (!MakeFolder(folder))
        return;
    {
        std::ofstream out(folder / "consent", std::ios::trunc | std::ios::binary);
        out << (agreed ? "yes\n" : "no\n");
        // If the file could not be opened, the remembered consent is not changed either.
        if (!out)
            return;
    }
    s.consent = agreed ? 1 : 0;
    if (!agreed) {
        // Withdrawing the agreement takes back what was recorded.
        std::error_code ec;
        fs::remove(folder / "usage-data.jsonl", ec);
        fs::remove(folder / "session", ec);
    }
}

// Looks at the file and not at the state in memory, so it also works before Initialize.
bool UxlFacade::HasAnswered()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return ReadConsent() >= 0;
}

bool UxlFacade::IsUXMActive()
{
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return Active(s);
}

// Needs to run after Initialize, since Active is false before that and nothing would happen.
void UxlFacade::CheckPrevCloseStatus(void*, const wchar_t* applicationName)
{
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!Active(s))
        return;
    const fs::path folder = FolderPath();
    std::error_code ec;
    // The check has to come before the marker is written below, or each run would report itself.
    // On a first run there is no marker and so no event.
    if (fs::exists(folder / "session", ec))
        Event("previousRunNotClosed").text("application", applicationName).write();
    if (MakeFolder(folder))
        std::ofstream(folder / "session", std::ios::trunc) << "running\n";
}

// The waypoint is deleted here even when nothing is recorded, so the caller must not use it
// afterwards. The event methods below do the same.
void UxlFacade::WaypointReached(UxlWaypoint* waypoint)
{
    WaypointPtr owned(waypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Active(s))
        Event("waypoint").waypoint(owned.get()).write();
}

void UxlFacade::CommonFileInput(const wchar_t* fileType, int64_t size, bool flag, int count1, int count2, int count3,
                                int count4, int count5, int count6, int count7, int count8, const wchar_t* text1,
                                const wchar_t* text2, const wchar_t* text3, UxlWaypoint* waypoint)
{
    WaypointPtr owned(waypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!Active(s))
        return;
    // A named object instead of one chain, because the loop below adds the counts to it.
    Event e("fileInput");
    e.text("fileType", fileType).number("size", size).flag("flag", flag);
    // Both arrays share the index, so the order here must match the names.
    const int counts[8] = {count1, count2, count3, count4, count5, count6, count7, count8};
    static const char* const names[8] = {"count1", "count2", "count3", "count4",
                                         "count5", "count6", "count7", "count8"};
    for (int i = 0; i < 8; ++i)
        e.number(names[i], counts[i]);
    e.text("text1", text1).text("text2", text2).text("text3", text3).waypoint(owned.get()).write();
}

void UxlFacade::CommonFileCreate(const wchar_t* text1, const wchar_t* text2, UxlWaypoint* waypoint)
{
    WaypointPtr owned(waypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Active(s))
        Event("fileCreate").text("text1", text1).text("text2", text2).waypoint(owned.get()).write();
}

// The session marker is left in place, so the next run reports this one as not closed unless
// Uninitialize still runs.
void UxlFacade::OnCrash(UxlWaypoint* waypoint, unsigned int code, int64_t value1, int64_t value2)
{
    WaypointPtr owned(waypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Active(s))
        Event("crash")
            .number("code", code)
            .number("value1", value1)
            .number("value2", value2)
            .waypoint(owned.get())
            .write();
}

void UxlFacade::CommonCommandInvoked(const wchar_t* command, int64_t id, UxlWaypoint* waypoint)
{
    WaypointPtr owned(waypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Active(s))
        Event("commandInvoked").text("command", command).number("id", id).waypoint(owned.get()).write();
}

void UxlFacade::CommonCommandStart(const wchar_t* command, int64_t id, UxlWaypoint* waypoint)
{
    WaypointPtr owned(waypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Active(s))
        Event("commandStart").text("command", command).number("id", id).waypoint(owned.get()).write();
}

// Carries no id, unlike the start event, so the two lines can be matched only by the command text
// and their order.
void UxlFacade::CommonCommandEnd(const wchar_t* command, UxlWaypoint* waypoint)
{
    WaypointPtr owned(waypoint);
    ClientState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (Active(s))
        Event("commandEnd").text("command", command).waypoint(owned.get()).write();
}

// Ends with a slash so that a file name can be appended directly, and is empty when the
// environment gives no folder. The folder is not created here.
std::wstring UxlFacade::DataFolder()
{
    const fs::path folder = FolderPath();
    return folder.empty() ? std::wstring() : zyl::A2W_SLOW(folder.string()) + L"/";
}

std::wstring UxlFacade::RecordFile()
{
    const std::wstring folder = DataFolder();
    // An empty folder is passed on as empty; otherwise the result would be a bare file name in the
    // current directory.
    return folder.empty() ? folder : folder + L"usage-data.jsonl";
}

} // namespace uxm
