#pragma once

// The link of one pair of applications over the hub.
//
// A managed link records the callbacks added through it and, when it is
// released (destroyed, or assigned another link), removes them and stops
// the hub link. An unmanaged link (a copy, or one handed out by the
// directory and process calls) leaves the hub link alone. A copy takes the
// source's handle only: it is unmanaged and has no recorded callbacks.
// Used on the thread that dispatches the hub's callbacks.

#include "pvframework_export.h"

#include "CfxHub.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Conflux {

class AppInfo;

class PVFRAMEWORK_EXPORT AppLink {
public:
  AppLink() = default;
  explicit AppLink(CfxHandle handle, bool managed = false) : _handle(handle), _managed(managed) {}
  AppLink(const AppLink& other) : _handle(other._handle) {}
  AppLink& operator=(const AppLink& other);
  ~AppLink() { release(); }

  static bool startServer();
  static bool stopServer();
  static bool addLinkStartedCallback(void* userData, CfxHub_LinkStartedFn function);
  static bool removeLinkStartedCallback(void* userData, CfxHub_LinkStartedFn function);
  static std::vector<AppLink> getExistingAppLinks(const AppInfo& info);

  int start(int option = -1);
  int stop();
  int state() const; // 0 none, 1 starting, 2 started, 3 stopped
  bool isValid() const { return state() != 3; }
  int initiator() const;
  std::string remoteAppName() const;
  int64_t remoteAppProcessId() const;
  int sendMessage(const char* text, int size);
  int sendEvent(int code);
  CfxHandle handle() const { return _handle; }

  int addMessageCallback(void* userData, CfxHub_MessageFn function);
  int removeMessageCallback(void* userData, CfxHub_MessageFn function);
  int addEventCallback(void* userData, CfxHub_EventFn function);
  int removeEventCallback(void* userData, CfxHub_EventFn function);

  bool isManaged() const { return _managed; }
  // Lowering the flag forgets the recorded callbacks without calling the hub.
  void setManaged(bool managed);
  void release();

  // Ordered by user data, then by function, both compared as addresses.
  template <typename Fn>
  struct PairOrder {
    bool operator()(const std::pair<void*, Fn>& a, const std::pair<void*, Fn>& b) const {
      const auto fa = reinterpret_cast<std::uintptr_t>(a.second), fb = reinterpret_cast<std::uintptr_t>(b.second);
      return std::less<void*>()(a.first, b.first) || (a.first == b.first && fa < fb);
    }
  };
  using MessageSet = std::set<std::pair<void*, CfxHub_MessageFn>, PairOrder<CfxHub_MessageFn>>;
  using EventSet = std::set<std::pair<void*, CfxHub_EventFn>, PairOrder<CfxHub_EventFn>>;
  const MessageSet& messageCallbacks() const { return _messageCallbacks; }
  const EventSet& eventCallbacks() const { return _eventCallbacks; }

private:
  CfxHandle _handle = -1;
  bool _managed = false;
  MessageSet _messageCallbacks;
  EventSet _eventCallbacks;
  EventSet _feedbackCallbacks; // the hub reports no feedback; kept for release's order
};

} // namespace Conflux
