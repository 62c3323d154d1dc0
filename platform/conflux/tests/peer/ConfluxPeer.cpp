// The second process of the hub's tests, built on the library itself.
//
//   conflux_peer [arguments...]      serves links as the application named by
//                                    its registration: says "ready" on a new
//                                    link, answers "args" with its arguments
//                                    and PEER_VALUE, echoes other messages,
//                                    answers event c with event c + 100, ends
//                                    on "quit" or when its link stops.
//                                    With PEER_HOPLINK_DIR set it plays a peer
//                                    of the application link instead: it
//                                    appends each message and event it gets
//                                    to <dir>/<its name>.log ("message TEXT",
//                                    "event CODE"), echoes nothing, answers
//                                    no event, and after each send message
//                                    (a root "Hoplink...Send..." element)
//                                    sends every line of <dir>/<its name>.reply
//                                    back as one message ("!event N": the
//                                    event N).
//   conflux_peer --raw SOCKET NAME   connects to SOCKET without the hub and
//                                    says hello as NAME; exit 0 when welcomed,
//                                    1 when refused, 2 when it cannot connect.

#include "CfxHub.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::condition_variable g_wake;
bool g_waiting = false;
bool g_quit = false;
std::string g_args;

void notify(void*) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_waiting = true;
  g_wake.notify_all();
}

void sendText(CfxHandle link, const std::string& text) {
  CfxHub_AppLink_sendMessage(link, text.c_str(), static_cast<int>(text.size()) + 1);
}

// The application-link peer: records and answers the link's messages.
const char* hoplinkDir() { return std::getenv("PEER_HOPLINK_DIR"); }

std::string hoplinkFile(const char* ending) {
  const char* name = CfxHub_AppProcess_getLocalAppName();
  return std::string(hoplinkDir()) + "/" + (name ? name : "") + ending;
}

void record(const std::string& line) { std::ofstream(hoplinkFile(".log"), std::ios::app) << line << '\n'; }

void hoplinkMessage(CfxHandle link, const std::string& t) {
  if (t == "quit") g_quit = true;
  record("message " + t);
  // The root element, after an XML declaration when there is one.
  size_t start = t.rfind("<?", 0) == 0 ? t.find("?>") : std::string::npos;
  start = start == std::string::npos ? 0 : start + 2;
  const std::string root = t.substr(start);
  const bool send = root.rfind("<Hoplink", 0) == 0 && root.rfind("<HoplinkBusyState", 0) != 0 &&
                    root.find("Send") < root.find_first_of(" />");
  if (!send) return;
  std::ifstream reply(hoplinkFile(".reply"));
  for (std::string line; std::getline(reply, line);) {
    if (line.rfind("!event ", 0) == 0)
      CfxHub_AppLink_sendEvent(link, std::atoi(line.c_str() + 7));
    else if (!line.empty())
      sendText(link, line);
  }
}

void onMessage(void*, CfxHandle link, const char* text, int) {
  const std::string t = text;
  if (hoplinkDir()) return hoplinkMessage(link, t);
  if (t == "quit")
    g_quit = true;
  else if (t == "args")
    sendText(link, "args:" + g_args + ";env:" + (std::getenv("PEER_VALUE") ? std::getenv("PEER_VALUE") : "(unset)"));
  else
    sendText(link, "echo:" + t);
}

void onEvent(void*, CfxHandle link, int code) {
  if (code == CfxHub_Event_StateChanged) {
    if (CfxHub_AppLink_getState(link) == 3) g_quit = true;
    return;
  }
  if (hoplinkDir()) return record("event " + std::to_string(code));
  CfxHub_AppLink_sendEvent(link, code + 100);
}

void onLinkStarted(void*, CfxHandle link) {
  CfxHub_AppLink_addMessageCallback(link, nullptr, &onMessage);
  CfxHub_AppLink_addEventCallback(link, nullptr, &onEvent);
  if (!hoplinkDir()) sendText(link, "ready");
}

int raw(const char* path, const char* name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 2;
  const std::string body(name);
  const uint32_t length = static_cast<uint32_t>(body.size()) + 1;
  std::string frame{char(length >> 24), char(length >> 16), char(length >> 8), char(length), char(1)};
  frame += body;
  // A refusing hub may close before the hello is written: that is a refusal, not a signal.
  if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) return 1;
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  char reply[5];
  const ssize_t n = ::recv(fd, reply, sizeof reply, MSG_WAITALL);
  ::close(fd);
  return n == 5 && reply[4] == 2 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--raw") return raw(argv[2], argv[3]);
  for (int i = 1; i < argc; ++i) g_args += (i > 1 ? "|" : "") + std::string(argv[i]);

  const CfxHandle hub = CfxHub_Init_initialize("PeerApp");
  CfxHub_Dispatcher_setNotificationCallback(nullptr, &notify);
  CfxHub_AppLink_addLinkStartedCallback(nullptr, &onLinkStarted);
  if (!CfxHub_AppLink_startServer()) return 3;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!g_quit && std::chrono::steady_clock::now() < end) {
    {
      std::unique_lock<std::mutex> lock(g_mutex);
      g_wake.wait_for(lock, std::chrono::milliseconds(100), [] { return g_waiting; });
      g_waiting = false;
    }
    CfxHub_Dispatcher_dispatch();
  }
  CfxHub_Dispatcher_clearNotificationCallback();
  CfxHub_Init_finalize(hub);
  return g_quit ? 0 : 4;
}
