/*
 * Keeps one nested initialize/finalize count per process and works out which registered
 * application the process is. The running executable is looked up first, the client name second.
 * m_mutex guards the count and the name.
 */
#include "Hub.h"

#include <unistd.h>

#include <climits>

namespace conflux {

namespace {
constexpr CfxHandle kHubHandle = 1;

std::string runningExecutable() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}
} // namespace

Hub& Hub::instance() {
  static Hub hub;
  return hub;
}

CfxHandle Hub::initialize(const std::string& clientName) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the outermost call sets the name: after "A" then "B" the count is 2 and the name stays
  // "A" until both are finalized.
  if (m_count == 0) m_clientName = clientName;
  ++m_count;
  return kHubHandle;
}

bool Hub::finalize(CfxHandle hub) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (hub != kHubHandle || m_count == 0) return false;
  if (--m_count == 0) m_clientName.clear();
  return true;
}

bool Hub::running() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_count > 0;
}

std::string Hub::clientName() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_clientName;
}

const AppRecord* Hub::localApp() {
  Registry& registry = Registry::instance();
  if (const AppRecord* r = registry.findByExecutable(runningExecutable())) return r;
  // clientName() locks m_mutex itself, so localApp must not be called with it held.
  const std::string client = clientName();
  return client.empty() ? nullptr : registry.findByName(client);
}

} // namespace conflux
