#pragma once

// The interop kit's hold on the hub: the connection, the notification
// registration and the dispatcher. Plain value classes over hub handles; no
// operation throws, failures become false.

#include "pvframework_export.h"

#include "CfxHub.h"

#include <string>

namespace Conflux {

// The hub for this process, finalized when the object goes.
class PVFRAMEWORK_EXPORT HubConnection {
public:
  explicit HubConnection(const std::string& clientName);
  ~HubConnection();
  HubConnection(const HubConnection&) = delete;
  HubConnection& operator=(const HubConnection&) = delete;
  CfxHandle handle() const { return _handle; }

private:
  CfxHandle _handle;
};

// The function the hub calls on its own thread when callbacks wait; it must
// do nothing but ask the host to dispatch.
class PVFRAMEWORK_EXPORT NotificationRegistration {
public:
  NotificationRegistration() = default;
  ~NotificationRegistration();
  NotificationRegistration(const NotificationRegistration&) = delete;
  NotificationRegistration& operator=(const NotificationRegistration&) = delete;

  // Clears a registration still set, then sets this one; true when the hub took it.
  bool set(void* userData, CfxHub_NotificationFn function);
  bool isRegistered() const { return _registered; }

private:
  void* _userData = nullptr;
  CfxHub_NotificationFn _function = nullptr;
  bool _registered = false;
};

struct PVFRAMEWORK_EXPORT Dispatcher {
  static bool setNotificationCallback(void* userData, CfxHub_NotificationFn function);
  static bool clearNotificationCallback();
  // Runs the waiting callbacks on the calling thread.
  static void dispatch();
};

} // namespace Conflux
