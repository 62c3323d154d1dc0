// The hub's trace: named levels switched on by the environment variable
// CFX_TRACE, scopes shown by indentation per thread, output to standard
// error. Each line is written with one write() so that lines of threads and
// processes do not interleave.

#include "CfxHub.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// Keeps a process-wide table of named levels and prints scope starts, scope ends and free lines
// through one writer. A level's switch is set when it is first registered and changes later only
// through CfxTrace_reconfigure. CfxTrace_entering returns a heap token that CfxTrace_exiting
// prints and frees, so a token must be ended once, and on the thread that got it, because the
// indentation depth is kept per thread.
struct CfxTraceLevel_ {
  std::string name;
  bool enabled = false;
};

struct CfxTraceToken_ {
  std::string function;
};

namespace {

// Guards the table, the settings and the output. It is not recursive, so the helpers below expect
// it to be held and don't lock it themselves.
std::mutex g_mutex;
std::map<std::string, std::unique_ptr<CfxTraceLevel_>>& levels() {
  static std::map<std::string, std::unique_ptr<CfxTraceLevel_>> map;
  return map;
}
bool g_all = false;
std::set<std::string> g_names;
int g_fd = STDERR_FILENO;
bool g_configured = false;
thread_local int t_depth = 0;

void readVariable() {
  g_all = false;
  g_names.clear();
  const char* value = std::getenv("CFX_TRACE");
  std::string text = value ? value : "";
  std::string::size_type start = 0;
  // "link, xml" splits into "link", "" and "xml", and the empty piece is skipped. An unset
  // variable gives one empty piece and so no names. The step past the end of the text stops the
  // loop.
  while (start <= text.size()) {
    auto end = text.find_first_of(",; ", start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (name == "all" || name == "*")
      g_all = true;
    else if (!name.empty())
      g_names.insert(name);
    start = end + 1;
  }
  g_configured = true;
}

bool enabledName(const std::string& name) { return g_all || g_names.count(name) != 0; }

void configureOnce() {
  if (!g_configured) readVariable();
}

void writeLine(const std::string& line) {
  std::string text = std::string(static_cast<size_t>(t_depth) * 2, ' ') + line + "\n";
  const char* p = text.data();
  size_t left = text.size();
  // Carries on after a partial write; an error drops the rest of the line.
  while (left > 0) {
    ssize_t n = ::write(g_fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::string where(const char* file, int line) { return std::string(file ? file : "?") + ":" + std::to_string(line); }

} // namespace

extern "C" {

CfxTraceLevel CfxTrace_registerLevel(const char* name, const char* /*sourceFile*/) {
  if (!name || !*name) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  configureOnce();
  // Levels are held by pointer and no entry is removed, so a handle stays valid while the table
  // grows.
  auto& slot = levels()[name];
  if (!slot) {
    slot = std::make_unique<CfxTraceLevel_>();
    slot->name = name;
    slot->enabled = enabledName(name);
  }
  return slot.get();
}

int CfxTrace_isEnabled(CfxTraceLevel level) {
  if (!level) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  return level->enabled ? 1 : 0;
}

CfxTraceToken CfxTrace_entering(CfxTraceLevel level, const char* function, const char* file, int line) {
  // This check takes and releases the mutex itself, so it has to come before the lock below.
  if (!CfxTrace_isEnabled(level)) return nullptr;
  auto* token = new CfxTraceToken_{function ? function : "?"};
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    writeLine("> " + token->function + " (" + where(file, line) + ")");
  }
  // Raised only after the entry line and lowered before the exit line, so both stand at the same
  // indentation with inner scopes two spaces deeper.
  ++t_depth;
  return token;
}

void CfxTrace_exiting(CfxTraceToken token) {
  if (!token) return;
  if (t_depth > 0) --t_depth;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    writeLine("< " + token->function);
  }
  delete token;
}

void CfxTrace_print(const char* file, int line, const char* text) {
  std::string body = text ? text : "";
  while (!body.empty() && body.back() == '\n') body.pop_back();
  // No level is consulted here: the line is written whether or not any level is on.
  std::lock_guard<std::mutex> lock(g_mutex);
  writeLine(where(file, line) + ": " + body);
}

void CfxTrace_reconfigure(int fd) {
  std::lock_guard<std::mutex> lock(g_mutex);
  readVariable();
  g_fd = fd >= 0 ? fd : STDERR_FILENO;
  // Levels already registered are switched in place, so handles that callers hold follow the new
  // setting.
  for (auto& entry : levels()) entry.second->enabled = enabledName(entry.first);
}

} // extern "C"
