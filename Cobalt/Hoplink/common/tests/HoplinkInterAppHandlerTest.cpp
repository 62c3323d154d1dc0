#include "Hoplink/common/HoplinkBusyStateMessage.h"
#include "Hoplink/common/HoplinkInterAppHandler.h"
#include "Hoplink/dcc/HoplinkDCCToDCCMessage.h"

#include "Hoplink/common/tests/HoplinkTestSupport.h"

#include "ScratchFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Conflux;
using hoplinktest::TraceFile;

namespace {

std::string self() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::vector<std::string> lines(const std::string& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The hub's folders of one test: registrations, sockets and the peers'
// record folder, all in a scratch folder; this test program is registered
// as "HoplinkTests", version 2012.1.0.0, 64-bit.
class LinkFolders {
public:
  LinkFolders() {
    std::filesystem::create_directories(registrations());
    ::mkdir(runtime().c_str(), 0700);
    std::filesystem::create_directories(peerFolder());
    setenv("XDG_DATA_HOME", (m_scratch.path() + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime().c_str(), 1);
    setenv("PEER_HOPLINK_DIR", peerFolder().c_str(), 1);
    writeRegistration("HoplinkTests.cfxcfg", "HoplinkTests", self(), "2012.1.0.0");
  }
  ~LinkFolders() {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("PEER_HOPLINK_DIR");
  }

  std::string registrations() const { return m_scratch.path() + "/data/Velmora/Conflux/"; }
  std::string runtime() const { return m_scratch.path() + "/run"; }
  std::string peerFolder() const { return m_scratch.path() + "/peers"; }
  std::string peerLog(const std::string& name) const { return peerFolder() + "/" + name + ".log"; }
  void setPeerReply(const std::string& name, const std::vector<std::string>& messages) const {
    std::ofstream out(peerFolder() + "/" + name + ".reply");
    for (const std::string& m : messages) out << m << "\n";
  }

  void writeRegistration(const std::string& file, const std::string& name, const std::string& executable,
                         const std::string& version, const std::string& architecture = "x86_64") const {
    const std::string path = registrations() + file;
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CfxHubConfig SchemaVersion=\"1.0\">\r\n  <Application\r\n"
        << "    Name=\"" << name << "\"\r\n    StringVersion=\"" << name << "\"\r\n"
        << "    NumericVersion=\"" << version << "\"\r\n    ExecutablePath=\"" << executable << "\"\r\n"
        << "    Architecture=\"" << architecture << "\"\r\n  />\r\n</CfxHubConfig>\r\n";
    ::chmod(path.c_str(), 0644);
  }
  void removeRegistration(const std::string& file) const { std::filesystem::remove(registrations() + file); }

  // A copy of an executable under another path (the hub tells registrations
  // apart by their executables).
  std::string copyProgram(const std::string& from, const std::string& name) const {
    const std::string to = m_scratch.path() + "/" + name;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    ::chmod(to.c_str(), 0755);
    return to;
  }

private:
  plenviatest::ScratchFolder m_scratch{"hoplink-link"};
};

// A host of the handler that records what the hooks hear.
class TestHandler : public HoplinkInterAppHandler {
public:
  TestHandler() { attachHost(); }
  ~TestHandler() override { detachHost(); }

  using HoplinkInterAppHandler::getMatchingRemoteAppInfo;
  int64_t currentPeerProcess() const { return currentLink().remoteAppProcessId(); }

  // Waits for the hub's notifications and dispatches until done() holds.
  bool pumpUntil(const std::function<bool()>& done, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_waiting; });
        m_waiting = false;
      }
      dispatch();
    }
    return true;
  }

  std::vector<std::string> received;
  std::vector<bool> busyWhileHandling;
  std::vector<bool> remoteBusyAtChange;
  int raises = 0;
  bool throwOnMessage = false;

protected:
  void messageReceived(XmlDocument& document) override {
    received.push_back(document.toString(0));
    busyWhileHandling.push_back(isBusy());
    if (throwOnMessage) throw std::runtime_error("the host failed");
  }
  void linkStatusChanged() override { remoteBusyAtChange.push_back(isRemoteAppBusy()); }
  void dispatchNeeded() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting = true;
    m_wake.notify_all();
  }
  void raiseWindowRequested() override { ++raises; }

private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_waiting = false;
};

void sendFileMessage(TestHandler& handler, const char* peer, const char* file, bool expected = true) {
  XmlDocument document;
  ASSERT_TRUE(document.create());
  HoplinkDCCToDCCMessage::encode(document, 1, file, 1, "???");
  EXPECT_EQ(handler.sendMessage(document, peer), expected);
}

bool hasLineWith(const std::vector<std::string>& all, const std::string& piece) {
  for (const std::string& l : all)
    if (l.find(piece) != std::string::npos) return true;
  return false;
}

} // namespace

TEST(HoplinkInterAppHandler, ThePeerIsChosenByMajorVersionArchitectureAndHighestVersion) {
  LinkFolders folders;
  std::vector<std::string> programs;
  for (int i = 0; i < 4; ++i) programs.push_back(folders.copyProgram("/bin/true", "app" + std::to_string(i)));
  const std::string missing = folders.registrations() + "not-there";

  struct Registration {
    const char* file;
    const char* name;
    int program; // -1: an executable that is not installed
    const char* version;
    const char* architecture;
  };
  struct Case {
    const char* what;
    std::vector<Registration> registrations;
    int chosen; // index of the program, -1 for none
    const char* trace;
  } cases[] = {
      {"same architecture wins over a higher other one",
       {{"a.cfxcfg", "Korvend", 0, "2012.1.0.0", "x86_64"},
        {"b.cfxcfg", "Korvend", 1, "2012.3.0.0", "x86_64"},
        {"c.cfxcfg", "Korvend", 2, "2012.9.0.0", "x86"}},
       1,
       "sameArchitectureApps.size(): 2"},
      {"equal versions: the first in directory order",
       {{"a.cfxcfg", "Korvend", 2, "2012.2.0.0", "x86_64"}, {"b.cfxcfg", "Korvend", 3, "2012.2.0.0", "x86_64"}},
       2,
       "Found a candidate:"},
      {"another major version is never chosen",
       {{"a.cfxcfg", "Korvend", 0, "2013.1.0.0", "x86_64"}},
       -1,
       "Wrong major version: 2013"},
      {"the other architecture when there is nothing else",
       {{"a.cfxcfg", "Korvend", 3, "2012.0.0.1", "x86"}},
       3,
       "Architecture: 32-bits"},
      {"not installed", {{"a.cfxcfg", "Korvend", -1, "2012.1.0.0", "x86_64"}}, -1, "Not installed."},
      {"names compare exactly", {{"a.cfxcfg", "korvend", 0, "2012.1.0.0", "x86_64"}}, -1, "remoteAppName: Korvend"},
  };

  TestHandler handler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"a.cfxcfg", "b.cfxcfg", "c.cfxcfg"}) folders.removeRegistration(f);
    for (const Registration& r : c.registrations)
      folders.writeRegistration(r.file, r.name, r.program < 0 ? missing : programs[static_cast<size_t>(r.program)],
                                r.version, r.architecture);
    TraceFile trace("CfxHoplinkInterAppHandler");
    const AppInfo info = handler.getMatchingRemoteAppInfo("Korvend");
    if (c.chosen < 0) {
      EXPECT_EQ(info.handle(), -1);
    } else {
      EXPECT_EQ(info.executablePath(), programs[static_cast<size_t>(c.chosen)]);
    }
    EXPECT_TRUE(trace.has(c.trace)) << trace.text();
  }

  // Without a registration of its own, nothing matches.
  folders.removeRegistration("HoplinkTests.cfxcfg");
  TraceFile trace("CfxHoplinkInterAppHandler");
  EXPECT_EQ(handler.getMatchingRemoteAppInfo("Korvend").handle(), -1);
  EXPECT_TRUE(trace.has("Could not find local app, therefore cannot find matching remote app.")) << trace.text();
  EXPECT_FALSE(handler.raiseRemoteAppWindow("Korvend"));
  EXPECT_TRUE(trace.has("Connection is not initiated, and cannot be started.")) << trace.text();
  EXPECT_EQ(handler.pendingEntryCount(), 0u) << "nothing is queued";
}

TEST(HoplinkInterAppHandler, EntriesQueueUntilTheLinkStartsAndTheRaiseGoesFirst) {
  LinkFolders folders;
  folders.writeRegistration("Korvend.cfxcfg", "Korvend", plenvia_test::Program("conflux_peer"), "2012.5.0.0");
  TestHandler handler;
  {
    TraceFile trace("CfxHoplinkInterAppHandler");
    EXPECT_TRUE(handler.raiseRemoteAppWindow("Korvend"));
    EXPECT_TRUE(trace.has("Starting new instance of Korvend")) << trace.text();
    EXPECT_TRUE(trace.has("Not connected.  Nothing to do for now.")) << trace.text();
  }
  sendFileMessage(handler, "Korvend", "/m/one.ybx");
  EXPECT_EQ(handler.pendingEntryCount(), 2u) << "both wait for the link";
  EXPECT_TRUE(handler.isLinkStarting());

  ASSERT_TRUE(handler.pumpUntil([&] { return lines(folders.peerLog("Korvend")).size() >= 2; }));
  EXPECT_TRUE(handler.isLinkStarted());
  EXPECT_EQ(handler.pendingEntryCount(), 0u);
  const std::vector<std::string> seen = lines(folders.peerLog("Korvend"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "event 0");
  EXPECT_EQ(seen[1].rfind("message <", 0), 0u) << seen[1];
  EXPECT_NE(seen[1].find("<HoplinkDCCSend Version=\"1.0\""), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("YbxFilePath=\"/m/one.ybx\""), std::string::npos);
  EXPECT_EQ(handler.remoteAppName(), "Korvend");

  // Once started, an append goes out at once, to the running instance.
  sendFileMessage(handler, nullptr, "/m/two.ybx");
  EXPECT_EQ(handler.pendingEntryCount(), 0u);
  ASSERT_TRUE(handler.pumpUntil([&] { return lines(folders.peerLog("Korvend")).size() >= 3; }));
  EXPECT_NE(lines(folders.peerLog("Korvend"))[2].find("/m/two.ybx"), std::string::npos);
}

TEST(HoplinkInterAppHandler, BusyAndReadyFrameEachReceivedMessageAndThePeersBusyStateIsFollowed) {
  LinkFolders folders;
  folders.writeRegistration("Korvend.cfxcfg", "Korvend", plenvia_test::Program("conflux_peer"), "2012.5.0.0");
  folders.setPeerReply("Korvend", {
                                      "!event 7",
                                      "!event 0",
                                      "<HoplinkBusyState Version=\"1.0\" State=\"Busy\"/>",
                                      "<HoplinkBusyState Version=\"1.0\" State=\"Busy\"/>",
                                      "<HoplinkDCCSend Version=\"1.0\" YbxFilePath=\"/peer/back.ybx\"/>",
                                      "not xml <",
                                      "<HoplinkBusyState Version=\"1.0\" State=\"Ready\"/>",
                                      "<HoplinkDCCSend Version=\"1.0\" YbxFilePath=\"/peer/second.ybx\"/>",
                                  });
  TestHandler handler;
  handler.throwOnMessage = true; // the notices go out all the same
  TraceFile trace("CfxHoplinkInterAppHandler");
  sendFileMessage(handler, "Korvend", "/m/out.ybx");
  ASSERT_TRUE(
      handler.pumpUntil([&] { return handler.received.size() >= 2 && lines(folders.peerLog("Korvend")).size() >= 5; }));
  ASSERT_EQ(handler.received.size(), 2u) << "busy notices and broken text do not reach the host";
  EXPECT_NE(handler.received[0].find("/peer/back.ybx"), std::string::npos);
  EXPECT_EQ(handler.busyWhileHandling, (std::vector<bool>{true, true}));
  EXPECT_FALSE(handler.isBusy());

  const std::vector<std::string> seen = lines(folders.peerLog("Korvend"));
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_NE(seen[0].find("/m/out.ybx"), std::string::npos);
  const std::string busy = "<HoplinkBusyState Version=\"1.0\" State=\"Busy\"/>";
  const std::string ready = "<HoplinkBusyState Version=\"1.0\" State=\"Ready\"/>";
  for (size_t i : {1, 3}) {
    EXPECT_EQ(seen[i].rfind("message <", 0), 0u) << seen[i];
    EXPECT_NE(seen[i].find(busy), std::string::npos) << seen[i];
    EXPECT_NE(seen[i + 1].find(ready), std::string::npos) << seen[i + 1];
  }

  // Two "Busy" in a row told once; "Ready" told once.
  int changes = 0;
  for (size_t i = 1; i < handler.remoteBusyAtChange.size(); ++i)
    changes += handler.remoteBusyAtChange[i] != handler.remoteBusyAtChange[i - 1];
  EXPECT_EQ(changes, 2) << "busy, then ready";
  EXPECT_FALSE(handler.isRemoteAppBusy());
  EXPECT_TRUE(trace.has("remoteAppBusy: 1")) << trace.text();
  EXPECT_TRUE(trace.has("Invalid XML document received from Korvend")) << trace.text();
  EXPECT_TRUE(trace.has("Unhandled event 7 received from Korvend")) << trace.text();
  EXPECT_EQ(handler.raises, 1) << "event 0 asks this application to come to the front";
}

TEST(HoplinkInterAppHandler, EntriesQueuedForOnePeerAreNeverDeliveredToAnother) {
  LinkFolders folders;
  folders.writeRegistration("Korvend.cfxcfg", "Korvend", plenvia_test::Program("conflux_peer"), "2012.5.0.0");
  folders.writeRegistration("Lumeris.cfxcfg", "Lumeris",
                            folders.copyProgram(plenvia_test::Program("conflux_peer"), "lumeris-peer"), "2012.5.0.0");
  TestHandler handler;
  TraceFile trace("CfxHoplinkInterAppHandler");
  sendFileMessage(handler, "Korvend", "/m/for-korvend.ybx");
  EXPECT_TRUE(handler.isLinkStarting());
  // The instance of Korvend started here never gets its link: it is ended
  // by its id when the test is done.
  const int64_t korvend = handler.currentPeerProcess();
  struct EndPeer {
    int64_t pid;
    ~EndPeer() {
      if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
  } endPeer{korvend};
  const size_t changesBefore = handler.remoteBusyAtChange.size();
  sendFileMessage(handler, "Lumeris", "/m/for-lumeris.ybx");
  EXPECT_TRUE(trace.has("Disconnecting from Korvend")) << trace.text();
  EXPECT_GT(handler.remoteBusyAtChange.size(), changesBefore) << "the host heard of the dropped link";
  EXPECT_TRUE(trace.has("Dropping a pending message meant for Korvend")) << trace.text();
  EXPECT_EQ(handler.pendingEntryCount(), 1u);

  ASSERT_TRUE(handler.pumpUntil([&] { return !lines(folders.peerLog("Lumeris")).empty(); }));
  // Let anything else that was on its way arrive.
  sendFileMessage(handler, "Lumeris", "/m/last.ybx");
  ASSERT_TRUE(handler.pumpUntil([&] { return lines(folders.peerLog("Lumeris")).size() >= 2; }));
  const std::vector<std::string> seen = lines(folders.peerLog("Lumeris"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("/m/for-lumeris.ybx"), std::string::npos);
  EXPECT_NE(seen[1].find("/m/last.ybx"), std::string::npos);
  EXPECT_FALSE(hasLineWith(seen, "for-korvend"));
  EXPECT_FALSE(hasLineWith(lines(folders.peerLog("Korvend")), "for-korvend"));
}

TEST(HoplinkInterAppHandler, AnEmptyDocumentIsNotSent) {
  LinkFolders folders;
  folders.writeRegistration("Korvend.cfxcfg", "Korvend", plenvia_test::Program("conflux_peer"), "2012.5.0.0");
  TestHandler handler;
  XmlDocument empty;
  ASSERT_TRUE(empty.create());
  EXPECT_FALSE(handler.sendMessage(empty, "Korvend"));
  EXPECT_EQ(handler.pendingEntryCount(), 0u);
  EXPECT_FALSE(handler.isLinkStarting()) << "no peer was started for nothing";
}

TEST(HoplinkInterAppHandler, OnlyARegisteredPeerBecomesTheCurrentLink) {
  LinkFolders folders;
  folders.writeRegistration("Ghost.cfxcfg", "Ghost", "/bin/true", "2012.1.0.0");
  TestHandler handler;
  const std::string socket = std::string(CfxHub_AppLink_socketFolder()) + "/" + std::to_string(::getpid()) + ".sock";
  const std::string peer = plenvia_test::Program("conflux_peer");

  // A registered peer opens a link: it becomes the current one.
  {
    TraceFile trace("CfxHoplinkInterAppHandler");
    ASSERT_EQ(plenviatest::RunProgram({peer, "--raw", socket, "Ghost"}), 0) << "the hub welcomed it";
    ASSERT_TRUE(handler.pumpUntil([&] { return trace.has("Connection initiated remotely."); }));
    EXPECT_FALSE(trace.has("Refusing")) << trace.text();
    EXPECT_FALSE(handler.remoteBusyAtChange.empty()) << "the host heard of the new link";
  }
  // The hub welcomed it while it was registered; by the time the handler
  // hears of the link, it no longer is: the link is refused.
  {
    ASSERT_TRUE(handler.pumpUntil([&] { return handler.remoteAppName().empty(); }));
    TraceFile trace("CfxHoplinkInterAppHandler");
    ASSERT_EQ(plenviatest::RunProgram({peer, "--raw", socket, "Ghost"}), 0);
    folders.removeRegistration("Ghost.cfxcfg");
    ASSERT_TRUE(handler.pumpUntil([&] { return trace.has("A link with Ghost was started."); }));
    EXPECT_TRUE(trace.has("Refusing the link of an application that is not registered: Ghost")) << trace.text();
    EXPECT_EQ(handler.remoteAppName(), "");
    EXPECT_FALSE(handler.isLinkStarted());
  }
  // With no current link, an empty or null name names no peer.
  XmlDocument document;
  ASSERT_TRUE(document.create());
  HoplinkDCCToDCCMessage::encode(document, 1, "f", 1, "???");
  EXPECT_FALSE(handler.sendMessage(document, nullptr));
  EXPECT_FALSE(handler.sendMessage(document, ""));
  EXPECT_EQ(handler.pendingEntryCount(), 0u);
}
