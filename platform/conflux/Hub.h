#pragma once

// The hub of this process: its client name and nesting count. One hub per
// process; every call of the C API may come from any thread.

#include "Registry.h"

#include <mutex>
#include <string>

namespace conflux {

class Hub {
public:
  static Hub& instance();

  CfxHandle initialize(const std::string& clientName);
  bool finalize(CfxHandle hub);
  bool running() const;
  std::string clientName() const;

  // This application's registration; null when it is not registered.
  const AppRecord* localApp();

private:
  Hub() = default;
  mutable std::mutex m_mutex;
  std::string m_clientName;
  int m_count = 0;
};

} // namespace conflux
