// The C API of links, processes and the dispatcher.

#include "CfxHub.h"
#include "Hub.h"
#include "LinkHub.h"
#include "Registry.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Starts registered applications as child processes and forwards link, message, event and
// dispatcher calls to the one LinkHub, which holds the state behind them. A process start resolves
// the info handle, checks the files, builds the argument and environment vectors, spawns the
// program and registers its process id as a starting link. Success flags from LinkHub become 1 or
// 0, while states, initiators, process ids and dispatch counts pass through as they are.
extern char** environ;

using conflux::AppRecord;
using conflux::LinkHub;
using conflux::Registry;

namespace {

// Only files that no other user may change are trusted to be run: owned by
// us or by root, and not writable by group or others.
bool safeFile(const std::string& path, bool executable) {
  struct stat st {};
  // A missing path, a folder or a device fails here, before owner and mode are looked at.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
  // Either write bit is enough to refuse: mode 0755 passes, 0775 fails on the group bit.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  // The registration file is only read, so the execute test applies to the program alone.
  return !executable || ::access(path.c_str(), X_OK) == 0;
}

// Cuts at the first '=', so "A=b=c" gives "A"; an entry without '=' is its own name.
std::string entryName(const char* entry) {
  const char* eq = std::strchr(entry, '=');
  return eq ? std::string(entry, static_cast<size_t>(eq - entry)) : std::string(entry);
}

} // namespace

extern "C" {

CfxHandle CfxHub_AppProcess_start(CfxHandle info, const char* const* arguments, int argumentCount,
                                  const char* const* environment, int environmentCount) {
  const AppRecord* r = Registry::instance().find(info);
  if (!r || argumentCount < 0 || environmentCount < 0) return -1;
  if ((argumentCount > 0 && !arguments) || (environmentCount > 0 && !environment)) return -1;
  // Both files must pass, because the registration names the program: whoever can write it chooses
  // what is run.
  if (!safeFile(r->file, false) || !safeFile(r->executablePath, true)) return -1;

  std::vector<std::string> args{r->executablePath};
  // The program's path goes first as argv[0]. A null argument becomes an empty string, so that the
  // later ones keep their positions.
  for (int i = 0; i < argumentCount; ++i) args.emplace_back(arguments[i] ? arguments[i] : "");
  // The entries replace variables of the same name in our environment.
  std::vector<std::string> env;
  std::vector<std::string> added;
  // Null entries and entries without '=' are dropped.
  for (int i = 0; i < environmentCount; ++i)
    if (environment[i] && std::strchr(environment[i], '=')) added.emplace_back(environment[i]);
  for (char** e = environ; e && *e; ++e) {
    const std::string name = entryName(*e);
    // Whole names are compared: an added "PATH=/x" displaces "PATH=/usr/bin" but leaves "PATHS=1"
    // alone.
    if (std::none_of(added.begin(), added.end(), [&](const std::string& a) { return entryName(a.c_str()) == name; }))
      env.emplace_back(*e);
  }
  env.insert(env.end(), added.begin(), added.end());

  // These pointers lead into the strings of args and env, so both vectors must be complete by now
  // and stay unchanged until posix_spawn returns. Each list needs its closing null pointer.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number, not -1, so anything but 0 is a failure. It takes the path
  // as given, without searching PATH.
  if (::posix_spawn(&pid, r->executablePath.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return LinkHub::instance().addStartingLink(r->name, pid);
}

int CfxHub_AppLink_startServer(void) { return LinkHub::instance().startServer() ? 1 : 0; }
int CfxHub_AppLink_stopServer(void) { return LinkHub::instance().stopServer() ? 1 : 0; }

int CfxHub_AppLink_addLinkStartedCallback(void* userData, CfxHub_LinkStartedFn fn) {
  return LinkHub::instance().addLinkStarted(userData, fn) ? 1 : 0;
}

int CfxHub_AppLink_removeLinkStartedCallback(void* userData, CfxHub_LinkStartedFn fn) {
  return LinkHub::instance().removeLinkStarted(userData, fn) ? 1 : 0;
}

int CfxHub_AppLink_getExistingAppLinks(CfxHandle info, CfxHandle* links, int capacity) {
  const AppRecord* r = Registry::instance().find(info);
  if (!r) return 0;
  // LinkHub finds links by application name, hence the lookup of the info first. The result may
  // exceed the capacity: 5 links with room for 2 write two handles and return 5, so a caller must
  // read no more than the smaller number.
  const std::vector<CfxHandle> all = LinkHub::instance().linksWith(r->name);
  if (links && capacity > 0)
    std::copy_n(all.begin(), std::min<size_t>(all.size(), static_cast<size_t>(capacity)), links);
  return static_cast<int>(all.size());
}

int CfxHub_AppLink_start(CfxHandle link, int /*option*/) { return LinkHub::instance().startLink(link) ? 1 : 0; }
int CfxHub_AppLink_stop(CfxHandle link) { return LinkHub::instance().stopLink(link) ? 1 : 0; }
// State and initiator are not reduced to 1 or 0, since 0 is a real answer in both.
int CfxHub_AppLink_getState(CfxHandle link) { return LinkHub::instance().state(link); }
int CfxHub_AppLink_getInitiator(CfxHandle link) { return LinkHub::instance().initiator(link); }

int CfxHub_AppLink_getRemoteAppName(CfxHandle link, char* buffer, int capacity) {
  std::string name;
  if (!LinkHub::instance().remoteName(link, name)) return 0;
  if (buffer && capacity > 0) {
    // For "Draft" the result is 6: capacity 6 receives the NUL too, while capacity 3 receives
    // "Dra" without one. A caller must compare the result with its capacity before using the
    // buffer as a C string.
    const size_t n = std::min(name.size() + 1, static_cast<size_t>(capacity));
    std::memcpy(buffer, name.c_str(), n);
  }
  return static_cast<int>(name.size()) + 1;
}

int64_t CfxHub_AppLink_getRemoteAppProcessId(CfxHandle link) { return LinkHub::instance().remotePid(link); }

int CfxHub_AppLink_sendMessage(CfxHandle link, const char* text, int size) {
  return LinkHub::instance().sendMessageBytes(link, text, size) ? 1 : 0;
}

int CfxHub_AppLink_sendEvent(CfxHandle link, int code) { return LinkHub::instance().sendEventCode(link, code) ? 1 : 0; }

int CfxHub_AppLink_addMessageCallback(CfxHandle link, void* userData, CfxHub_MessageFn fn) {
  return LinkHub::instance().addMessage(link, userData, fn) ? 1 : 0;
}
int CfxHub_AppLink_removeMessageCallback(CfxHandle link, void* userData, CfxHub_MessageFn fn) {
  return LinkHub::instance().removeMessage(link, userData, fn) ? 1 : 0;
}
int CfxHub_AppLink_addEventCallback(CfxHandle link, void* userData, CfxHub_EventFn fn) {
  return LinkHub::instance().addEvent(link, userData, fn) ? 1 : 0;
}
int CfxHub_AppLink_removeEventCallback(CfxHandle link, void* userData, CfxHub_EventFn fn) {
  return LinkHub::instance().removeEvent(link, userData, fn) ? 1 : 0;
}
int CfxHub_AppLink_removeFeedbackCallback(CfxHandle, void*, CfxHub_EventFn) { return 0; }

int CfxHub_Dispatcher_setNotificationCallback(void* userData, CfxHub_NotificationFn fn) {
  return LinkHub::instance().setNotification(userData, fn) ? 1 : 0;
}
int CfxHub_Dispatcher_clearNotificationCallback(void) { return LinkHub::instance().clearNotification() ? 1 : 0; }
int CfxHub_Dispatcher_dispatch(void) { return LinkHub::instance().dispatch(); }

const char* CfxHub_AppLink_socketFolder(void) {
  // Each thread has its own copy, so a call on another thread doesn't disturb the returned
  // pointer; the next call on the same thread replaces the text.
  static thread_local std::string folder;
  folder = LinkHub::socketFolder();
  return folder.c_str();
}

} // extern "C"
