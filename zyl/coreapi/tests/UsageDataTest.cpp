/*
 * Runs the usage-data recording against real files and checks what lands on disk. The fixture
 * redirects XDG_DATA_HOME to a scratch folder, a test gives or withholds consent through
 * UxlFacade, sends events through UFPLogger, then reads the JSON lines or the folder listing back.
 * Logger and facade are used through static calls, so their state outlives a test and the fixture
 * resets it on both sides. The order of start() and the consent matters: agreeing after start()
 * leaves the start itself unrecorded, which the exact line counts rely on.
 */
#include "CoreApiFixture.h"

#include "IDataProvider.h"
#include "UFPAttribute.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "UxlFacade.h"
#include "UxlRecords.h"

#include <cstdlib>
#include <sstream>

using namespace coreapitest;
using zyl::UFPLogger;
using zyl::UFPState;
using zyl::UFPWaypoint;

namespace {

// Points the user's data folder at a scratch folder for one test.
class UsageDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into m_old before setenv runs, since changing the environment may
        // invalidate the pointer getenv returned.
        const char* old = std::getenv("XDG_DATA_HOME");
        // A flag of its own, because an empty m_old cannot tell a variable that was unset from one
        // set to an empty text.
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("XDG_DATA_HOME", m_folder.path().c_str(), 1);
        UFPLogger::ResetDebuggerFlagForTesting();
        uxm::UxlFacade::SetConsentPrompt(nullptr);
    }
    void TearDown() override
    {
        // Shutting down can itself record an event (COMMON.SHUTDOWN), so it comes while
        // XDG_DATA_HOME still points at the scratch folder.
        UFPLogger::UnInitialize();
        // A test's prompt may capture its locals by reference; they are gone by now, so the prompt
        // must not stay installed.
        uxm::UxlFacade::SetConsentPrompt(nullptr);
        if (m_hadOld)
            setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // Tests depend on these arguments: "Plenvia" is also the folder name in record(), and
    // "machine-1" and 3 come back as run and runCount.
    void start() { UFPLogger::Initialize(L"Plenvia", nullptr, L"", L"machine-1", L"", 1033, 3, 10, 20); }
    // A missing file gives an empty vector, as the stream fails to open and the loop never runs.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::ifstream in(record());
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }
    fs::path record() const { return m_folder.fsPath() / "Plenvia" / "usage-data" / "usage-data.jsonl"; }
    // Lists folders as well as files, so comparing the whole set also catches a stray entry. The
    // set makes the result independent of the directory's iteration order.
    std::set<std::string> everything() const
    {
        std::set<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(m_folder.fsPath()))
            files.insert(fs::relative(e.path(), m_folder.fsPath()).string());
        return files;
    }
    // Seven calls make seven records, and AfterOptInEventsGoOnlyToTheLocalFile indexes them by
    // position (0 the waypoint, 6 the crash). Adding or reordering calls shifts those indexes.
    static void sendOneOfEach()
    {
        UFPWaypoint named(L"PVD.Test");
        UFPLogger::WaypointReached(named);
        UFPLogger::CommonFileInput(L"pvx", 123, UFPWaypoint(L""), false, -1, -1, -1, -1, -1, -1, -1, -1, L"", L"", L"");
        UFPLogger::CommonFileCreate(L"", L"b", named);
        UFPLogger::CommonCommandStart(L"Open", named, 7);
        UFPLogger::CommonCommandEnd(L"Open", named);
        UFPLogger::CommonCommandInvoked(L"Save", named, 8);
        UFPLogger::OnCrash(UFPWaypoint(L"COMMON.CRASH"), 11, 1, 2);
    }

    plenviatest::ScratchFolder m_folder{"coreapi-uxm"};
    bool m_hadOld = false;
    std::string m_old;
};

} // namespace

TEST_F(UsageDataTest, NothingIsWrittenBeforeTheUserAgreed)
{
    start();
    sendOneOfEach();
    EXPECT_FALSE(uxm::UxlFacade::IsUXMActive());
    EXPECT_TRUE(everything().empty());
    // Distinguishes a user who has not been asked yet from one who declined.
    EXPECT_FALSE(uxm::UxlFacade::HasAnswered());

    // Declining writes the answer only.
    uxm::UxlFacade::SetOptIn(false);
    sendOneOfEach();
    EXPECT_EQ((std::set<std::string>{"Plenvia", "Plenvia/usage-data", "Plenvia/usage-data/consent"}), everything());
}

TEST_F(UsageDataTest, AfterOptInEventsGoOnlyToTheLocalFile)
{
    start();
    uxm::UxlFacade::SetOptIn(true);
    ASSERT_TRUE(uxm::UxlFacade::IsUXMActive());
    sendOneOfEach();
    const std::vector<std::string> l = lines();
    // Fatal on mismatch, because the checks below index up to l[6].
    ASSERT_EQ(7u, l.size());
    EXPECT_NE(std::string::npos, l[0].find("\"event\":\"waypoint\""));
    EXPECT_NE(std::string::npos, l[0].find("\"name\":\"PVD.Test\""));
    // An unnamed waypoint reaches the client as none; empty texts as null.
    EXPECT_NE(std::string::npos, l[1].find("\"text1\":null,\"text2\":null,\"text3\":null,\"waypoint\":null"));
    EXPECT_NE(std::string::npos, l[1].find("\"fileType\":\"pvx\",\"size\":123,\"flag\":false,\"count1\":-1"));
    // CommonFileCreate hands its texts on unchanged.
    EXPECT_NE(std::string::npos, l[2].find("\"text1\":\"\",\"text2\":\"b\""));
    EXPECT_NE(std::string::npos, l[3].find("\"command\":\"Open\",\"id\":7"));
    EXPECT_NE(std::string::npos, l[6].find("\"event\":\"crash\",\"code\":11,\"value1\":1,\"value2\":2"));
    // The exact set also shows that no session file appears when consent comes after start().
    EXPECT_EQ((std::set<std::string>{"Plenvia", "Plenvia/usage-data", "Plenvia/usage-data/consent",
                                     "Plenvia/usage-data/usage-data.jsonl"}),
              everything());
    // The mask drops the set-id and sticky bits. Equality then demands full access for the owner
    // and none for group or others.
    EXPECT_EQ(fs::perms::owner_all,
              fs::status(m_folder.fsPath() / "Plenvia" / "usage-data").permissions() & fs::perms::all);

    // Withdrawing takes the record back and stops recording.
    uxm::UxlFacade::SetOptIn(false);
    EXPECT_FALSE(fs::exists(record()));
    sendOneOfEach();
    EXPECT_FALSE(fs::exists(record()));
}

TEST_F(UsageDataTest, StatesAndAttributesKeepTheirOrderAndTypes)
{
    start();
    uxm::UxlFacade::SetOptIn(true);
    UFPWaypoint waypoint(L"PVD.DataImported");
    auto state = std::make_shared<UFPState>(L"S", L"flag", true);
    state->addAttribute(L"count", 5);
    // The embedded quote checks the JSON escaping: x"y must be stored as x\"y.
    state->addAttribute(L"text", std::wstring(L"x\"y"));
    state->addAttribute(L"ratio", 0.5);
    waypoint.addState(state);
    waypoint.addState(std::make_shared<UFPState>(L"Dup", L"a", 1));
    waypoint.addState(std::make_shared<UFPState>(L"Dup", L"b", 2));
    // Only the first match goes: of S, Dup(a), Dup(b) there remain S and Dup(b), hence two states
    // with attribute b at index 1.
    waypoint.removeState(L"Dup");
    ASSERT_EQ(2u, waypoint.getStates().size());
    EXPECT_EQ(L"b", waypoint.getStates()[1]->getAttributes()[0]->name());
    waypoint.removeState(L"none");
    EXPECT_EQ(2u, waypoint.getStates().size());
    UFPLogger::WaypointReached(waypoint);
    const std::vector<std::string> l = lines();
    ASSERT_EQ(1u, l.size());
    // Matching the whole state as one piece checks the attribute order too, with the constructor's
    // flag ahead of the added ones.
    EXPECT_NE(std::string::npos,
              l[0].find("{\"name\":\"S\",\"attributes\":[{\"name\":\"flag\",\"bool\":true},{\"name\":\"count\","
                        "\"int\":5},{\"name\":\"text\",\"text\":\"x\\\"y\"},{\"name\":\"ratio\",\"double\":0.5}]}"))
        << l[0];
    EXPECT_NE(std::string::npos, l[0].find("{\"name\":\"Dup\",\"attributes\":[{\"name\":\"b\",\"int\":2}]}"));

    // A copy shares the states.
    UFPWaypoint copy = waypoint;
    // Compares shared pointers, so this is identity, not equal content.
    EXPECT_EQ(waypoint.getStates()[0], copy.getStates()[0]);
}

TEST_F(UsageDataTest, StartUpAsksOnceThroughThePromptAndRecordsTheRun)
{
    int asked = 0;
    // Has to be installed before start(), which is what asks. Returning 1 counts as agreement.
    uxm::UxlFacade::SetConsentPrompt([&](void*) {
        ++asked;
        return 1;
    });
    start();
    EXPECT_EQ(1, asked);
    EXPECT_TRUE(uxm::UxlFacade::IsUXMActive());
    UFPLogger::UnInitialize();
    // Agreed at the dialog: the session marker and the shut-down are kept.
    std::vector<std::string> l = lines();
    ASSERT_EQ(1u, l.size());
    EXPECT_NE(std::string::npos, l[0].find("\"name\":\"COMMON.SHUTDOWN\""));

    // The next start does not ask again and records the start.
    start();
    EXPECT_EQ(1, asked);
    l = lines();
    // The record grows across runs: index 0 is still the first run's shut-down. Exactly two lines
    // also means that the clean shut-down caused no previousRunNotClosed event.
    ASSERT_EQ(2u, l.size());
    EXPECT_NE(std::string::npos, l[1].find("\"name\":\"COMMON.STARTUP\""));
    EXPECT_NE(std::string::npos, l[1].find("\"run\":\"machine-1\",\"runCount\":3"));
    // On request it asks again.
    UFPLogger::ShowDialog(nullptr);
    EXPECT_EQ(2, asked);
}

TEST_F(UsageDataTest, ARunThatDidNotShutDownIsNoticed)
{
    // Agreeing before start() means the answer is already there when start() looks for an earlier
    // session.
    uxm::UxlFacade::SetOptIn(true);
    start();
    // No UnInitialize: the next start finds the session marker.
    uxm::UxlFacade::Uninitialize(nullptr); // the client only, as a crash would leave it
    // Written by hand so that the marker is there whatever the client's shut-down did with it.
    std::ofstream(m_folder.fsPath() / "Plenvia" / "usage-data" / "session") << "running\n";
    start();
    const std::vector<std::string> l = lines();
    ASSERT_FALSE(l.empty());
    EXPECT_NE(std::string::npos, l.back().find("\"event\":\"previousRunNotClosed\",\"application\":\"Plenvia\""));
}

TEST_F(UsageDataTest, FileConnectIsRecordedWithItsTypeAndSize)
{
    start();
    uxm::UxlFacade::SetOptIn(true);
    const fs::path file = m_folder.fsPath() / "Survey.PVX";
    // The temporary stream closes at the end of the statement, so all 77 bytes are on disk before
    // the size is taken. The upper-case extension must come back as "pvx".
    std::ofstream(file, std::ios::binary) << std::string(77, 'z');
    zyl::api::IDataProvider::LogFileConnect(W(file.string()).c_str(), UFPWaypoint(L""));
    const std::vector<std::string> l = lines();
    ASSERT_EQ(1u, l.size());
    EXPECT_NE(std::string::npos, l[0].find("\"fileType\":\"pvx\",\"size\":77,\"flag\":false")) << l[0];

    // Without an extension the type is recorded as an empty text, not null.
    const fs::path bare = m_folder.fsPath() / "README";
    std::ofstream(bare, std::ios::binary) << "abc";
    zyl::api::IDataProvider::LogFileConnect(W(bare.string()).c_str(), UFPWaypoint(L""));
    const std::vector<std::string> again = lines();
    ASSERT_EQ(2u, again.size());
    EXPECT_NE(std::string::npos, again[1].find("\"fileType\":\"\",\"size\":3,")) << again[1];
}
