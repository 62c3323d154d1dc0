/*
 * Wraps the hub's C calls so that callers work with strings, vectors and link objects. Text and
 * lists of handles are copied out, the lists by asking for a count first and fetching second. An
 * AppInfo found in the directory leads to a link, either one that exists or one made by starting
 * the application. That link is unmanaged. An owner that wants cleanup marks its own link managed
 * before adding callbacks, since release works from the recorded sets.
 */
#include "AppLink.h"

#include "AppInfo.h"

#include <algorithm>

namespace Conflux {

// ---- AppInfo, AppDir, AppProcess ------------------------------------------

namespace {
// Building a std::string from a null pointer is undefined, so null becomes empty text.
// AppInfo::isValid relies on this: an application without a name counts as invalid.
std::string copyText(const char* text) { return text ? std::string(text) : std::string(); }
} // namespace

std::string AppInfo::name() const { return copyText(CfxHub_AppInfo_getName(_handle)); }
std::string AppInfo::executablePath() const { return copyText(CfxHub_AppInfo_getExecutablePath(_handle)); }
int AppInfo::architecture() const { return CfxHub_AppInfo_getArchitecture(_handle); }
bool AppInfo::isInstalled() const { return CfxHub_AppInfo_isInstalled(_handle) != 0; }

std::array<unsigned, 4> AppInfo::numericVersion() const {
  // Zeroed beforehand because the hub's result is not checked: parts it does not write stay 0.
  std::array<unsigned, 4> version{0, 0, 0, 0};
  CfxHub_AppInfo_getNumericVersion(_handle, version.data(), 4);
  return version;
}

std::vector<AppInfo> AppDir::getAllInfos() {
  // The first call passes no buffer and only asks for the count, which sizes the buffer for the
  // second.
  const int count = CfxHub_AppDir_getAllInfos(nullptr, 0);
  if (count <= 0) return {};
  std::vector<CfxHandle> handles(static_cast<size_t>(count));
  const int filled = CfxHub_AppDir_getAllInfos(handles.data(), count);
  // The directory may change between the two calls, so the smaller count holds. With a count of 5,
  // a second result of 3 keeps 3 handles, 7 keeps 5 and -1 keeps none.
  handles.resize(static_cast<size_t>(std::max(0, std::min(count, filled))));
  return std::vector<AppInfo>(handles.begin(), handles.end());
}

std::string AppProcess::localAppName() { return copyText(CfxHub_AppProcess_getLocalAppName()); }
AppInfo AppProcess::localAppInfo() { return AppInfo(CfxHub_AppProcess_getLocalAppInfo()); }
bool AppProcess::hasLocalAppInfo() { return localAppInfo().isValid(); }

AppLink AppProcess::start(const AppInfo& info, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>* environment) {
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  // All entries are built before any pointer is taken. Growing this vector moves its strings,
  // which could leave pointers taken earlier dangling.
  std::vector<std::string> entries;
  if (environment)
    for (const auto& e : *environment) entries.push_back(e.first + "=" + e.second);
  std::vector<const char*> envp;
  for (const std::string& e : entries) envp.push_back(e.c_str());
  // Null and an empty environment reach the hub alike, as a null pointer with count 0. The
  // pointers borrow from the arguments and entries, which outlive this call.
  return AppLink(CfxHub_AppProcess_start(info.handle(), argv.empty() ? nullptr : argv.data(),
                                         static_cast<int>(argv.size()), envp.empty() ? nullptr : envp.data(),
                                         static_cast<int>(envp.size())));
}

// ---- AppLink ----------------------------------------------------------------

AppLink& AppLink::operator=(const AppLink& other) {
  // Without this check, assigning a managed link to itself would stop it. Another object with the
  // same handle is not caught here and still causes a release.
  if (this == &other) return *this;
  const CfxHandle handle = other._handle;
  release();
  // The managed flag is left as it was, so a managed link goes on managing whatever handle it is
  // given.
  _handle = handle;
  return *this;
}

bool AppLink::startServer() { return CfxHub_AppLink_startServer() != 0; }
bool AppLink::stopServer() { return CfxHub_AppLink_stopServer() != 0; }
bool AppLink::addLinkStartedCallback(void* userData, CfxHub_LinkStartedFn function) {
  return CfxHub_AppLink_addLinkStartedCallback(userData, function) != 0;
}
bool AppLink::removeLinkStartedCallback(void* userData, CfxHub_LinkStartedFn function) {
  return CfxHub_AppLink_removeLinkStartedCallback(userData, function) != 0;
}

std::vector<AppLink> AppLink::getExistingAppLinks(const AppInfo& info) {
  const int count = CfxHub_AppLink_getExistingAppLinks(info.handle(), nullptr, 0);
  if (count <= 0) return {};
  std::vector<CfxHandle> handles(static_cast<size_t>(count));
  const int second = CfxHub_AppLink_getExistingAppLinks(info.handle(), handles.data(), count);
  handles.resize(static_cast<size_t>(std::max(0, std::min(count, second))));
  std::vector<AppLink> links;
  // These links must be unmanaged: when the vector grows it copies its elements and destroys the
  // old ones, which would stop each managed link.
  for (CfxHandle h : handles) links.emplace_back(h);
  return links;
}

int AppLink::start(int option) { return CfxHub_AppLink_start(_handle, option); }
int AppLink::stop() { return CfxHub_AppLink_stop(_handle); }
int AppLink::state() const { return CfxHub_AppLink_getState(_handle); }
int AppLink::initiator() const { return CfxHub_AppLink_getInitiator(_handle); }
int64_t AppLink::remoteAppProcessId() const { return CfxHub_AppLink_getRemoteAppProcessId(_handle); }
int AppLink::sendMessage(const char* text, int size) { return CfxHub_AppLink_sendMessage(_handle, text, size); }
int AppLink::sendEvent(int code) { return CfxHub_AppLink_sendEvent(_handle, code); }

std::string AppLink::remoteAppName() const {
  const int n = CfxHub_AppLink_getRemoteAppName(_handle, nullptr, 0);
  // The reported length counts the terminator, so 1 already means an empty name.
  if (n <= 1) return {};
  std::string name(static_cast<size_t>(n - 1), '\0');
  const int m = CfxHub_AppLink_getRemoteAppName(_handle, name.data(), n - 1);
  if (m <= 1) return {};
  // Trims a name that became shorter between the calls: with n 9 and m 5, the 8 characters are cut
  // to 4.
  if (m - 1 < n - 1) name.resize(static_cast<size_t>(m - 1));
  return name;
}

int AppLink::addMessageCallback(void* userData, CfxHub_MessageFn function) {
  // Recorded before the hub answers and whatever it answers. The set holds a repeated pair once,
  // so release removes it once.
  if (_managed) _messageCallbacks.insert({userData, function});
  return CfxHub_AppLink_addMessageCallback(_handle, userData, function);
}
int AppLink::removeMessageCallback(void* userData, CfxHub_MessageFn function) {
  if (_managed) _messageCallbacks.erase({userData, function});
  return CfxHub_AppLink_removeMessageCallback(_handle, userData, function);
}
int AppLink::addEventCallback(void* userData, CfxHub_EventFn function) {
  if (_managed) _eventCallbacks.insert({userData, function});
  return CfxHub_AppLink_addEventCallback(_handle, userData, function);
}
int AppLink::removeEventCallback(void* userData, CfxHub_EventFn function) {
  if (_managed) _eventCallbacks.erase({userData, function});
  return CfxHub_AppLink_removeEventCallback(_handle, userData, function);
}

void AppLink::setManaged(bool managed) {
  if (!managed) {
    _messageCallbacks.clear();
    _eventCallbacks.clear();
    _feedbackCallbacks.clear();
  }
  // Raising the flag does not pick up callbacks added earlier, so it has to be raised before they
  // are added.
  _managed = managed;
}

void AppLink::release() {
  if (!_managed) return;
  // Every recorded callback is removed while the handle is still in use, and the link is stopped
  // last. The handle and the managed flag survive, so a later release stops the same handle again.
  for (const auto& p : _messageCallbacks) CfxHub_AppLink_removeMessageCallback(_handle, p.first, p.second);
  for (const auto& p : _eventCallbacks) CfxHub_AppLink_removeEventCallback(_handle, p.first, p.second);
  for (const auto& p : _feedbackCallbacks) CfxHub_AppLink_removeFeedbackCallback(_handle, p.first, p.second);
  _messageCallbacks.clear();
  _eventCallbacks.clear();
  _feedbackCallbacks.clear();
  CfxHub_AppLink_stop(_handle);
}

} // namespace Conflux
