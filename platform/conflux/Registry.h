#pragma once

// The registrations of the hub: one "<name>.cfxcfg" XML file per application
// in the user's folder "$XDG_DATA_HOME/Velmora/Conflux/" (default
// "~/.local/share"). Files with other endings (a disabled ".do_not_use"
// copy) are not registrations. A file reads as
//
//   <CfxHubConfig SchemaVersion="1.0">
//     <Application Name="..." StringVersion="..." NumericVersion="2012.1.2.3.4"
//                  ExecutablePath="/..." Architecture="x86_64"/>
//   </CfxHubConfig>
//
// Records are never changed or freed once made, so texts handed out of them
// stay valid for the life of the process; a file whose content changed
// becomes a new record with a new handle.

#include "CfxHub.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace conflux {

struct AppRecord {
  CfxHandle handle = -1;
  std::string file; // the registration file
  std::string name;
  std::string stringVersion;
  std::string executablePath;
  int architecture = 1; // 0 32-bit, 1 64-bit
  unsigned version[4] = {0, 0, 0, 0};
};

class Registry {
public:
  static Registry& instance();

  // The folder of the registrations, ending in "/".
  static std::string folder();

  // Reads the folder again; the handles of the valid registrations, in the
  // order of their file names.
  std::vector<CfxHandle> scan();
  // The record of a handle; null for an unknown one.
  const AppRecord* find(CfxHandle handle) const;
  // The current record of a registered application's name; null when none.
  const AppRecord* findByName(const std::string& name);
  // The current record whose executable is this path (compared canonically).
  const AppRecord* findByExecutable(const std::string& path);

private:
  Registry() = default;
  mutable std::mutex m_mutex;
  std::vector<std::unique_ptr<AppRecord>> m_records; // every record made, kept until the process ends
  std::vector<CfxHandle> m_current;                  // the last scan's result
};

// True when the installed flag of the hub holds: a regular executable file.
bool isInstalled(const AppRecord& record);

} // namespace conflux
