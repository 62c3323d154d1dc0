#pragma once

// The links of the hub. A thread of its own polls the listening socket and
// every link's socket (AF_UNIX stream sockets, the ones QLocalServer and
// QLocalSocket wrap: Qt delivers no socket notification or queued call at
// all in a process without a QCoreApplication, and a host of the hub need
// not have one). The C API's calls come from any thread: they change the
// state under m_mutex, queue outgoing bytes and wake the thread. Callbacks
// are queued under m_mutex and run only in dispatch(), on the caller's
// thread; the notification callback runs on the hub's thread.
//
// Frames on a socket: a 4-byte big-endian length of what follows, one byte
// of type, then the payload: Hello (the connecting side's application name),
// Welcome (the accepting side's name), Message (the bytes sent), Event (a
// 4-byte big-endian code).

#include "CfxHub.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace conflux {

struct Link;

class LinkHub {
public:
  static LinkHub& instance();

  // The socket folder, created with mode 0700 when missing; empty when it is
  // not a folder of ours that only we may open.
  static std::string checkedSocketFolder();
  static std::string socketFolder();

  bool startServer();
  bool stopServer();
  void shutdown(); // last finalize: every link stops, the thread ends

  CfxHandle addStartingLink(const std::string& remoteName, int64_t pid);
  bool startLink(CfxHandle link);
  bool stopLink(CfxHandle link);
  int state(CfxHandle link);
  int initiator(CfxHandle link);
  bool remoteName(CfxHandle link, std::string& name);
  int64_t remotePid(CfxHandle link);
  std::vector<CfxHandle> linksWith(const std::string& remoteName);
  bool sendMessageBytes(CfxHandle link, const char* text, int size);
  bool sendEventCode(CfxHandle link, int code);

  bool addLinkStarted(void* user, CfxHub_LinkStartedFn fn);
  bool removeLinkStarted(void* user, CfxHub_LinkStartedFn fn);
  bool addMessage(CfxHandle link, void* user, CfxHub_MessageFn fn);
  bool removeMessage(CfxHandle link, void* user, CfxHub_MessageFn fn);
  bool addEvent(CfxHandle link, void* user, CfxHub_EventFn fn);
  bool removeEvent(CfxHandle link, void* user, CfxHub_EventFn fn);
  bool setNotification(void* user, CfxHub_NotificationFn fn);
  bool clearNotification();
  int dispatch();

private:
  LinkHub() = default;
  enum class Kind { LinkStarted, Message, Event };
  struct Queued {
    Kind kind;
    CfxHandle link;
    QByteArray payload;
    int code;
  };

  // All of these with m_mutex held.
  void ensureThread();
  void wake();
  void enqueue(Queued item);
  void setState(CfxHandle handle, Link& link, int state);
  void run(); // the hub thread
  void accept();
  void tryConnect(CfxHandle handle, Link& link);
  bool readFrames(CfxHandle handle, Link& link);
  bool handleFrame(CfxHandle handle, Link& link, char type, const QByteArray& payload);
  void closeLink(CfxHandle handle, Link& link);
  void reapChildren();
  bool send(CfxHandle link, char type, const QByteArray& payload);

  std::mutex m_mutex;
  std::thread m_thread;
  bool m_stop = false;
  int m_wake[2] = {-1, -1}; // a pipe that ends the thread's poll
  int m_serverFd = -1;
  std::string m_serverPath;
  std::map<CfxHandle, std::unique_ptr<Link>> m_links;
  CfxHandle m_nextLink = 1;
  std::vector<std::pair<void*, CfxHub_LinkStartedFn>> m_linkStarted;
  std::deque<Queued> m_queue;
  void* m_notifyUser = nullptr;
  CfxHub_NotificationFn m_notify = nullptr;
};

} // namespace conflux
