/*
 * Drives links between hubs over real Unix sockets, with the conflux_peer program or a raw socket
 * client at the other end. HubFixture gives the hub private folders and plays the main loop: a
 * notification from the hub's thread only sets a flag and wakes pumpUntil(), which calls
 * dispatch() on the test's thread. The Recorder callbacks run inside that dispatch and note what
 * arrived and in which order. A test therefore acts, pumps until the record or the link's state
 * shows the effect, and then compares.
 */
#include "CfxHub.h"

#include "HubTestFolders.h"
#include "RunProgram.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The hub of this test process: registered as "ConfluxTests" in a private
// data folder, its sockets in a private runtime folder; callbacks recorded
// with the thread they ran on and whether they ran inside dispatch().
class HubFixture {
public:
  // The runtime folder is made and named in the environment before the hub is initialised, so
  // whichever call reads the variable finds the private one. The registration carries the path of
  // the running test program, which lets raw clients in this process introduce themselves as
  // "ConfluxTests".
  HubFixture() {
    m_runtime = m_folders.scratch().path() + "/run";
    ::mkdir(m_runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    m_folders.writeRegistration("ConfluxTests.cfxcfg", "ConfluxTests", HubTestFolders::testProgram());
    m_hub = CfxHub_Init_initialize("ConfluxTests");
    CfxHub_Dispatcher_setNotificationCallback(this, &HubFixture::notified);
  }
  // The notification callback holds a pointer to this fixture and uses its mutex, so it is cleared
  // first, while all members still exist. The folders go last, after the hub has been finalised.
  ~HubFixture() {
    CfxHub_Dispatcher_clearNotificationCallback();
    CfxHub_Init_finalize(m_hub);
    unsetenv("XDG_RUNTIME_DIR");
  }

  const HubTestFolders& folders() const { return m_folders; }
  std::string socketFolder() const { return m_runtime + "/velmora-conflux"; }
  std::string ownSocket() const { return socketFolder() + "/" + std::to_string(::getpid()) + ".sock"; }

  // The hub's thread removes the socket after a stop has returned: waits
  // until it is gone (false when it stays).
  bool socketGone(int milliseconds = 10000) const {
    // A steady clock keeps a change of the system time from shortening or stretching the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (::access(ownSocket().c_str(), F_OK) == 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Waits for notifications and dispatches until done() holds or time is up.
  bool pumpUntil(const std::function<bool()>& done, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The condition is tested before the time, so one that already holds returns true without any
    // dispatch.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The flag lets a notification that came between two rounds end the wait at once. The
        // limit of 50 ms has done() looked at again even when no notification comes, as for a link
        // state that is read directly.
        m_wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_waiting; });
        // Reset before dispatching, so that a notification arriving during the dispatch causes
        // another round. The lock ends with this block because notified() takes the same mutex,
        // which can't be locked twice by one thread.
        m_waiting = false;
      }
      inDispatch = true;
      CfxHub_Dispatcher_dispatch();
      inDispatch = false;
    }
    return true;
  }

  // Where each callback ran: false when one ran outside dispatch() or on
  // another thread than the test's.
  void checkCallback() {
    // One misplaced callback turns the flag false for good, so a single check at the end of a test
    // covers all of its callbacks.
    if (!inDispatch || std::this_thread::get_id() != m_testThread) callbacksWellPlaced = false;
  }

  // Atomic because a callback on the wrong thread would read it while the test's thread writes it.
  std::atomic<bool> inDispatch{false};
  bool callbacksWellPlaced = true;
  std::atomic<bool> notifiedOnOtherThread{false};
  std::atomic<bool> notifiedOnTestThread{false};

private:
  // Runs on whatever thread the hub notifies from, so it does no dispatching itself. The fixture
  // comes back through the user pointer.
  static void notified(void* user) {
    auto* self = static_cast<HubFixture*>(user);
    (std::this_thread::get_id() == self->m_testThread ? self->notifiedOnTestThread : self->notifiedOnOtherThread) =
        true;
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_waiting = true;
    self->m_wake.notify_all();
  }

  // Declared first and so destroyed last: the runtime folder with the sockets lies inside its
  // scratch folder.
  HubTestFolders m_folders;
  std::string m_runtime;
  CfxHandle m_hub = 0;
  // Taken when the fixture is built, so the fixture must be made on the same thread that later
  // pumps.
  std::thread::id m_testThread = std::this_thread::get_id();
  std::mutex m_mutex;
  std::condition_variable m_wake;
  // Guarded by m_mutex; it stays true until a round of pumpUntil() picks it up.
  bool m_waiting = false;
};

// Notes callbacks as plain texts. Messages and events share one list, so their order relative to
// each other can be compared too; started links are kept apart as handles. Its address is the user
// pointer given to the hub, so it has to stay in place while the hub may still dispatch to it.
struct Recorder {
  HubFixture* hub;
  std::vector<std::string> seen;
  std::vector<CfxHandle> started;

  static void message(void* user, CfxHandle, const char* text, int size) {
    auto* r = static_cast<Recorder*>(user);
    r->hub->checkCallback();
    // The size is written as the hub reports it and counts the ending NUL: "ready" is noted as
    // "message ready 6".
    r->seen.push_back(std::string("message ") + text + " " + std::to_string(size));
  }
  static void event(void* user, CfxHandle, int code) {
    auto* r = static_cast<Recorder*>(user);
    r->hub->checkCallback();
    r->seen.push_back("event " + std::to_string(code));
  }
  static void linkStarted(void* user, CfxHandle link) {
    auto* r = static_cast<Recorder*>(user);
    r->hub->checkCallback();
    r->started.push_back(link);
  }
  bool has(const std::string& what) const { return std::find(seen.begin(), seen.end(), what) != seen.end(); }
};

int sendText(CfxHandle link, const std::string& text) {
  // One more than the text's length, so the NUL travels along and the receiver can use the bytes
  // as a C string.
  return CfxHub_AppLink_sendMessage(link, text.c_str(), static_cast<int>(text.size()) + 1);
}

// A raw client of a hub's socket: says hello as a name and reads the answer.
// 0 welcomed, 1 refused (closed without answer), 2 no connection.
int rawHello(const std::string& socketPath, const std::string& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most one byte less than the field is copied, and the structure was zeroed before, so the
  // path always ends in a NUL.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return 2;
  }
  // The length counts the type byte and the name but not its own four bytes: "ConfluxTests" has 12
  // letters, which gives 13.
  const uint32_t length = static_cast<uint32_t>(name.size()) + 1;
  // Four length bytes, highest first, then type 1 for hello. Each char() keeps the low eight bits,
  // so 13 becomes 0, 0, 0, 13.
  std::string frame{char(length >> 24), char(length >> 16), char(length >> 8), char(length), char(1)};
  frame += name;
  (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL); // a refusal may close first
  // Without a limit a hub that neither answers nor closes would hang the test.
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  char reply[5];
  // Waits for all five bytes, length and type, even if they come in pieces.
  const ssize_t n = ::recv(fd, reply, sizeof reply, MSG_WAITALL);
  ::close(fd);
  // The fifth byte is the type, and 2 is the welcome. A close (0 bytes) or a timeout (-1) both
  // count as refused.
  return n == 5 && reply[4] == 2 ? 0 : 1;
}

} // namespace

TEST(CfxHubLink, SecondProcessStartsLinksAndTradesMessagesAndEventsInOrder) {
  HubFixture hub;
  const std::string peer = plenvia_test::Program("conflux_peer");
  hub.folders().writeRegistration("PeerApp.cfxcfg", "PeerApp", peer);
  ASSERT_EQ(CfxHub_AppLink_startServer(), 1);

  CfxHandle info = -1;
  // Sized by a first call without a buffer, as the count includes the fixture's own registration
  // beside the peer's.
  std::vector<CfxHandle> infos(static_cast<size_t>(CfxHub_AppDir_getAllInfos(nullptr, 0)));
  CfxHub_AppDir_getAllInfos(infos.data(), static_cast<int>(infos.size()));
  for (CfxHandle h : infos)
    if (std::string(CfxHub_AppInfo_getName(h)) == "PeerApp") info = h;
  ASSERT_NE(info, -1) << "the peer is in the directory";
  ASSERT_EQ(CfxHub_AppInfo_isInstalled(info), 1);

  const char* args[] = {"--alpha", "two words; $(touch /tmp/x)"};
  const char* env[] = {"PEER_VALUE=x y"};
  // The numbers after the two arrays are their lengths: two arguments, one environment entry.
  const CfxHandle link = CfxHub_AppProcess_start(info, args, 2, env, 1);
  ASSERT_GT(link, 0);
  // The states as these tests meet them: 1 before the start, 2 while messages can pass, 3 once the
  // link has ended or for an unknown handle.
  EXPECT_EQ(CfxHub_AppLink_getState(link), 1);
  EXPECT_EQ(CfxHub_AppLink_getInitiator(link), 0);
  EXPECT_GT(CfxHub_AppLink_getRemoteAppProcessId(link), 0);
  EXPECT_EQ(CfxHub_AppLink_getExistingAppLinks(info, nullptr, 0), 1);
  char name[16] = {};
  // Seven letters and the NUL make 8.
  EXPECT_EQ(CfxHub_AppLink_getRemoteAppName(link, name, sizeof name), 8);
  EXPECT_STREQ(name, "PeerApp");
  EXPECT_LT(sendText(link, "early"), 1) << "no traffic before the link is started";

  // The callbacks are added before the start, otherwise the first state event and the peer's
  // "ready" could pass unrecorded.
  Recorder rec{&hub, {}, {}};
  ASSERT_EQ(CfxHub_AppLink_addMessageCallback(link, &rec, &Recorder::message), 1);
  EXPECT_EQ(CfxHub_AppLink_addMessageCallback(link, &rec, &Recorder::message), 0) << "a pair is held once";
  ASSERT_EQ(CfxHub_AppLink_addEventCallback(link, &rec, &Recorder::event), 1);
  ASSERT_EQ(CfxHub_AppLink_start(link, -1), 1);
  ASSERT_TRUE(hub.pumpUntil([&] { return rec.has("message ready 6"); })) << "peer never said ready";
  EXPECT_EQ(CfxHub_AppLink_getState(link), 2);
  ASSERT_GE(rec.seen.size(), 2u);
  EXPECT_EQ(rec.seen.front(), "event 4") << "the state change to 2 is told first";

  // Emptied before each request, so the checks that follow see only what that request brought.
  rec.seen.clear();
  ASSERT_EQ(sendText(link, "args"), 1);
  ASSERT_TRUE(hub.pumpUntil([&] { return !rec.seen.empty(); }));
  // The arguments arrive as they were, not through a shell; the size counts the NUL.
  const std::string answer = "args:--alpha|two words; $(touch /tmp/x);env:x y";
  EXPECT_EQ(rec.seen.front(), "message " + answer + " " + std::to_string(answer.size() + 1));

  rec.seen.clear();
  ASSERT_EQ(sendText(link, "m1"), 1);
  ASSERT_EQ(sendText(link, "m2"), 1);
  ASSERT_EQ(CfxHub_AppLink_sendEvent(link, 7), 1);
  ASSERT_EQ(sendText(link, "m3"), 1);
  ASSERT_EQ(CfxHub_AppLink_sendEvent(link, 0), 1);
  ASSERT_TRUE(hub.pumpUntil([&] { return rec.seen.size() >= 5; }));
  // The peer puts "echo:" before a message and adds 100 to an event code: "m1" returns as seven
  // letters and a NUL, size 8, and event 7 as 107. Events are mixed in between messages to show
  // that both kinds keep one common order.
  const std::vector<std::string> expected = {"message echo:m1 8", "message echo:m2 8", "event 107", "message echo:m3 8",
                                             "event 100"};
  EXPECT_EQ(rec.seen, expected);

  rec.seen.clear();
  ASSERT_EQ(sendText(link, "quit"), 1);
  // Both are awaited, since the state can be read directly while the event gets into the record
  // only through a dispatch.
  ASSERT_TRUE(hub.pumpUntil([&] { return CfxHub_AppLink_getState(link) == 3 && rec.has("event 4"); }));
  EXPECT_LT(sendText(link, "late"), 1);
  EXPECT_EQ(CfxHub_AppLink_getExistingAppLinks(info, nullptr, 0), 0);

  EXPECT_TRUE(hub.callbacksWellPlaced) << "a callback ran outside dispatch or off the test's thread";
  EXPECT_TRUE(hub.notifiedOnOtherThread);
  // Notifications must come from the hub's own thread. One on the test's thread would mean that
  // the hub called back from within one of the test's calls.
  EXPECT_FALSE(hub.notifiedOnTestThread);
}

TEST(CfxHubLink, APeerThatNamesNoRegistrationIsRefused) {
  HubFixture hub;
  Recorder rec{&hub, {}, {}};
  ASSERT_EQ(CfxHub_AppLink_addLinkStartedCallback(&rec, &Recorder::linkStarted), 1);
  ASSERT_EQ(CfxHub_AppLink_startServer(), 1);
  struct stat st {};
  ASSERT_EQ(::stat(hub.ownSocket().c_str(), &st), 0);
  // The mask 077 covers every right of the group and of others.
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is the user's only";

  // The empty name is sent as a frame of length 1 that holds just the type, so it is well formed
  // and must be refused for its name.
  const struct {
    const char* name;
    int result;
  } cases[] = {{"Nobody", 1}, {"", 1}, {"ConfluxTests", 0}};
  // rawHello() closes its socket before it returns, so the welcomed client is already gone when
  // its link is first dispatched; the end of that link is awaited further down.
  for (const auto& c : cases) EXPECT_EQ(rawHello(hub.ownSocket(), c.name), c.result) << c.name;

  ASSERT_TRUE(hub.pumpUntil([&] { return !rec.started.empty(); }));
  ASSERT_EQ(rec.started.size(), 1u) << "only the registered client became a link";
  const CfxHandle link = rec.started.front();
  // 1 marks a link the other side opened; the link made by CfxHub_AppProcess_start() in the test
  // above reports 0.
  EXPECT_EQ(CfxHub_AppLink_getInitiator(link), 1);
  // The raw client lives in this process, so the remote process id is the test's own.
  EXPECT_EQ(CfxHub_AppLink_getRemoteAppProcessId(link), ::getpid());
  // Without a buffer the call only tells the size needed, 12 letters and the NUL.
  EXPECT_EQ(CfxHub_AppLink_getRemoteAppName(link, nullptr, 0), 13);
  EXPECT_TRUE(hub.callbacksWellPlaced);
  ASSERT_TRUE(hub.pumpUntil([&] { return CfxHub_AppLink_getState(link) == 3; })) << "the client closed";
  EXPECT_EQ(CfxHub_AppLink_removeLinkStartedCallback(&rec, &Recorder::linkStarted), 1);
  EXPECT_EQ(CfxHub_AppLink_removeLinkStartedCallback(&rec, &Recorder::linkStarted), 0);
}

TEST(CfxHubLink, ASocketFolderOthersMayOpenIsRefused) {
  HubFixture hub;
  ::mkdir(hub.socketFolder().c_str(), 0700);
  // Each mode leaves the group or others at least one right. 0701 and 0710 give no more than
  // passage through the folder, and even that is refused.
  const mode_t wider[] = {0755, 0750, 0701, 0710, 0777};
  for (mode_t mode : wider) {
    ::chmod(hub.socketFolder().c_str(), mode);
    EXPECT_EQ(CfxHub_AppLink_startServer(), 0) << std::oct << mode;
  }
  ::chmod(hub.socketFolder().c_str(), 0700);
  EXPECT_EQ(CfxHub_AppLink_startServer(), 1);
  EXPECT_EQ(CfxHub_AppLink_stopServer(), 1);
  // The hub's thread removes the socket late, so it must be gone before the folder is deleted and
  // replaced below.
  ASSERT_TRUE(hub.socketGone());

  // A symbolic link in the folder's place is not followed.
  std::filesystem::remove_all(hub.socketFolder());
  // The target has mode 0700 and belongs to the user, so only the symbolic link itself can be the
  // reason for the refusal.
  const std::string elsewhere = hub.folders().scratch().path() + "/elsewhere";
  ::mkdir(elsewhere.c_str(), 0700);
  ASSERT_EQ(::symlink(elsewhere.c_str(), hub.socketFolder().c_str()), 0);
  EXPECT_EQ(CfxHub_AppLink_startServer(), 0);
}

TEST(CfxHubLink, ARegistrationOthersMayChangeIsNotStarted) {
  HubFixture hub;
  const std::string exe = hub.folders().scratch().path() + "/tool";
  // A copy, because the modes are changed below and the system's own program must stay as it is.
  std::filesystem::copy_file("/bin/true", exe);
  struct Case {
    const char* what;
    mode_t exeMode, fileMode;
    bool starts;
  };
  // Each refused row differs from the last one in a single mode: 0757 against 0755, for instance,
  // adds only the write right of others. A wrong result therefore points to one check.
  const Case cases[] = {
      {"executable writable by others", 0757, 0644, false},   {"executable writable by the group", 0775, 0644, false},
      {"registration writable by others", 0755, 0646, false}, {"registration writable by the group", 0755, 0664, false},
      {"executable not executable", 0644, 0644, false},       {"both safe", 0755, 0644, true},
  };
  for (const Case& c : cases) {
    // The file is written anew in each round and both modes are set afterwards, so nothing carries
    // over from the row before.
    const std::string file = hub.folders().writeRegistration("Tool.cfxcfg", "Tool", exe);
    ::chmod(file.c_str(), c.fileMode);
    ::chmod(exe.c_str(), c.exeMode);
    CfxHandle info = -1;
    // The fixture's own registration and "Tool".
    ASSERT_EQ(CfxHub_AppDir_getAllInfos(nullptr, 0), 2);
    std::vector<CfxHandle> infos(2);
    CfxHub_AppDir_getAllInfos(infos.data(), 2);
    for (CfxHandle h : infos)
      if (std::string(CfxHub_AppInfo_getName(h)) == "Tool") info = h;
    const CfxHandle link = CfxHub_AppProcess_start(info, nullptr, 0, nullptr, 0);
    EXPECT_EQ(link > 0, c.starts) << c.what;
    if (link > 0) {
      // /bin/true serves no socket: the link ends once the process has.
      ASSERT_EQ(CfxHub_AppLink_start(link, -1), 1);
      EXPECT_TRUE(hub.pumpUntil([&] { return CfxHub_AppLink_getState(link) == 3; }, 10)) << c.what;
    }
  }
  EXPECT_EQ(CfxHub_AppProcess_start(-1, nullptr, 0, nullptr, 0), -1);
}

TEST(CfxHubLink, APeerOfAnotherUserIsRefused) {
  // Only root may switch to another user id, so without it there is no foreign peer to try.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the peer under another user id (setpriv)";
  HubFixture hub;
  ASSERT_EQ(CfxHub_AppLink_startServer(), 1);
  // Open the way to the socket for the other user for this test only; the
  // hub itself refuses such a folder when it starts.
  std::string dir = hub.ownSocket();
  // Climbs from the socket's folder towards the root, leaving out "/" itself, and adds the search
  // right (011) where others lack it. The test for an empty path ends the loop should a path have
  // no root.
  while ((dir = std::filesystem::path(dir).parent_path().string()) != "/" && !dir.empty()) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && (st.st_mode & 001) == 0) ::chmod(dir.c_str(), st.st_mode | 011);
  }
  ::chmod(hub.ownSocket().c_str(), 0777);
  const std::string peer = plenvia_test::Program("conflux_peer");
  // The peer runs as user 65534 and gives a correct hello with a registered name, so its user id
  // is the only thing left to refuse.
  const int other = plenviatest::RunProgram(
      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", peer, "--raw", hub.ownSocket(), "ConfluxTests"});
  // The exit code reads like the result of rawHello(): 1 is a refusal by the hub itself. A 2 would
  // show that the file rights stopped the peer before the hub was asked.
  EXPECT_EQ(other, 1) << "2 means the other user could not reach the socket at all";
  EXPECT_EQ(rawHello(hub.ownSocket(), "ConfluxTests"), 0) << "our own user is still welcome";
}

TEST(CfxHubLink, UnknownLinksAreStoppedAndRefuseEverything) {
  HubFixture hub;
  // A negative handle, zero, and a number that was never given out.
  const CfxHandle unknown[] = {-1, 0, 987654};
  for (CfxHandle l : unknown) {
    EXPECT_EQ(CfxHub_AppLink_getState(l), 3);
    EXPECT_EQ(CfxHub_AppLink_start(l, -1), 0);
    EXPECT_EQ(CfxHub_AppLink_stop(l), 0);
    EXPECT_EQ(CfxHub_AppLink_getRemoteAppName(l, nullptr, 0), 0);
    EXPECT_LT(CfxHub_AppLink_sendEvent(l, 0), 1);
    EXPECT_EQ(CfxHub_AppLink_addEventCallback(l, nullptr, &Recorder::event), 0);
  }
  // The refused calls above must not have queued anything for the callbacks.
  EXPECT_EQ(CfxHub_Dispatcher_dispatch(), 0);
}

TEST(CfxHubLink, AStreamWithAnOversizedOrEmptyFrameEndsTheLink) {
  HubFixture hub;
  Recorder rec{&hub, {}, {}};
  ASSERT_EQ(CfxHub_AppLink_addLinkStartedCallback(&rec, &Recorder::linkStarted), 1);
  ASSERT_EQ(CfxHub_AppLink_startServer(), 1);
  // The lengths are given because these frames contain zero bytes; a string made from the bare
  // literal would end at the first one.
  const std::string bad[] = {
      std::string("\x7f\xff\xff\xff\x03", 5), // a length far above the cap
      std::string("\0\0\0\0", 4),             // a frame without even its type
      std::string("\0\0\0\x01\x09", 5),       // a type that does not exist
  };
  // Every frame gets its own connection, since the one before has ended its link.
  for (const std::string& frame : bad) {
    rec.started.clear();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, hub.ownSocket().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string name = "ConfluxTests";
    // Only the lowest length byte is filled, which is enough for a name this short: 12 + 1 = 13.
    const std::string hello = std::string("\0\0\0", 3) + char(name.size() + 1) + char(1) + name;
    ASSERT_EQ(::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
    ASSERT_TRUE(hub.pumpUntil([&] { return !rec.started.empty(); }));
    const CfxHandle link = rec.started.front();
    // Checked before the bad frame goes out, so that the later 3 is known to come from that frame
    // and not from the hello.
    EXPECT_EQ(CfxHub_AppLink_getState(link), 2);
    (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(hub.pumpUntil([&] { return CfxHub_AppLink_getState(link) == 3; }, 5));
    // The hub closed its end: the client reads the welcome, then the end.
    char buffer[64];
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Reads through to the end of the stream. A timeout would leave n at -1, so a 0 proves that
    // the hub closed its side.
    ssize_t total = 0, n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) total += n;
    EXPECT_EQ(n, 0) << "closed, not timed out";
    ::close(fd);
  }
}

TEST(CfxHubLink, AStopFollowedAtOnceByAStartKeepsTheServer) {
  HubFixture hub;
  ASSERT_EQ(CfxHub_AppLink_startServer(), 1);
  EXPECT_EQ(CfxHub_AppLink_stopServer(), 1);
  EXPECT_EQ(CfxHub_AppLink_startServer(), 1);
  // Gives the hub's thread time for the work a stop leaves behind. If that late clean-up took away
  // the socket of the new server, the hello that follows would return 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(rawHello(hub.ownSocket(), "ConfluxTests"), 0);
  EXPECT_EQ(CfxHub_AppLink_stopServer(), 1);
  EXPECT_EQ(CfxHub_AppLink_stopServer(), 0);
  EXPECT_TRUE(hub.socketGone());
  // The result 2 means that the connection itself failed, unlike a refusal after connecting.
  EXPECT_EQ(rawHello(hub.ownSocket(), "ConfluxTests"), 2) << "the socket is gone";
}
