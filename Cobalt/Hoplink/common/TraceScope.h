#pragma once

// The kit's trace conventions. A traced function starts with
// CONFLUX_TRACE_SCOPE(level, "Conflux::Class::operation"); the scope is
// entered only when the level is on and always ends (CfxTrace_exiting, with
// a null token when it was never entered) when the function returns or
// unwinds. CONFLUX_TRACE_PRINT(level, a << b) composes its text only when
// the level is on and ends it with a line feed.

#include "pvframework_export.h"

#include "CfxHub.h"

#include <sstream>

namespace Conflux {

class PVFRAMEWORK_EXPORT TraceScope {
public:
  TraceScope() = default;
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

  // Enters once: a scope that holds a token keeps it.
  void enter(CfxTraceLevel level, const char* functionName, const char* sourceFile, int line);
  bool entered() const { return _token != nullptr; }

private:
  CfxTraceToken _token = nullptr;
};

// The kit's six trace levels, registered while the library loads.
struct PVFRAMEWORK_EXPORT TraceLevels {
  static CfxTraceLevel interAppHandler();         // "CfxHoplinkInterAppHandler"
  static CfxTraceLevel interAppHandlerMessages(); // "CfxHoplinkInterAppHandlerMessages"
  static CfxTraceLevel dcc();                     // "CfxHoplinkDCC"
  static CfxTraceLevel vyra();                    // "CfxHoplinkVyra"
  static CfxTraceLevel kinevo();                  // "CfxHoplinkKinevo"
  static CfxTraceLevel tessor();                  // "CfxHoplinkTessor"
};

} // namespace Conflux

#define CONFLUX_TRACE_SCOPE(level, functionName) \
  ::Conflux::TraceScope conflux_trace_scope_;    \
  if (CfxTrace_isEnabled(level)) conflux_trace_scope_.enter((level), (functionName), __FILE__, __LINE__)

#define CONFLUX_TRACE_PRINT(level, streamed)                                 \
  do {                                                                       \
    if (CfxTrace_isEnabled(level)) {                                         \
      std::ostringstream conflux_trace_text_;                                \
      conflux_trace_text_ << streamed << '\n';                               \
      CfxTrace_print(__FILE__, __LINE__, conflux_trace_text_.str().c_str()); \
    }                                                                        \
  } while (false)
