#pragma once

// Applications known to the hub: an info handle, the directory of every
// registered application and this process's own application, and starting
// a peer's process.

#include "pvframework_export.h"

#include "CfxHub.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Conflux {

class AppLink;

// One application's info handle (-1 without one); destroying it releases nothing.
class PVFRAMEWORK_EXPORT AppInfo {
public:
  AppInfo() = default;
  explicit AppInfo(CfxHandle handle) : _handle(handle) {}

  std::string name() const;
  std::string executablePath() const;
  int architecture() const; // 0 32-bit, otherwise 64-bit
  bool isInstalled() const;
  bool isValid() const { return !name().empty(); }
  std::array<unsigned, 4> numericVersion() const; // major first; zeros when unknown
  CfxHandle handle() const { return _handle; }

private:
  CfxHandle _handle = -1;
};

struct PVFRAMEWORK_EXPORT AppDir {
  static std::vector<AppInfo> getAllInfos();
};

struct PVFRAMEWORK_EXPORT AppProcess {
  static std::string localAppName();
  static AppInfo localAppInfo();
  static bool hasLocalAppInfo();
  // Starts the application's executable with these arguments and, when
  // given, these environment entries (in the map's key order); the link is
  // unmanaged, its handle -1 when the hub refused.
  static AppLink start(const AppInfo& info, const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>* environment = nullptr);
};

} // namespace Conflux
