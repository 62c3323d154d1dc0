/*
 * Keeps one current link to a peer application and carries XML messages and events over it.
 * Outgoing entries are queued under the peer's name after ensureConnectionIsInitiated has found,
 * adopted or launched that peer; flushOutputQueue sends them once the link has started, at once or
 * later from linkStarted. In the other direction the hub signals waiting work, the host is asked
 * to dispatch, and dispatch runs the link, message and event callbacks. Busy notices travel
 * through the same queue as ordinary messages. The host must attach before notifications reach it
 * and detach before it goes away.
 */
#include "HoplinkInterAppHandler.h"

#include "HoplinkBusyStateMessage.h"
#include "TraceScope.h"

#include <algorithm>
#include <array>
#include <exception>

namespace Conflux {

namespace {

// The operation must be a string literal, because it is joined to the class prefix by literal
// concatenation.
#define HANDLER_SCOPE(operation) \
  CONFLUX_TRACE_SCOPE(TraceLevels::interAppHandler(), "Conflux::HoplinkInterAppHandler::" operation)
#define HANDLER_TRACE(streamed) CONFLUX_TRACE_PRINT(TraceLevels::interAppHandler(), streamed)

constexpr int StateNone = 0;
constexpr int StateStarting = 1;
constexpr int StateStarted = 2;
constexpr int StateStopped = 3;

using Version = std::array<unsigned, 4>;

std::string joinVersion(const Version& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

// Everything but a stopped link counts, so a link still starting is kept and not opened a second
// time.
bool isPresent(const AppLink& link) { return link.state() != StateStopped; }

// Whether a registration of that name exists in the hub's directory.
bool isRegisteredName(const std::string& name) {
  if (name.empty()) return false;
  for (const AppInfo& info : AppDir::getAllInfos())
    if (info.name() == name) return true;
  return false;
}

} // namespace

// Opening the first scope of a message's handling tells the peer "Busy";
// closing the last one tells it "Ready" when "Busy" was sent.
class HoplinkInterAppHandler::BusyScope {
public:
  explicit BusyScope(HoplinkInterAppHandler& handler) : _handler(handler) {
    // Only the outermost scope sends. If handling one message leads to a second being handled
    // inside it, the depth goes 1, 2, 1, 0, with "Busy" sent at the first step and "Ready" at the
    // last. The link check matters because sendMessage would otherwise try to connect, and might
    // launch the peer, just to deliver a notice.
    if (++_handler._busyDepth == 1 && (_handler.isLinkStarting() || _handler.isLinkStarted())) {
      _handler.sendBusyNotice("Busy");
      _sentBusy = true;
    }
  }
  ~BusyScope() {
    if (--_handler._busyDepth == 0 && _sentBusy && (_handler.isLinkStarting() || _handler.isLinkStarted()))
      _handler.sendBusyNotice("Ready");
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  HoplinkInterAppHandler& _handler;
  // Stays false in nested scopes and when the link was not up at the start, so no "Ready" goes out
  // without its "Busy".
  bool _sentBusy = false;
};

HoplinkInterAppHandler::HoplinkInterAppHandler() : _hub("HoplinkInterAppHandler"), _currentLink(-1) {
  HANDLER_SCOPE("HoplinkInterAppHandler");
  _notification.set(this, &HoplinkInterAppHandler::notificationCallback);
  // Has to come before any callback is added, as an unmanaged link records none and would not be
  // stopped on release.
  _currentLink.setManaged(true);
  // Registered ahead of the server start, so that a link arriving right away finds the callback in
  // place.
  AppLink::addLinkStartedCallback(this, &HoplinkInterAppHandler::linkStartedCallback);
  AppLink::startServer();
}

HoplinkInterAppHandler::~HoplinkInterAppHandler() {
  HANDLER_SCOPE("~HoplinkInterAppHandler");
  // Comes first so that the hub's thread can no longer call into the host while the rest is taken
  // down.
  detachHost();
  AppLink::stopServer();
  AppLink::removeLinkStartedCallback(this, &HoplinkInterAppHandler::linkStartedCallback);
  _currentLink.removeMessageCallback(this, &HoplinkInterAppHandler::messageCallback);
  _currentLink.removeEventCallback(this, &HoplinkInterAppHandler::eventCallback);
  _startupParameters.clear();
  _outputQueue.clear();
  // The members end in reverse order: the notification registration is
  // cleared, the current link released (stopped), the hub closed last.
}

void HoplinkInterAppHandler::attachHost() {
  {
    std::lock_guard<std::mutex> lock(_hostMutex);
    _hostAttached = true;
  }
  // Notifications that came before attaching were dropped, so the host is asked once to dispatch
  // whatever is waiting. The lock is already released here, unlike in notificationCallback.
  dispatchNeeded();
}

void HoplinkInterAppHandler::detachHost() {
  // Waits for a notification in progress on the hub's thread.
  std::lock_guard<std::mutex> lock(_hostMutex);
  _hostAttached = false;
}

// ---- Operations for the host ---------------------------------------------------

bool HoplinkInterAppHandler::sendMessage(const XmlDocument& document, const char* remoteAppName) {
  HANDLER_SCOPE("sendMessage");
  PendingEntry entry;
  entry.text = document.toString(0);
  if (entry.text.empty()) {
    // Such an entry would read as the event -1: nothing is sent instead.
    HANDLER_TRACE("Empty message not sent.");
    return false;
  }
  if (!queue(std::move(entry), remoteAppName)) return false;
  CONFLUX_TRACE_PRINT(TraceLevels::interAppHandlerMessages(), "Sending message:\n" << document.toString(1));
  flushOutputQueue();
  // True means the entry was accepted into the queue. It may still be waiting there for the link
  // to start.
  return true;
}

bool HoplinkInterAppHandler::raiseRemoteAppWindow(const char* remoteAppName) {
  HANDLER_SCOPE("raiseRemoteAppWindow");
  PendingEntry entry;
  // The text stays empty, which is how flushOutputQueue tells an event from a message.
  entry.event = CfxHub_Event_Raise;
  if (!queue(std::move(entry), remoteAppName)) return false;
  flushOutputQueue();
  return true;
}

bool HoplinkInterAppHandler::queue(PendingEntry entry, const char* remoteAppName) {
  if (!ensureConnectionIsInitiated(remoteAppName)) {
    HANDLER_TRACE("Connection is not initiated, and cannot be started.");
    return false;
  }
  // Read after the connection step, which may have replaced the current link. The name lets
  // dropEntriesNotFor keep the entry from reaching a different peer.
  entry.peer = _currentLink.remoteAppName();
  _outputQueue.push_back(std::move(entry));
  return true;
}

void HoplinkInterAppHandler::dispatch() {
  HANDLER_SCOPE("dispatch");
  Dispatcher::dispatch();
}

std::string HoplinkInterAppHandler::remoteAppName() const { return _currentLink.remoteAppName(); }
std::string HoplinkInterAppHandler::localAppName() const { return AppProcess::localAppName(); }

bool HoplinkInterAppHandler::disconnect() {
  HANDLER_SCOPE("disconnect");
  // Stops the hub link but keeps the handle and callbacks; linkStateChanged lets go of them when
  // the stop is reported for this link.
  return CfxHub_AppLink_stop(_currentLink.handle()) > 0;
}

bool HoplinkInterAppHandler::isLinkStarting() const { return _currentLink.state() == StateStarting; }
bool HoplinkInterAppHandler::isLinkStarted() const { return _currentLink.state() == StateStarted; }

bool HoplinkInterAppHandler::isRemoteAppInstalled(const char* remoteAppName) {
  const AppInfo info = getMatchingRemoteAppInfo(remoteAppName);
  return info.handle() != -1 && info.isInstalled();
}

bool HoplinkInterAppHandler::isRemoteAppRunning(const char* remoteAppName) {
  const AppInfo info = getMatchingRemoteAppInfo(remoteAppName);
  // Running is judged by links the hub already has for the application, not by looking at
  // processes.
  return info.handle() != -1 && !AppLink::getExistingAppLinks(info).empty();
}

void HoplinkInterAppHandler::setRemoteAppStartupParameters(const std::string& remoteAppName,
                                                           const std::vector<std::string>& arguments,
                                                           const std::map<std::string, std::string>* environment) {
  StartupParameters parameters;
  parameters.arguments = arguments;
  if (environment) {
    parameters.hasEnvironment = true;
    parameters.environment = *environment;
  }
  // emplace leaves an existing entry alone, so the parameters first given for a name stay in
  // force.
  _startupParameters.emplace(remoteAppName, std::move(parameters));
}

// ---- Finding and keeping the link ------------------------------------------------

AppInfo HoplinkInterAppHandler::getMatchingRemoteAppInfo(const char* remoteAppName) {
  HANDLER_SCOPE("getMatchingRemoteAppInfo");
  const std::string wanted = remoteAppName ? remoteAppName : "";
  HANDLER_TRACE("remoteAppName: " << wanted);
  // The local application supplies the major version and architecture to match against, so without
  // it no peer can be chosen.
  const AppInfo local = AppProcess::localAppInfo();
  if (!local.isValid()) {
    HANDLER_TRACE("Could not find local app, therefore cannot find matching remote app.");
    return AppInfo();
  }
  const int localArchitecture = local.architecture();
  const Version localVersion = local.numericVersion();
  HANDLER_TRACE("Looking for applications with major version: " << localVersion[0]);

  // Keyed by version, major first; the first registration of a version stays.
  std::map<Version, AppInfo> sameArchitectureApps;
  std::map<Version, AppInfo> otherArchitectureApps;
  for (const AppInfo& info : AppDir::getAllInfos()) {
    if (info.name() != wanted) continue;
    HANDLER_TRACE("Considering " << info.executablePath());
    if (!info.isInstalled()) {
      HANDLER_TRACE("Not installed.");
      continue;
    }
    const Version version = info.numericVersion();
    if (version[0] != localVersion[0]) {
      HANDLER_TRACE("Wrong major version: " << version[0]);
      continue;
    }
    {
      CONFLUX_TRACE_SCOPE(TraceLevels::interAppHandler(), "Found a candidate:");
      HANDLER_TRACE("Executable:   " << info.executablePath());
      HANDLER_TRACE("Version:      " << joinVersion(version));
      HANDLER_TRACE("Architecture: " << (info.architecture() == 0 ? "32-bits" : "64-bits"));
    }
    (info.architecture() == localArchitecture ? sameArchitectureApps : otherArchitectureApps).emplace(version, info);
  }
  HANDLER_TRACE("sameArchitectureApps.size(): " << sameArchitectureApps.size());
  if (!sameArchitectureApps.empty()) HANDLER_TRACE(sameArchitectureApps.rbegin()->second.executablePath());
  HANDLER_TRACE("otherArchitectureApps.size(): " << otherArchitectureApps.size());
  if (!otherArchitectureApps.empty()) HANDLER_TRACE(otherArchitectureApps.rbegin()->second.executablePath());

  if (!sameArchitectureApps.empty()) return sameArchitectureApps.rbegin()->second;
  if (!otherArchitectureApps.empty()) return otherArchitectureApps.rbegin()->second;
  return AppInfo();
}

bool HoplinkInterAppHandler::ensureConnectionIsInitiated(const char* remoteAppName) {
  HANDLER_SCOPE("ensureConnectionIsInitiated");
  if (remoteAppName) HANDLER_TRACE(remoteAppName);
  // A null or empty name stands for the peer of the current link.
  const std::string target =
      remoteAppName && remoteAppName[0] != '\0' ? std::string(remoteAppName) : _currentLink.remoteAppName();

  // Only one peer is held at a time: asking for another drops the present link and tells the host
  // before the new one is sought.
  if (isPresent(_currentLink) && _currentLink.remoteAppName() != target) {
    HANDLER_TRACE("Disconnecting from " << _currentLink.remoteAppName());
    releaseCurrentLink();
    linkStatusChanged();
  }
  if (isPresent(_currentLink)) {
    HANDLER_TRACE("Connection is already established.");
    return true;
  }

  const AppInfo info = getMatchingRemoteAppInfo(target.c_str());
  if (info.handle() == -1 || !info.isInstalled()) {
    HANDLER_TRACE("Could not find app information for " << target);
    return false;
  }
  const std::vector<AppLink> appLinks = AppLink::getExistingAppLinks(info);
  HANDLER_TRACE("appLinks.size(): " << appLinks.size());
  // Unmanaged, so returning early or leaving this method does not stop the hub link it names.
  AppLink candidate;
  if (!appLinks.empty()) {
    HANDLER_TRACE("Found existing instance of " << target);
    candidate = appLinks.front();
  } else {
    HANDLER_TRACE("Starting new instance of " << target);
    const auto parameters = _startupParameters.find(target);
    if (parameters == _startupParameters.end()) {
      candidate = AppProcess::start(info, {});
    } else {
      const StartupParameters& p = parameters->second;
      // A null environment is passed when none was set for this application.
      candidate = AppProcess::start(info, p.arguments, p.hasEnvironment ? &p.environment : nullptr);
    }
    if (candidate.state() == StateStopped) {
      HANDLER_TRACE("Failed to start " << target);
      return false;
    }
  }

  // Adopted before it is started, so the message and event callbacks are in place when the peer
  // begins to talk.
  startUsingLink(candidate);
  if (_currentLink.start(-1) > 0) return true;
  HANDLER_TRACE("Failed to start link for " << target);
  // Leaves no half-opened link behind; the next attempt begins with the search again.
  releaseCurrentLink();
  return false;
}

void HoplinkInterAppHandler::releaseCurrentLink() {
  // The assignment keeps the managed flag, so the link adopted next is managed without further
  // steps.
  _currentLink = AppLink(-1); // removes the recorded callbacks and stops the link
  // The flag described the peer just left and must not carry over to the next one.
  _remoteAppBusy = false;
}

void HoplinkInterAppHandler::startUsingLink(const AppLink& link) {
  HANDLER_SCOPE("startUsingLink");
  // linkStarted may report a link that ensureConnectionIsInitiated has already adopted. Assigning
  // it again would release, and so stop, the very link in use.
  if (link.handle() == _currentLink.handle()) return;
  if (isPresent(_currentLink)) HANDLER_TRACE("Disconnecting from: " << _currentLink.remoteAppName());
  _currentLink = link;
  _remoteAppBusy = false;
  _currentLink.addMessageCallback(this, &HoplinkInterAppHandler::messageCallback);
  _currentLink.addEventCallback(this, &HoplinkInterAppHandler::eventCallback);
  // Entries queued for an earlier peer go now; those already queued for this peer stay and keep
  // their order.
  dropEntriesNotFor(_currentLink.remoteAppName());
}

void HoplinkInterAppHandler::dropEntriesNotFor(const std::string& peer) {
  for (auto it = _outputQueue.begin(); it != _outputQueue.end();) {
    if (it->peer == peer) {
      ++it;
      continue;
    }
    HANDLER_TRACE("Dropping a pending " << (it->text.empty() ? "event" : "message") << " meant for " << it->peer
                                        << ", not for " << peer << ".");
    // erase returns the following position, which is why the loop does not advance by itself.
    it = _outputQueue.erase(it);
  }
}

void HoplinkInterAppHandler::flushOutputQueue() {
  HANDLER_SCOPE("flushOutputQueue");
  HANDLER_TRACE("_outputQueue.size(): " << _outputQueue.size());
  // While the link is only starting the entries stay queued; linkStarted calls this method again
  // when it is up.
  if (!isLinkStarted()) {
    HANDLER_TRACE("Not connected.  Nothing to do for now.");
    return;
  }
  dropEntriesNotFor(_currentLink.remoteAppName());
  while (!_outputQueue.empty()) {
    const PendingEntry& entry = _outputQueue.front();
    int result = 0;
    if (!entry.text.empty()) {
      HANDLER_TRACE("Sending pending message (" << entry.text.size() + 1 << " bytes)" << entry.text.substr(0, 60)
                                                << "...");
      // The terminator is counted, so "abc" goes out as 4 bytes. onMessage parses the text without
      // using the size, so the terminator has to travel with it.
      result = _currentLink.sendMessage(entry.text.c_str(), static_cast<int>(entry.text.size()) + 1);
    } else {
      HANDLER_TRACE("Sending pending event: " << entry.event);
      if (entry.event == CfxHub_Event_Raise) raiseForegroundPermission();
      result = _currentLink.sendEvent(entry.event);
    }
    if (result < 1) {
      HANDLER_TRACE("Send error (" << result << ").  Clearing " << _outputQueue.size() << " pending entries.");
      // One failed send gives up the whole queue, including entries not yet tried, so nothing
      // later is delivered after a gap.
      _outputQueue.clear();
      return;
    }
    // Removed only after a successful send; the reference taken above ends here.
    _outputQueue.pop_front();
  }
}

void HoplinkInterAppHandler::raiseForegroundPermission() {
  HANDLER_SCOPE("raiseForegroundPermission");
  // A window system here grants no foreground permission to another
  // process: the peer raises its own window on the event.
  HANDLER_TRACE("remote process: " << _currentLink.remoteAppProcessId());
}

void HoplinkInterAppHandler::sendBusyNotice(const char* state) {
  XmlDocument document;
  if (!document.create()) return;
  HoplinkBusyStateMessage::writeState(document, state);
  // The null name addresses the current peer. Going through the queue keeps the notice behind
  // messages that are already waiting.
  sendMessage(document, nullptr);
}

// ---- Entry points for the hub ---------------------------------------------------

void HoplinkInterAppHandler::notificationCallback(void* userData) {
  auto* self = static_cast<HoplinkInterAppHandler*>(userData);
  // Held while the host is called, so detachHost cannot return in the middle of it. The host's
  // dispatchNeeded must therefore not attach or detach on this thread, since the mutex is not
  // recursive.
  std::lock_guard<std::mutex> lock(self->_hostMutex);
  if (!self->_hostAttached) return;
  try {
    self->dispatchNeeded();
  } catch (...) {
    // Nothing leaves the hub's thread.
  }
}

void HoplinkInterAppHandler::linkStartedCallback(void* userData, CfxHandle link) {
  // The user data is the handler given at registration. Exceptions end in this function so that
  // none unwinds through the hub's C interface; the message and event callbacks do the same.
  auto* self = static_cast<HoplinkInterAppHandler*>(userData);
  HANDLER_SCOPE("linkStartedCallback");
  try {
    self->linkStarted(link);
  } catch (const std::exception& e) {
    HANDLER_TRACE("Exception: " << e.what());
  } catch (...) {
    HANDLER_TRACE("Unknown exception.");
  }
}

void HoplinkInterAppHandler::messageCallback(void* userData, CfxHandle link, const char* text, int size) {
  auto* self = static_cast<HoplinkInterAppHandler*>(userData);
  HANDLER_SCOPE("messageCallback");
  try {
    self->onMessage(link, text, size);
  } catch (const std::exception& e) {
    HANDLER_TRACE("Exception: " << e.what());
  } catch (...) {
    HANDLER_TRACE("Unknown exception.");
  }
}

void HoplinkInterAppHandler::eventCallback(void* userData, CfxHandle link, int code) {
  auto* self = static_cast<HoplinkInterAppHandler*>(userData);
  HANDLER_SCOPE("eventCallback");
  try {
    self->onEvent(link, code);
  } catch (const std::exception& e) {
    HANDLER_TRACE("Exception: " << e.what());
  } catch (...) {
    HANDLER_TRACE("Unknown exception.");
  }
}

void HoplinkInterAppHandler::linkStarted(CfxHandle handle) {
  HANDLER_SCOPE("linkStarted");
  // An unmanaged view of the handle: if the link is refused or already current, its destruction
  // changes nothing.
  AppLink link(handle);
  const std::string peer = link.remoteAppName();
  const bool remotely = link.initiator() != 0;
  HANDLER_TRACE("A link with " << peer << " was started.");
  HANDLER_TRACE("Connection initiated " << (remotely ? "remotely." : "locally."));
  if (!isRegisteredName(peer)) {
    // Only an application the hub knows may become the current peer.
    HANDLER_TRACE("Refusing the link of an application that is not registered: " << peer);
    // A refused link is stopped here unless it is the current one, which is left as it is.
    if (handle != _currentLink.handle()) link.stop();
    return;
  }
  // A link from a different registered peer replaces the current one, which is stopped by the
  // assignment.
  startUsingLink(link);
  if (remotely) linkStateChanged(handle);
  // Sends what was queued while the link was still starting.
  flushOutputQueue();
}

void HoplinkInterAppHandler::linkStateChanged(CfxHandle handle) {
  HANDLER_SCOPE("linkStateChanged");
  // A late report from a link already replaced must not release its successor.
  if (handle != _currentLink.handle()) {
    HANDLER_TRACE("Ignoring state change from another app than current: " << AppLink(handle).remoteAppName());
    return;
  }
  const int state = _currentLink.state();
  HANDLER_TRACE("state: " << state);
  if (state == StateStopped || state == StateNone) {
    HANDLER_TRACE("Current app link has stopped.  Disconnecting from it.");
    releaseCurrentLink();
  }
  // The host is told after the release, so it sees the new situation, and also when the link is
  // still alive.
  linkStatusChanged();
}

void HoplinkInterAppHandler::onEvent(CfxHandle link, int code) {
  HANDLER_TRACE("event: " << code);
  if (code == CfxHub_Event_Raise) {
    raiseWindowRequested();
  } else if (code == CfxHub_Event_StateChanged) {
    linkStateChanged(link);
  } else {
    HANDLER_TRACE("Unhandled event " << code << " received from " << AppLink(link).remoteAppName());
  }
}

void HoplinkInterAppHandler::onMessage(CfxHandle link, const char* text, int size) {
  HANDLER_TRACE("messageSize: " << size);
  XmlDocument document;
  if (!text || !document.parse(text)) {
    HANDLER_TRACE("Invalid XML document received from " << AppLink(link).remoteAppName());
    return;
  }
  CONFLUX_TRACE_PRINT(TraceLevels::interAppHandlerMessages(), "Received message:\n" << document.toString(1));
  // Notices are consumed before a BusyScope opens. Otherwise each notice would be answered with
  // "Busy" and "Ready" notices, and two peers would keep each other busy without end.
  if (HoplinkBusyStateMessage::canDecode(document)) {
    std::string state;
    HoplinkBusyStateMessage::readState(document, state);
    const bool busy = state == "Busy";
    // The host hears of changes only; a repeated "Busy" is ignored, and any other text counts as
    // not busy.
    if (busy != _remoteAppBusy) {
      HANDLER_TRACE("remoteAppBusy: " << (busy ? 1 : 0));
      _remoteAppBusy = busy;
      linkStatusChanged();
    }
    return;
  }
  // Lives until messageReceived has returned or thrown, so "Ready" follows in both cases before
  // messageCallback catches the exception.
  BusyScope busy(*this);
  messageReceived(document);
}

} // namespace Conflux
