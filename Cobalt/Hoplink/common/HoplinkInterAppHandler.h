#pragma once

// The interop kit's link handler: the one object of a process through which
// the application talks to peer applications over the hub. It keeps at most
// one current link, finds the peer registration that suits this application
// (same major version; the same architecture first, then the highest
// version), reuses a running instance of the peer or starts one, queues
// messages and events until the link is started, receives the peer's
// messages and events, tells the peer "Busy" and "Ready" around each message
// it hands to the host, and follows the peer's own busy notices.
//
// The host implements the four hooks. Threads: the hub calls
// notificationCallback on a thread of its own, which only calls
// dispatchNeeded; every other callback and every operation runs on the
// thread that calls dispatch (the GUI thread of the application). A host
// calls attachHost at the end of its constructor and detachHost at the start
// of its destructor, so that dispatchNeeded is never called on a host that
// is not (or no longer) there.
//
// Safety: a queued entry belongs to the peer it was meant for and is never
// sent to another; a link started by a peer becomes current only when the
// peer names a registered application.

#include "pvframework_export.h"

#include "AppInfo.h"
#include "AppLink.h"
#include "ConfluxHub.h"
#include "XmlNode.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Conflux {

class PVFRAMEWORK_EXPORT HoplinkInterAppHandler {
public:
  HoplinkInterAppHandler();
  virtual ~HoplinkInterAppHandler();
  HoplinkInterAppHandler(const HoplinkInterAppHandler&) = delete;
  HoplinkInterAppHandler& operator=(const HoplinkInterAppHandler&) = delete;

  // Queues the document's text for the peer (null or empty: the current
  // peer) and sends what the started link can take; false, with nothing
  // queued, when no link to the peer exists or can be started, or when the
  // document has no text.
  bool sendMessage(const XmlDocument& document, const char* remoteAppName);
  // The same with the raise event (0).
  bool raiseRemoteAppWindow(const char* remoteAppName);
  // Runs the hub's waiting callbacks on the calling thread.
  void dispatch();

  std::string remoteAppName() const;
  std::string localAppName() const;
  bool disconnect();
  bool isLinkStarting() const;
  bool isLinkStarted() const;
  bool isBusy() const { return _busyDepth > 0; }
  bool isRemoteAppBusy() const { return _remoteAppBusy; }
  void clearRemoteAppBusy() { _remoteAppBusy = false; }
  bool isRemoteAppInstalled(const char* remoteAppName);
  bool isRemoteAppRunning(const char* remoteAppName);
  // Arguments and, when given, environment entries for starting a new
  // instance of that peer; an existing entry for the name stays.
  void setRemoteAppStartupParameters(const std::string& remoteAppName, const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>* environment = nullptr);
  size_t pendingEntryCount() const { return _outputQueue.size(); }

protected:
  // A received, well-formed message that is not a busy notice.
  virtual void messageReceived(XmlDocument& document) = 0;
  // The state of the current link or the busy state of its peer changed.
  virtual void linkStatusChanged() = 0;
  // Called on the hub's thread: the host must call dispatch soon on its own.
  virtual void dispatchNeeded() = 0;
  // The peer asked this application to come to the front.
  virtual void raiseWindowRequested() = 0;

  // attachHost also asks for one dispatch, for callbacks that waited while
  // no host was there to hear of them.
  void attachHost();
  void detachHost();

  // The registration of that peer that suits this application; invalid
  // (handle -1) when there is none.
  AppInfo getMatchingRemoteAppInfo(const char* remoteAppName);
  const AppLink& currentLink() const { return _currentLink; }

private:
  struct PendingEntry {
    std::string text; // a message's whole text; empty for an event
    int event = -1;
    std::string peer; // the peer the entry was queued for
  };
  struct StartupParameters {
    std::vector<std::string> arguments;
    bool hasEnvironment = false;
    std::map<std::string, std::string> environment;
  };
  class BusyScope;

  static void notificationCallback(void* userData);
  static void linkStartedCallback(void* userData, CfxHandle link);
  static void messageCallback(void* userData, CfxHandle link, const char* text, int size);
  static void eventCallback(void* userData, CfxHandle link, int code);

  bool ensureConnectionIsInitiated(const char* remoteAppName);
  bool queue(PendingEntry entry, const char* remoteAppName);
  void flushOutputQueue();
  void startUsingLink(const AppLink& link);
  void linkStarted(CfxHandle link);
  void linkStateChanged(CfxHandle link);
  void onEvent(CfxHandle link, int code);
  void onMessage(CfxHandle link, const char* text, int size);
  void raiseForegroundPermission();
  void dropEntriesNotFor(const std::string& peer);
  void sendBusyNotice(const char* state);
  void releaseCurrentLink();

  // Guards the host's presence against the hub's thread. Declared first so
  // that it outlives the notification registration, which the hub calls
  // under its own lock (clearing it waits for a call in progress).
  std::mutex _hostMutex;
  bool _hostAttached = false;

  HubConnection _hub;
  AppLink _currentLink;
  NotificationRegistration _notification;
  std::deque<PendingEntry> _outputQueue;
  std::map<std::string, StartupParameters> _startupParameters;
  int _busyDepth = 0;
  bool _remoteAppBusy = false;
};

} // namespace Conflux
