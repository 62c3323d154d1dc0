// The C API of the hub's start, its directory and this application's own
// registration.

#include "CfxHub.h"
#include "Hub.h"
#include "LinkHub.h"

#include <algorithm>

using conflux::AppRecord;
using conflux::Hub;
using conflux::Registry;

extern "C" {

// Puts the hub's start, the application registry and this process's own registration behind plain
// C functions that keep no state of their own. An info handle is looked up in the registry again
// on each query, and one that isn't found gives that function's failure value. A null client name
// is passed on as an empty one.
CfxHandle CfxHub_Init_initialize(const char* clientName) {
  return Hub::instance().initialize(clientName ? clientName : "");
}

int CfxHub_Init_finalize(CfxHandle hub) {
  // A refused handle gives 0 and leaves the links running.
  if (!Hub::instance().finalize(hub)) return 0;
  // The last finalize stops every link and the hub's thread.
  if (!Hub::instance().running()) conflux::LinkHub::instance().shutdown();
  return 1;
}

int CfxHub_AppDir_getAllInfos(CfxHandle* infos, int capacity) {
  const std::vector<CfxHandle> all = Registry::instance().scan();
  // Writes no more than the capacity but still returns the full count: with 5 applications and
  // capacity 2, two handles are written and 5 comes back.
  if (infos && capacity > 0)
    std::copy_n(all.begin(), std::min<size_t>(all.size(), static_cast<size_t>(capacity)), infos);
  return static_cast<int>(all.size());
}

const char* CfxHub_AppInfo_getName(CfxHandle info) {
  const AppRecord* r = Registry::instance().find(info);
  return r ? r->name.c_str() : nullptr;
}

const char* CfxHub_AppInfo_getExecutablePath(CfxHandle info) {
  const AppRecord* r = Registry::instance().find(info);
  return r ? r->executablePath.c_str() : nullptr;
}

int CfxHub_AppInfo_getArchitecture(CfxHandle info) {
  const AppRecord* r = Registry::instance().find(info);
  return r ? r->architecture : -1;
}

int CfxHub_AppInfo_getNumericVersion(CfxHandle info, unsigned* numbers, int capacity) {
  const AppRecord* r = Registry::instance().find(info);
  if (!r || !numbers || capacity < 0) return 1;
  // Capacity 2 yields major and minor only; above 4, the further slots stay untouched.
  std::copy_n(r->version, std::min(capacity, 4), numbers);
  return 0;
}

int CfxHub_AppInfo_isInstalled(CfxHandle info) {
  const AppRecord* r = Registry::instance().find(info);
  return r && conflux::isInstalled(*r) ? 1 : 0;
}

const char* CfxHub_AppProcess_getLocalAppName(void) {
  const AppRecord* r = Hub::instance().localApp();
  return r ? r->name.c_str() : "";
}

CfxHandle CfxHub_AppProcess_getLocalAppInfo(void) {
  const AppRecord* r = Hub::instance().localApp();
  return r ? r->handle : -1;
}

} // extern "C"
