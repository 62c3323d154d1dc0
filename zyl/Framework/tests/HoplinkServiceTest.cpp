/*
 * Runs the hub registration file and the link service in a real application object, against hub
 * folders built in a scratch folder for each test. Environment variables lead the program and its
 * peers to those folders, so the folders and registrations have to exist before makeApp starts the
 * application. A peer is a separate program: a test may leave it a reply file beforehand and reads
 * back what it heard from its log file. Hub traffic arrives through the event loop, so a test that
 * sends something processes events until the expected log lines or callback calls appear, and only
 * then checks them.
 */
#include "FrameworkTestApp.h"

#include "Hoplink/HoplinkHandler.h"
#include "Hoplink/HoplinkHandlerImpl.h"
#include "Hoplink/HubRegistrationFile.h"
#include "Hoplink/SendToMenu.h"

#include "LogCapture.h"
#include "RunProgram.h"
#include "ScratchFolder.h"
#include "TestPaths.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using fwtest::AppTest;

namespace {

// Binary mode keeps the carriage returns, which the byte comparison needs. A file that cannot be
// opened gives an empty string, so a missing file shows up as a failed comparison.
std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file that does not exist yet gives an empty list, so a waiting loop can poll a log before its
// peer has made it.
std::vector<std::string> HoplinkLines(const std::string& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Points one environment variable elsewhere for the object's life and puts
// the old value back.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        // Kept apart from the value, so that a variable that was not set before is removed again
        // and not left behind as an empty one.
        m_had = old != nullptr;
        // The text is copied before setenv runs, because changing the variable may invalidate the
        // pointer that getenv returned.
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object. String literals do.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

// The hub's folders of one test in a scratch folder: the data folder with
// the registrations, the sockets' folder and the peers' record folder.
class HubFolders {
public:
    // The environment members are set before this body runs. The run folder gets mode 0700, the
    // access the XDG base directory specification asks of the runtime directory.
    HubFolders()
    {
        std::filesystem::create_directories(registrations());
        ::mkdir((m_scratch.path() + "/run").c_str(), 0700);
        std::filesystem::create_directories(peers());
    }
    std::string data() const { return m_scratch.path() + "/data"; }
    // Ends in a slash, so a file name is appended directly; data() and peers() do not.
    std::string registrations() const { return data() + "/Velmora/Conflux/"; }
    std::string peers() const { return m_scratch.path() + "/peers"; }
    std::string peerLog(const std::string& name) const { return peers() + "/" + name + ".log"; }
    std::string file(const std::string& name) const { return m_scratch.file(name); }

    // Writes an active registration with the given name as both Name and StringVersion. The values
    // go into the XML as they are, so they must not hold quotes, ampersands or angle brackets.
    void writeRegistration(const std::string& file, const std::string& name, const std::string& executable,
                           const std::string& version) const
    {
        const std::string path = registrations() + file;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the mode is changed.
        std::ofstream(path, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CfxHubConfig SchemaVersion=\"1.0\">\r\n"
            << "  <Application\r\n    Name=\"" << name << "\"\r\n    StringVersion=\"" << name << "\"\r\n"
            << "    NumericVersion=\"" << version << "\"\r\n    ExecutablePath=\"" << executable << "\"\r\n"
            << "    Architecture=\"x86_64\"\r\n  />\r\n</CfxHubConfig>\r\n";
        ::chmod(path.c_str(), 0644);
    }
    // One message takes one line, so a message cannot hold a raw line break; a test that needs one
    // inside an attribute or text writes a character reference.
    void setPeerReply(const std::string& name, const std::vector<std::string>& messages) const
    {
        std::ofstream out(peers() + "/" + name + ".reply");
        for (const std::string& m : messages)
            out << m << "\n";
    }

private:
    // Has to stay declared before the environment members: their initial values are built from its
    // path. Members are destroyed in reverse order, so the variables are restored before the
    // scratch folder object goes.
    plenviatest::ScratchFolder m_scratch{"hoplink-service"};

public:
    // Nothing reads these three members; they work by existing as long as the fixture does.
    EnvironmentValue dataHome{"XDG_DATA_HOME", data()};
    EnvironmentValue runtime{"XDG_RUNTIME_DIR", m_scratch.path() + "/run"};
    EnvironmentValue peerRecords{"PEER_HOPLINK_DIR", peers()};
};

// The running program as the application reports it (needs the
// application object).
std::string Self()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

// The running program as the hub finds it, before any application object.
std::string Executable()
{
    char buffer[4096];
    // readlink adds no terminating null, so one would have to be written by hand; the string is
    // built from the returned length instead. A failure returns -1 and gives an empty string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// Update callbacks of the tests: each records its name and answers as set.
std::vector<std::string> g_calls;
// The callbacks are plain functions that receive nothing but the path, so what they record and
// what they answer has to be global. The constructor of HoplinkServiceTest resets it before each
// test.
std::wstring g_lastPath;
// An answer of true means the file was handled and ends the walk over the callbacks; false lets
// the walk go on to the next one.
bool g_answerA = false;
bool g_answerB = false;
bool CallbackA(const wchar_t* path)
{
    g_calls.push_back("A");
    g_lastPath = path;
    return g_answerA;
}
bool CallbackB(const wchar_t* path)
{
    g_calls.push_back("B");
    g_lastPath = path;
    return g_answerB;
}

// Collects the listed names and can end the listing early by returning false. A negative stopAfter
// means no limit. With stopAfter 1 the first name makes the size 1, and 1 < 1 is false, so the
// listing stops there. The name is stored before the test, so even 0 would record one.
class Names : public zyl::IEnumerate<const wchar_t*> {
public:
    explicit Names(int stopAfter = -1) : m_stopAfter(stopAfter) {}
    bool operator()(const wchar_t* const& name) override
    {
        names.push_back(QString::fromWCharArray(name));
        return m_stopAfter < 0 || int(names.size()) < m_stopAfter;
    }
    QStringList names;

private:
    int m_stopAfter;
};

} // namespace

// ---- The registration file ------------------------------------------------------

class HubRegistrationTest : public AppTest {
protected:
    // The file is named after the running executable, not after the application's display name.
    // completeBaseName drops only the last suffix, so a program "a.b.c" would give "a.b". Needs
    // the application object because of Self().
    std::string disabledFile() const
    {
        return folders.registrations() + QFileInfo(QString::fromStdString(Self())).completeBaseName().toStdString() +
               ".cfxcfg.do_not_use";
    }
    std::string activeFile() const
    {
        return folders.registrations() + QFileInfo(QString::fromStdString(Self())).completeBaseName().toStdString() +
               ".cfxcfg";
    }
    HubFolders folders;
};

TEST_F(HubRegistrationTest, WritesTheDisabledFileByteForByte)
{
    auto application = makeApp(true, false);
    // Only the vendor folder goes and the data folder stays: the call may build the missing levels
    // below it. WithoutTheDataFolderNothingIsCreated covers the case where the data folder itself
    // is missing.
    std::filesystem::remove_all(folders.data() + "/Velmora");
    zyl::writeHubRegistrationFile();
    const std::string golden = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<CfxHubConfig SchemaVersion=\"1.0\">\r\n"
                               "  <Application\r\n"
                               "    Name=\"Plenvia\"\r\n"
                               "    StringVersion=\"Plenvia Test\"\r\n"
                               "    NumericVersion=\"2026.0.9\"\r\n"
                               "    ExecutablePath=\"" +
                               Self() +
                               "\"\r\n"
                               "    Architecture=\"x86_64\"\r\n"
                               "  />\r\n"
                               "</CfxHubConfig>\r\n";
    EXPECT_EQ(ReadAll(disabledFile()), golden) << "the missing hub folder was made with its parents";
    EXPECT_FALSE(std::filesystem::exists(activeFile())) << "the active file is never written";
    // xmllint exits with 0 only for well-formed XML, which the byte comparison alone would not
    // prove for the inserted program path.
    EXPECT_EQ(plenviatest::RunProgram({"xmllint", "--noout", disabledFile()}), 0);
    // A default-constructed directory_iterator is the end iterator, so the distance is the number
    // of entries.
    const auto entries = std::distance(std::filesystem::directory_iterator(folders.registrations()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "no temporary file is left";
}

TEST_F(HubRegistrationTest, AnExistingActiveOrDisabledFileIsLeftAlone)
{
    auto application = makeApp(true, false);
    // Each round clears both names and puts back one, so either file on its own has to be enough
    // to stop the write.
    for (const std::string& existing : {activeFile(), disabledFile()}) {
        std::filesystem::remove(activeFile());
        std::filesystem::remove(disabledFile());
        std::ofstream(existing) << "outdated";
        zyl::writeHubRegistrationFile();
        EXPECT_EQ(ReadAll(existing), "outdated") << existing;
        // The two booleans add up to the number of files present; 1 means that the call did not
        // add the other one.
        EXPECT_EQ(std::filesystem::exists(activeFile()) + std::filesystem::exists(disabledFile()), 1) << existing;
    }
}

TEST_F(HubRegistrationTest, WithoutTheDataFolderNothingIsCreated)
{
    auto application = makeApp(true, false);
    std::filesystem::remove_all(folders.data());
    zyl::writeHubRegistrationFile();
    EXPECT_FALSE(std::filesystem::exists(folders.data()));
}

// SIGXFSZ ends a process by default when it writes past the limit. Ignored, it lets the write fail
// with an error that the code under test can handle.
TEST_F(HubRegistrationTest, AFailedWriteLeavesNoFile)
{
    auto application = makeApp(true, false);
    // A file-size limit fails the write part-way whoever runs the test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The XML declaration with its line end takes 40 bytes and the root tag another 34, so 64
    // bytes end inside the second line. Only the soft limit is lowered; with the hard limit
    // untouched, an ordinary user may raise it again.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    zyl::writeHubRegistrationFile();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal are restored before the expectations, since both hold for the whole process
    // and would also affect a test report written to a file.
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(std::filesystem::exists(disabledFile())) << "a partial file would count as existing later";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.registrations()),
                            std::filesystem::directory_iterator()),
              0);
    // The next start writes it.
    zyl::writeHubRegistrationFile();
    EXPECT_TRUE(std::filesystem::exists(disabledFile()));

    // Root is not held back by the folder's mode bits, so the read-only case can only be tested as
    // another user.
    if (::geteuid() != 0) {
        // The file written just above would count as existing, and the call would then leave the
        // folder alone for the wrong reason.
        std::filesystem::remove(disabledFile());
        ::chmod(folders.registrations().c_str(), 0500);
        zyl::writeHubRegistrationFile();
        ::chmod(folders.registrations().c_str(), 0700);
        EXPECT_FALSE(std::filesystem::exists(disabledFile()));
    }
}

// ---- The link service -------------------------------------------------------------

class HoplinkServiceTest : public AppTest {
protected:
    // The installed creator and the callback record are process-wide and outlive a test, so each
    // test starts by clearing them.
    HoplinkServiceTest()
    {
        zyl::HoplinkHandler::SetCreator(nullptr);
        g_calls.clear();
        g_lastPath.clear();
        g_answerA = g_answerB = false;
    }
    // This program registered as "Plenvia" 2026.x, and the peers.
    void registerAll()
    {
        // The tests call this before makeApp, when there is no application object to ask, hence
        // Executable() and not Self(). The path is what ties this running program to the name
        // "Plenvia".
        folders.writeRegistration("Plenvia.cfxcfg", "Plenvia", Executable(), "2026.0.9.0");
        folders.writeRegistration("Korvend.cfxcfg", "Korvend", plenvia_test::Program("conflux_peer"), "2026.1.0.0");
        // The same peer name under another major version. It must neither add a second Korvend to
        // the listing nor receive what is sent to Korvend.
        folders.writeRegistration("KorvendOld.cfxcfg", "Korvend", "/bin/true", "2025.1.0.0");
        // A copy of the same peer program, so that the two peers are registered with different
        // executable paths.
        const std::string lumeris = folders.file("lumeris-peer");
        std::filesystem::copy_file(plenvia_test::Program("conflux_peer"), lumeris);
        ::chmod(lumeris.c_str(), 0755);
        folders.writeRegistration("Lumeris.cfxcfg", "Lumeris", lumeris, "2026.0.0.1");
    }
    HubFolders folders;
};

TEST_F(HoplinkServiceTest, NoServiceWhenTheHubDoesNotKnowThisApplication)
{
    // The registration folder starts empty, so start-up writes the disabled file. That file does
    // not make the program known to the hub, and the handler stays null.
    auto application = makeApp(true, true);
    EXPECT_EQ(application->getHoplinkHandler(), nullptr);
    EXPECT_FALSE(HoplinkLines(folders.registrations() +
                              QFileInfo(QString::fromStdString(Self())).completeBaseName().toStdString() +
                              ".cfxcfg.do_not_use")
                     .empty())
        << "the registration file is written before the hub is asked";

    QMenu sendTo;
    sendTo.setObjectName(QStringLiteral("menu_File_SendTo"));
    // A null handler is a normal argument here: the menu ends up empty and disabled.
    zyl::FillSendToMenu(&sendTo, application->getHoplinkHandler());
    EXPECT_FALSE(sendTo.isEnabled());
    EXPECT_TRUE(sendTo.actions().isEmpty());
}

TEST_F(HoplinkServiceTest, ListsEachPeerOfTheMajorVersionButNotItself)
{
    registerAll();
    auto application = makeApp(true, true);
    zyl::HoplinkHandler* link = application->getHoplinkHandler();
    ASSERT_NE(link, nullptr);
    Names all;
    link->listApplications(&all);
    // Four registrations leave two names: Plenvia is this program itself, and KorvendOld belongs
    // to 2025.
    EXPECT_EQ(all.names, (QStringList{"Korvend", "Lumeris"}));
    Names first(1);
    link->listApplications(&first);
    EXPECT_EQ(first.names.size(), 1);
    EXPECT_TRUE(link->isApplicationAvailable(L"Lumeris"));
    // Peer names are compared with their case, and the program's own name does not count as
    // available.
    EXPECT_FALSE(link->isApplicationAvailable(L"lumeris"));
    EXPECT_FALSE(link->isApplicationAvailable(L"Plenvia"));

    QMenu sendTo;
    zyl::FillSendToMenu(&sendTo, link);
    EXPECT_TRUE(sendTo.isEnabled());
    ASSERT_EQ(sendTo.actions().size(), 2);
    QMenu* korvend = sendTo.actions()[0]->menu();
    ASSERT_NE(korvend, nullptr);
    EXPECT_EQ(korvend->title(), QStringLiteral("Korvend"));
    ASSERT_EQ(korvend->actions().size(), 2);
    EXPECT_EQ(korvend->actions()[0]->text(), QStringLiteral("Selection"));
    EXPECT_EQ(korvend->actions()[0]->objectName(), QStringLiteral("Action.File.SendTo.Selection"));
    EXPECT_EQ(korvend->actions()[1]->text(), QStringLiteral("Region..."));
    EXPECT_EQ(korvend->actions()[1]->objectName(), QStringLiteral("Action.File.SendTo.Region"));
    // The action's data holds the peer's name, which its object name does not.
    EXPECT_EQ(korvend->actions()[1]->data().toString(), QStringLiteral("Korvend"));
    // Without an active document the actions do nothing.
    korvend->actions()[0]->trigger();
    // Gives a queued send the chance to run, so that the missing peer log really shows that
    // nothing was sent.
    QCoreApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(folders.peerLog("Korvend")));

    // Filled again, the submenu holds the peers once.
    zyl::FillSendToMenu(&sendTo, link);
    EXPECT_EQ(sendTo.actions().size(), 2);
    zyl::FillSendToMenu(&sendTo, nullptr);
    EXPECT_FALSE(sendTo.isEnabled());
    EXPECT_TRUE(sendTo.actions().isEmpty());
}

TEST_F(HoplinkServiceTest, SendFileToKorvendSendsTheGenericMessageAndOthersGetNothing)
{
    registerAll();
    auto application = makeApp(true, true);
    zyl::HoplinkHandler* link = application->getHoplinkHandler();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->sendFile(L"Orlith", L"/m/a.ybx", true)) << "no message carries a file to that peer";
    EXPECT_FALSE(link->sendFile(L"Nobody", L"/m/a.ybx", true));

    // Raise and send alternate, so the log also proves that the order is kept: event, message,
    // event, message. The last argument of sendFile chooses the scene, true giving "New" and false
    // "Current".
    EXPECT_TRUE(link->raiseApplication(L"Korvend"));
    EXPECT_TRUE(link->sendFile(L"Korvend", L"/m/first.ybx", true));
    EXPECT_TRUE(link->raiseApplication(L"Korvend"));
    EXPECT_TRUE(link->sendFile(L"Korvend", L"/m/sec\u00f6nd.ybx", false));
    // The hub's notifications reach the service through the application's
    // dispatch event.
    ASSERT_TRUE(
        fwtest::ProcessEventsUntil([&] { return HoplinkLines(folders.peerLog("Korvend")).size() >= 4; }, 20000));
    // The wait ends at four lines or more, so a surplus line fails the exact count below and not
    // the wait.
    const std::vector<std::string> seen = HoplinkLines(folders.peerLog("Korvend"));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "event 0");
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The whole element is compared as text, so attribute names and their order count too.
    EXPECT_EQ(seen[1], "message " + declaration +
                           "<HoplinkDCCSend Version=\"1.0\" TargetScene=\"New\" YbxFilePath=\"/m/first.ybx\" "
                           "ObjectAction=\"Add\" DCCSenePath=\"???\"/>");
    EXPECT_EQ(seen[2], "event 0");
    EXPECT_EQ(seen[3], "message " + declaration +
                           "<HoplinkDCCSend Version=\"1.0\" TargetScene=\"Current\" "
                           "YbxFilePath=\"/m/sec\xc3\xb6nd.ybx\" ObjectAction=\"Add\" DCCSenePath=\"???\"/>");
}

TEST_F(HoplinkServiceTest, AsTessorTheFileGoesInTheTessorMessage)
{
    // The same executable, now registered under another name: the name the hub finds for this
    // program decides which message carries the file. No raise is sent, so the message is the
    // peer's first log line.
    folders.writeRegistration("Tessor.cfxcfg", "Tessor", Executable(), "2026.0.9.0");
    folders.writeRegistration("Korvend.cfxcfg", "Korvend", plenvia_test::Program("conflux_peer"), "2026.1.0.0");
    auto application = makeApp(true, true);
    zyl::HoplinkHandler* link = application->getHoplinkHandler();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->sendFile(L"Korvend", L"/m/t.ybx", false));
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return !HoplinkLines(folders.peerLog("Korvend")).empty(); }, 20000));
    EXPECT_EQ(HoplinkLines(folders.peerLog("Korvend"))[0],
              "message <?xml version=\"1.0\" encoding=\"UTF-8\"?><HoplinkTessorSendToDCC Version=\"1.0\" "
              "TargetScene=\"Current\" YbxFilePath=\"/m/t.ybx\" ObjectAction=\"Add\" "
              "AspectsToUpdate=\"MeshesAndTextures\" TessorScenePath=\"???\"/>");
}

TEST_F(HoplinkServiceTest, UpdateCommandsReachTheCallbacksAndTheLogEscaped)
{
    registerAll();
    const std::string model = folders.file("back.ybx");
    // The file has to exist: a command that names a missing file reaches no callback, as the
    // Kinevo message below shows.
    std::ofstream(model) << "model";
    // The character references become line breaks and tabs once the XML is parsed. That is how
    // text that could fake a log line gets past the one-line reply format.
    folders.setPeerReply("Korvend",
                         {"!event 0",
                          "<HoplinkDCCSend Version=\"1.0\" TargetScene=\"Current\" YbxFilePath=\"" + model +
                              "\" ObjectAction=\"Update\" DCCSenePath=\"/peer/scene\"/>",
                          "<HoplinkKinevoSendToDCC Version=\"1.0\" YbxFilePath=\"/x&#10;INFO forged line&#9;\" "
                          "ObjectAction=\"Add\" KinevoScenePath=\"k\"/>",
                          "<Unknown Version=\"1.0\">text&#13;&#10;ERROR forged</Unknown>"});
    auto application = makeApp(true, true);
    zyl::ZylMainWindow* window = application->CreateMainWindow();
    ASSERT_NE(window, nullptr);
    // Hidden first, so that a visible window at the end can only come from the peer's request.
    window->hide();
    zyl::HoplinkHandler* link = application->getHoplinkHandler();
    ASSERT_NE(link, nullptr);
    link->addUpdateCallback(&CallbackA);
    link->addUpdateCallback(&CallbackB);
    // Adding the same function twice makes two entries, so the removal below still leaves one.
    link->addUpdateCallback(&CallbackA);
    link->removeUpdateCallback(&CallbackA); // one entry of two
    link->removeUpdateCallback(nullptr);    // not there: nothing changes

    zyltest::LogCapture log(zyl::LogLevel::Info);
    EXPECT_TRUE(link->sendFile(L"Korvend", L"/m/out.ybx", true));
    ASSERT_TRUE(fwtest::ProcessEventsUntil(
        [&] {
            // Seven lines are the file message sent here plus a "Busy" and a "Ready" line for each
            // of three replies. The log text alone would not do, since the last state line may
            // reach the peer after it.
            return log.contains("could not decode command") && HoplinkLines(folders.peerLog("Korvend")).size() >= 7;
        },
        20000));

    EXPECT_TRUE(window->isVisible()) << "the peer's raise request shows the main window";
    EXPECT_TRUE(log.contains("Hoplink: connected to: Korvend"));
    // After the path come two numbers and the scene path. "Current" with "Update" gives 0 and 0
    // here; the Kinevo message, without a TargetScene and with "Add", gives 1 and 1 below.
    EXPECT_TRUE(log.contains("Hoplink: update model command received from: Korvend\n" + model + "\t0\t0\t/peer/scene"));
    // A, B, A less the first A leaves B, A: the last added runs first; it
    // declines, so B runs too.
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0], "A");
    EXPECT_EQ(g_calls[1], "B");
    EXPECT_EQ(g_calls.size(), 2u) << "the Kinevo command names no existing file: no callback";
    EXPECT_EQ(g_lastPath, QString::fromStdString(model).toStdWString());

    // Peer text in the log: control characters escaped, no line of its own.
    EXPECT_TRUE(
        log.contains("Hoplink: update model command received from: Korvend\n/x\\nINFO forged line\\t\t1\t1\tk"));
    EXPECT_TRUE(log.contains("\\nERROR forged"));
    for (const std::string& message : log.messages()) {
        EXPECT_EQ(message.find("\nINFO forged"), std::string::npos) << message;
        EXPECT_EQ(message.find("\nERROR forged"), std::string::npos) << message;
    }

    // The peer heard "Busy" and "Ready" around each of the three messages.
    const std::vector<std::string> seen = HoplinkLines(folders.peerLog("Korvend"));
    // Each comparison adds 0 or 1. The pairs are also expected for the command with the missing
    // file and for the one that could not be decoded, so a peer is not left waiting on "Busy".
    int busy = 0, ready = 0;
    for (const std::string& line : seen) {
        busy += line.find("State=\"Busy\"") != std::string::npos;
        ready += line.find("State=\"Ready\"") != std::string::npos;
    }
    EXPECT_EQ(busy, 3);
    EXPECT_EQ(ready, 3);
}

TEST_F(HoplinkServiceTest, ACallbackThatHandlesTheFileStopsTheWalk)
{
    registerAll();
    const std::string model = folders.file("back.ybx");
    std::ofstream(model) << "model";
    folders.setPeerReply("Korvend", {"<HoplinkDCCSend Version=\"1.0\" YbxFilePath=\"" + model + "\"/>"});
    auto application = makeApp(true, true);
    zyl::HoplinkHandler* link = application->getHoplinkHandler();
    ASSERT_NE(link, nullptr);
    link->addUpdateCallback(&CallbackA);
    link->addUpdateCallback(&CallbackB);
    // B was added last and is asked first; its true must keep A from being called.
    g_answerB = true;
    zyltest::LogCapture log(zyl::LogLevel::Info);
    EXPECT_TRUE(link->sendFile(L"Korvend", L"/m/out.ybx", true));
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return !g_calls.empty(); }, 20000));
    EXPECT_EQ(g_calls, std::vector<std::string>{"B"});
}

TEST(HoplinkServiceText, PeerTextIsEscapedAndBounded)
{
    using Impl = zyl::HoplinkHandler::Impl;
    // The limit is in bytes. In the fifth case byte 3 is the first half of a two-byte character,
    // so the cut falls back to 2 bytes; the note gives the full length of 5. The last case is
    // exactly 4 bytes long and stays whole. The third needs an explicit length of 11, because its
    // embedded null would otherwise end the string.
    struct Case {
        std::string in;
        size_t limit;
        std::string out;
    } cases[] = {
        {"plain /path/a.ybx", 100, "plain /path/a.ybx"},
        {"a\nb\rc\td", 100, "a\\nb\\rc\\td"},
        {std::string("nul\0x\x1b[31m\x7f", 11), 100, "nul\\x00x\\x1B[31m\\x7F"},
        {"abcdefgh", 4, "abcd...(8 bytes)"},
        {"ab\xc3\xb6z", 3, "ab...(5 bytes)"}, // never half a character
        {"\xc3\xb6\xc3\xb6", 4, "\xc3\xb6\xc3\xb6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Impl::escapedForLog(c.in, c.limit), c.out) << c.in;
    // Without a limit argument LoggedTextLimit applies, and the note of the full length comes on
    // top of it.
    EXPECT_EQ(Impl::escapedForLog(std::string(5000, 'x')).size(),
              Impl::LoggedTextLimit + std::string("...(5000 bytes)").size());
}
