#include "TraceScope.h"

namespace Conflux {

namespace {
// Registered at load time, before any other use; each level names the kit
// module that traces with it.
const CfxTraceLevel kInterAppHandler =
    CfxTrace_registerLevel("CfxHoplinkInterAppHandler", "HoplinkInterAppHandler.cpp");
const CfxTraceLevel kMessages =
    CfxTrace_registerLevel("CfxHoplinkInterAppHandlerMessages", "HoplinkInterAppHandler.cpp");
const CfxTraceLevel kDcc = CfxTrace_registerLevel("CfxHoplinkDCC", "HoplinkDCCMessages.cpp");
const CfxTraceLevel kVyra = CfxTrace_registerLevel("CfxHoplinkVyra", "HoplinkVyraMessages.cpp");
const CfxTraceLevel kKinevo = CfxTrace_registerLevel("CfxHoplinkKinevo", "HoplinkKinevoMessages.cpp");
const CfxTraceLevel kTessor = CfxTrace_registerLevel("CfxHoplinkTessor", "HoplinkTessorMessages.cpp");
} // namespace

TraceScope::~TraceScope() { CfxTrace_exiting(_token); }

void TraceScope::enter(CfxTraceLevel level, const char* functionName, const char* sourceFile, int line) {
  if (!_token) _token = CfxTrace_entering(level, functionName, sourceFile, line);
}

CfxTraceLevel TraceLevels::interAppHandler() { return kInterAppHandler; }
CfxTraceLevel TraceLevels::interAppHandlerMessages() { return kMessages; }
CfxTraceLevel TraceLevels::dcc() { return kDcc; }
CfxTraceLevel TraceLevels::vyra() { return kVyra; }
CfxTraceLevel TraceLevels::kinevo() { return kKinevo; }
CfxTraceLevel TraceLevels::tessor() { return kTessor; }

} // namespace Conflux
