/*
 * Links this process to others of the same user over Unix sockets. One thread polls the sockets;
 * calls from other threads change state under m_mutex and wake it. An outgoing link passes through
 * addStartingLink, startLink and tryConnect, which sends Hello; the accepting side checks the name
 * in handleFrame and answers Welcome, after which both sides may send messages and events.
 * Whatever arrives is queued until the host calls dispatch, which runs the callbacks without the
 * lock.
 */
#include "LinkHub.h"

#include "Hub.h"
#include "Registry.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace conflux {

namespace {

enum FrameType : char { Hello = 1, Welcome = 2, Message = 3, Event = 4 };
// Counts the type byte and the payload. sendMessageBytes and readFrames must agree on it, since a
// longer frame makes the receiver end the link.
constexpr quint32 kMaxFrame = 64u * 1024u * 1024u;
constexpr auto kConnectTimeout = std::chrono::seconds(30);
// Both the gap between connection attempts and the timeout of poll: nothing wakes the thread when
// a retry falls due, so the timeout has to.
constexpr int kRetryMs = 50;

QByteArray frame(char type, const QByteArray& payload) {
  // The length counts the type byte but not its own four bytes: a payload of 5 bytes gives length
  // 6 and a frame of 10 bytes.
  const quint32 length = static_cast<quint32>(payload.size()) + 1;
  QByteArray out;
  out.reserve(static_cast<int>(length) + 4);
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((length >> shift) & 0xff));
  out.append(type);
  out.append(payload);
  return out;
}

QByteArray codeBytes(int code) {
  // Unsigned, so that negative codes survive the trip: -1 travels as four 0xff bytes and is cast
  // back to int on arrival.
  const quint32 v = static_cast<quint32>(code);
  QByteArray out;
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((v >> shift) & 0xff));
  return out;
}

quint32 readBE32(const char* p) {
  // Each byte goes through quint8 because char may be signed: 0x80 would otherwise widen to
  // 0xffffff80 and overwrite the higher bytes.
  return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8) |
         quint32(quint8(p[3]));
}

// Runs with LinkHub's m_mutex held and takes the locks of Hub and Registry inside it. Code that
// holds one of those two must therefore not call into LinkHub, or the two orders can deadlock.
std::string localName() {
  const AppRecord* r = Hub::instance().localApp();
  return r ? r->name : std::string();
}

} // namespace

struct Link {
  // 1 while connecting or exchanging names, 2 once started, 3 when stopped. It only moves forward;
  // a stopped link is not started again.
  int state = 0;
  // 0 when this process opened the link, 1 when the peer did and accept() took it.
  int initiator = 0;
  std::string remoteName;
  int64_t pid = 0;
  bool childReaped = false; // a process we started has ended
  int fd = -1;              // the socket, once connected
  bool connecting = false;  // start asked for; connecting to the peer
  // The inbox keeps bytes until a whole frame is there, the outbox those the socket has not taken
  // yet.
  QByteArray inbox, outbox;
  std::chrono::steady_clock::time_point deadline, nextAttempt;
  std::vector<std::pair<void*, CfxHub_MessageFn>> messageCallbacks;
  std::vector<std::pair<void*, CfxHub_EventFn>> eventCallbacks;
};

LinkHub& LinkHub::instance() {
  static LinkHub hub;
  return hub;
}

std::string LinkHub::socketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative value is ignored, as it would name a different folder for each working directory.
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/velmora-conflux";
  return "/tmp/velmora-conflux-" + std::to_string(::geteuid());
}

std::string LinkHub::checkedSocketFolder() {
  const std::string folder = socketFolder();
  // An existing folder is the usual case; whether it may be used is decided by the checks below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // lstat: a symbolic link put in the folder's place is refused, not followed.
  if (::lstat(folder.c_str(), &st) != 0) return {};
  // Any permission bit for group or others refuses the folder: 0700 passes, 0750 leaves 050 and
  // fails.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return {};
  return folder;
}

void LinkHub::wake() {
  if (m_wake[1] >= 0) {
    // The pipe does not block. If it is full the byte is lost without harm, because the unread
    // ones already end the poll.
    const char c = 1;
    (void)!::write(m_wake[1], &c, 1);
  }
}

void LinkHub::ensureThread() {
  if (m_thread.joinable()) return;
  // O_NONBLOCK is also what ends the draining loop in run(): read fails once the pipe is empty.
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_stop = false;
  m_thread = std::thread([this] { run(); });
}

void LinkHub::enqueue(Queued item) {
  m_queue.push_back(std::move(item));
  // Called with the lock held: the notification only asks the host to
  // dispatch and must not call back into the hub.
  if (m_notify) m_notify(m_notifyUser);
}

void LinkHub::setState(CfxHandle handle, Link& link, int state) {
  // No event for an unchanged state, so closing a link that has already stopped is not reported
  // twice.
  if (link.state == state) return;
  link.state = state;
  // The event does not carry the new state; the host asks state() for it, which may have moved on
  // by then.
  enqueue({Kind::Event, handle, {}, CfxHub_Event_StateChanged});
}

bool LinkHub::startServer() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::string folder = checkedSocketFolder();
  if (folder.empty()) return false;
  if (m_serverFd >= 0) {
    // A stop the thread has not carried out yet is called off.
    if (!m_serverPath.empty() && m_serverPath[0] == '-') m_serverPath.erase(0, 1);
    return true;
  }
  const std::string path = folder + "/" + std::to_string(::getpid()) + ".sock";
  sockaddr_un address{};
  // The path needs room for its NUL too: sun_path has 108 bytes on Linux, so 107 characters are
  // the most that fit.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  ::unlink(path.c_str()); // a socket left by an earlier process of this id
  // The mode is narrowed between bind and listen, while connections are still refused, so no one
  // can connect under the wider mode.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  // Set only after every step has succeeded; a failure above leaves the hub not serving.
  m_serverFd = fd;
  m_serverPath = path;
  ensureThread();
  wake();
  return true;
}

bool LinkHub::stopServer() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A leading '-' in m_serverPath marks a stop the thread has yet to carry out. Real paths start
  // with '/', so the two cannot be confused. A second stop in that time returns false.
  if (m_serverFd < 0 || (!m_serverPath.empty() && m_serverPath[0] == '-')) return false;
  // The thread polls the descriptor: it is closed there, after this wake.
  m_serverPath.insert(0, "-");
  wake();
  return true;
}

void LinkHub::shutdown() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) return;
    m_stop = true;
    wake();
    // The thread is moved out and joined after the lock is released: run() needs the lock to see
    // m_stop, so joining under it would deadlock.
    thread = std::move(m_thread);
  }
  thread.join();
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& entry : m_links) closeLink(entry.first, *entry.second);
  reapChildren();
  if (m_serverFd >= 0) {
    ::close(m_serverFd);
    ::unlink(m_serverPath.c_str());
    m_serverFd = -1;
  }
  ::close(m_wake[0]);
  ::close(m_wake[1]);
  // Makes wake() do nothing until ensureThread opens a new pipe.
  m_wake[0] = m_wake[1] = -1;
  // m_nextLink is not reset, so a handle kept from before does not come to name a new link.
  m_links.clear();
  m_linkStarted.clear();
  // Drops undelivered items, including the state changes that closeLink has just queued.
  m_queue.clear();
}

void LinkHub::run() {
  std::vector<pollfd> fds;
  // Runs parallel to fds: the link that owns each descriptor, or 0 for the wake pipe and the
  // listening socket. Link handles start at 1, so 0 is free.
  std::vector<CfxHandle> owners;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
      if (m_serverFd >= 0 && !m_serverPath.empty() && m_serverPath[0] == '-') {
        ::close(m_serverFd);
        ::unlink(m_serverPath.c_str() + 1);
        m_serverFd = -1;
        m_serverPath.clear();
      }
      reapChildren();
      const auto now = std::chrono::steady_clock::now();
      fds.assign(1, pollfd{m_wake[0], POLLIN, 0});
      owners.assign(1, 0);
      if (m_serverFd >= 0) {
        fds.push_back({m_serverFd, POLLIN, 0});
        owners.push_back(0);
      }
      for (auto& entry : m_links) {
        Link& link = *entry.second;
        // Comes before the descriptor is added, so a link that connects now is polled in this same
        // pass and its Hello goes out at once.
        if (link.fd < 0 && link.connecting && now >= link.nextAttempt) tryConnect(entry.first, link);
        if (link.fd < 0) continue;
        // POLLOUT is asked for only with bytes waiting; an idle socket is nearly always writable
        // and would keep poll from ever sleeping.
        fds.push_back({link.fd, static_cast<short>(POLLIN | (link.outbox.isEmpty() ? 0 : POLLOUT)), 0});
        owners.push_back(entry.first);
      }
    }
    // Polls without the lock so that other threads can get in. Links may therefore change before
    // the results are read.
    if (::poll(fds.data(), fds.size(), kRetryMs) < 0 && errno != EINTR) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(m_wake[0], drain, sizeof drain) > 0) {
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      if (owners[i] == 0) {
        if (fds[i].fd == m_serverFd) accept();
        continue;
      }
      auto it = m_links.find(owners[i]);
      // stopLink may have closed the descriptor during the poll, and its number may be in use
      // again, so it must still belong to the same link.
      if (it == m_links.end() || it->second->fd != fds[i].fd) continue;
      Link& link = *it->second;
      bool ok = true;
      if (fds[i].revents & POLLOUT) {
        const ssize_t n =
            ::send(link.fd, link.outbox.constData(), static_cast<size_t>(link.outbox.size()), MSG_NOSIGNAL);
        // A partial send leaves the rest at the front of the outbox for the next POLLOUT.
        if (n > 0)
          link.outbox.remove(0, static_cast<int>(n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
          ok = false;
      }
      // A hang-up is read as well, because frames sent before the peer closed may still be
      // waiting.
      if (ok && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) ok = readFrames(owners[i], link);
      if (!ok) closeLink(owners[i], link);
    }
    // Links refused before they began leave no trace.
    for (auto it = m_links.begin(); it != m_links.end();) {
      // closeLink leaves such a link in state 1, which is how it is told apart here. Links that
      // reached state 3 stay in the map, so their handles still answer.
      if (it->second->initiator == 1 && it->second->state == 1 && it->second->fd < 0)
        it = m_links.erase(it);
      else
        ++it;
    }
  }
}

void LinkHub::accept() {
  // Takes every waiting connection; the listening socket does not block, so accept4 fails when
  // none is left.
  for (;;) {
    const int fd = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    ucred cred{};
    socklen_t size = sizeof cred;
    // Only a process of our own user may link to us.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != ::geteuid()) {
      ::close(fd);
      continue;
    }
    auto link = std::make_unique<Link>();
    link->state = 1;
    link->initiator = 1;
    link->pid = cred.pid;
    link->fd = fd;
    // Nothing is reported yet: the host hears of this link only after its Hello has been accepted.
    m_links.emplace(m_nextLink++, std::move(link));
  }
}

void LinkHub::tryConnect(CfxHandle handle, Link& link) {
  // Stop trying once the process has ended, as it can no longer serve, or when the time set by
  // startLink is over.
  if (link.childReaped || std::chrono::steady_clock::now() > link.deadline) {
    link.connecting = false;
    setState(handle, link, 3);
    return;
  }
  link.nextAttempt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
  const std::string folder = checkedSocketFolder();
  const std::string path = folder + "/" + std::to_string(link.pid) + ".sock";
  sockaddr_un address{};
  if (folder.empty() || path.size() >= sizeof address.sun_path) {
    link.connecting = false;
    setState(handle, link, 3);
    return;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd); // the peer does not serve yet: try again
    return;
  }
  ucred cred{};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != ::geteuid() || cred.pid != link.pid) {
    ::close(fd); // not the process we started
    link.connecting = false;
    setState(handle, link, 3);
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  link.fd = fd;
  link.connecting = false;
  // Only queued here; run() sends it. The peer's Welcome then moves the link to state 2.
  link.outbox.append(frame(Hello, QByteArray::fromStdString(localName())));
}

bool LinkHub::readFrames(CfxHandle handle, Link& link) {
  bool open = true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(link.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      link.inbox.append(buffer, static_cast<int>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    open = false; // closed by the peer or failed: the frames that came still count
    break;
  }
  while (link.inbox.size() >= 4) {
    const quint32 length = readBE32(link.inbox.constData());
    if (length == 0 || length > kMaxFrame) return false; // a broken or hostile stream ends the link
    // Wait for the rest of the frame. With length 6, 10 bytes are needed: the type is at index 4,
    // the payload is the 5 bytes from index 5, and all 10 are then removed.
    if (static_cast<quint32>(link.inbox.size()) < length + 4) break;
    const char type = link.inbox.at(4);
    const QByteArray payload = link.inbox.mid(5, static_cast<int>(length) - 1);
    link.inbox.remove(0, static_cast<int>(length) + 4);
    if (!handleFrame(handle, link, type, payload)) return false;
  }
  // False makes run() close the link, after the complete frames have been handled.
  return open;
}

// Accepts only the frames that fit the link's state and side; anything else, such as a message
// before the names are exchanged or a second Hello, returns false and ends the link.
bool LinkHub::handleFrame(CfxHandle handle, Link& link, char type, const QByteArray& payload) {
  const std::string name = payload.toStdString();
  if (link.state == 1 && link.initiator == 1 && type == Hello) {
    // A peer of our user is accepted only when it names a registered application.
    if (name.empty() || !Registry::instance().findByName(name)) return false;
    link.remoteName = name;
    link.outbox.append(frame(Welcome, QByteArray::fromStdString(localName())));
    // Set directly, not through setState: on the accepting side the host gets LinkStarted alone,
    // without a state change for a link it did not know.
    link.state = 2;
    enqueue({Kind::LinkStarted, handle, {}, 0});
    return true;
  }
  if (link.state == 1 && link.initiator == 0 && type == Welcome) {
    // The peer must give the name the link was created for.
    if (name != link.remoteName) return false;
    setState(handle, link, 2);
    // Links opened here are reported started too, after their state change,
    // so that a host drains what it queued while the link was starting.
    enqueue({Kind::LinkStarted, handle, {}, 0});
    return true;
  }
  if (link.state == 2 && type == Message) {
    enqueue({Kind::Message, handle, payload, 0});
    return true;
  }
  if (link.state == 2 && type == Event && payload.size() == 4) {
    enqueue({Kind::Event, handle, {}, static_cast<int>(readBE32(payload.constData()))});
    return true;
  }
  return false;
}

void LinkHub::closeLink(CfxHandle handle, Link& link) {
  if (link.fd >= 0) {
    ::close(link.fd);
    link.fd = -1;
  }
  link.connecting = false;
  link.outbox.clear();
  link.inbox.clear();
  // An accepted link that never started keeps state 1 and raises no event; run() then erases it.
  if (!(link.initiator == 1 && link.state == 1)) setState(handle, link, 3);
}

void LinkHub::reapChildren() {
  for (auto& entry : m_links) {
    Link& link = *entry.second;
    // Only links opened here have a child's pid. Values of 0 or less are skipped because waitpid
    // would take them to mean other children or groups.
    if (link.initiator != 0 || link.childReaped || link.pid <= 0) continue;
    int status = 0;
    const pid_t r = ::waitpid(static_cast<pid_t>(link.pid), &status, WNOHANG);
    // ECHILD means there is no such child to wait for any more, which counts as ended too.
    if (r == static_cast<pid_t>(link.pid) || (r < 0 && errno == ECHILD)) link.childReaped = true;
  }
}

// The link stays idle in state 1, without a socket or a deadline, until startLink is called.
CfxHandle LinkHub::addStartingLink(const std::string& remoteName, int64_t pid) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ensureThread();
  auto link = std::make_unique<Link>();
  link->state = 1;
  link->initiator = 0;
  link->remoteName = remoteName;
  link->pid = pid;
  const CfxHandle handle = m_nextLink++;
  m_links.emplace(handle, std::move(link));
  return handle;
}

bool LinkHub::startLink(CfxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  if (it == m_links.end() || it->second->state == 3) return false;
  Link& link = *it->second;
  // Already started or on its way: calling again succeeds and does not extend the deadline.
  if (link.state == 2 || link.fd >= 0 || link.connecting) return true;
  link.connecting = true;
  link.deadline = std::chrono::steady_clock::now() + kConnectTimeout;
  // The clock's epoch lies in the past, so the first attempt is due on the thread's next pass.
  link.nextAttempt = {};
  ensureThread();
  wake();
  return true;
}

bool LinkHub::stopLink(CfxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  if (it == m_links.end() || it->second->state == 3) return false;
  // Closing here is safe: the thread polls descriptors it took under this
  // lock and checks each against its link before use.
  closeLink(handle, *it->second);
  // Needed for an accepted link still in state 1, which closeLink leaves as it is. With 3 set,
  // run() keeps it and its handle reads as stopped.
  it->second->state = 3;
  wake();
  return true;
}

bool LinkHub::send(CfxHandle handle, char type, const QByteArray& payload) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  if (it == m_links.end() || it->second->state != 2 || it->second->fd < 0) return false;
  // Success means queued, not delivered: the bytes are lost if the link closes first.
  it->second->outbox.append(frame(type, payload));
  wake();
  return true;
}

int LinkHub::state(CfxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  // An unknown handle reads as stopped.
  return it == m_links.end() ? 3 : it->second->state;
}

int LinkHub::initiator(CfxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  return it == m_links.end() ? -1 : it->second->initiator;
}

bool LinkHub::remoteName(CfxHandle handle, std::string& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  if (it == m_links.end()) return false;
  name = it->second->remoteName;
  return true;
}

int64_t LinkHub::remotePid(CfxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  return it == m_links.end() ? 0 : it->second->pid;
}

std::vector<CfxHandle> LinkHub::linksWith(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<CfxHandle> out;
  for (const auto& entry : m_links)
    if (entry.second->remoteName == name && (entry.second->state == 1 || entry.second->state == 2))
      out.push_back(entry.first);
  return out;
}

bool LinkHub::sendMessageBytes(CfxHandle handle, const char* text, int size) {
  // One byte of the limit is left for the frame type. Empty messages are refused.
  return text && size > 0 && size <= static_cast<int>(kMaxFrame) - 1 && send(handle, Message, QByteArray(text, size));
}

bool LinkHub::sendEventCode(CfxHandle handle, int code) { return send(handle, Event, codeBytes(code)); }

template <typename Fn>
static bool addPair(std::vector<std::pair<void*, Fn>>& list, void* user, Fn fn) {
  // User and function together identify a registration: one function may be added for two users,
  // but the same pair only once.
  if (!fn || std::find(list.begin(), list.end(), std::make_pair(user, fn)) != list.end()) return false;
  list.emplace_back(user, fn);
  return true;
}

template <typename Fn>
static bool removePair(std::vector<std::pair<void*, Fn>>& list, void* user, Fn fn) {
  auto it = std::find(list.begin(), list.end(), std::make_pair(user, fn));
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool LinkHub::addLinkStarted(void* user, CfxHub_LinkStartedFn fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return addPair(m_linkStarted, user, fn);
}

bool LinkHub::removeLinkStarted(void* user, CfxHub_LinkStartedFn fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return removePair(m_linkStarted, user, fn);
}

bool LinkHub::addMessage(CfxHandle handle, void* user, CfxHub_MessageFn fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  return it != m_links.end() && addPair(it->second->messageCallbacks, user, fn);
}

bool LinkHub::removeMessage(CfxHandle handle, void* user, CfxHub_MessageFn fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  return it != m_links.end() && removePair(it->second->messageCallbacks, user, fn);
}

bool LinkHub::addEvent(CfxHandle handle, void* user, CfxHub_EventFn fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  return it != m_links.end() && addPair(it->second->eventCallbacks, user, fn);
}

bool LinkHub::removeEvent(CfxHandle handle, void* user, CfxHub_EventFn fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_links.find(handle);
  return it != m_links.end() && removePair(it->second->eventCallbacks, user, fn);
}

bool LinkHub::setNotification(void* user, CfxHub_NotificationFn fn) {
  if (!fn) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_notifyUser = user;
  m_notify = fn;
  return true;
}

bool LinkHub::clearNotification() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const bool was = m_notify != nullptr;
  m_notify = nullptr;
  m_notifyUser = nullptr;
  return was;
}

int LinkHub::dispatch() {
  std::deque<Queued> work;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Takes the whole queue at once. Items queued by the callbacks wait for the next dispatch, so
    // this call ends even if each callback causes another.
    work.swap(m_queue);
  }
  int ran = 0;
  for (Queued& item : work) {
    // The callbacks registered when the item runs, so that a callback
    // removed in the meantime is not called.
    std::vector<std::pair<void*, CfxHub_LinkStartedFn>> started;
    std::vector<std::pair<void*, CfxHub_MessageFn>> messages;
    std::vector<std::pair<void*, CfxHub_EventFn>> events;
    {
      // Held only to copy the lists. The callbacks run unlocked and may call the hub, even to
      // remove themselves, without disturbing the loops below.
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_links.find(item.link);
      if (item.kind == Kind::LinkStarted)
        started = m_linkStarted;
      else if (it != m_links.end() && item.kind == Kind::Message)
        messages = it->second->messageCallbacks;
      else if (it != m_links.end())
        events = it->second->eventCallbacks;
    }
    if (item.kind == Kind::Message) {
      const int size = item.payload.size();
      // The size is taken before this, so the NUL is not counted in what the callback is told.
      item.payload.append('\0'); // a text without its NUL still ends
      for (const auto& cb : messages) {
        cb.second(cb.first, item.link, item.payload.constData(), size);
        ++ran;
      }
    }
    for (const auto& cb : started) {
      cb.second(cb.first, item.link);
      ++ran;
    }
    for (const auto& cb : events) {
      cb.second(cb.first, item.link, item.code);
      ++ran;
    }
  }
  // Counts callbacks run, not items: one message with two callbacks adds 2, one without any adds
  // 0.
  return ran;
}

} // namespace conflux
