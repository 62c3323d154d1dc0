/*
 * Ties the hub connection and the notification callback to the lifetime of C++ objects, and turns
 * the hub's integer results into bool. Dispatcher holds no state and passes straight through to
 * the hub.
 */
#include "ConfluxHub.h"

namespace Conflux {

HubConnection::HubConnection(const std::string& clientName) : _handle(CfxHub_Init_initialize(clientName.c_str())) {}

HubConnection::~HubConnection() { CfxHub_Init_finalize(_handle); }

NotificationRegistration::~NotificationRegistration() {
  if (_registered) CfxHub_Dispatcher_clearNotificationCallback();
}

bool NotificationRegistration::set(void* userData, CfxHub_NotificationFn function) {
  if (_registered) {
    CfxHub_Dispatcher_clearNotificationCallback();
    _registered = false;
  }
  _userData = userData;
  _function = function;
  // The flag follows the hub's answer. After a refusal it stays false, so the destructor does not
  // clear a registration this object never obtained.
  _registered = CfxHub_Dispatcher_setNotificationCallback(userData, function) != 0;
  return _registered;
}

bool Dispatcher::setNotificationCallback(void* userData, CfxHub_NotificationFn function) {
  return CfxHub_Dispatcher_setNotificationCallback(userData, function) != 0;
}

bool Dispatcher::clearNotificationCallback() { return CfxHub_Dispatcher_clearNotificationCallback() != 0; }

void Dispatcher::dispatch() { CfxHub_Dispatcher_dispatch(); }

} // namespace Conflux
