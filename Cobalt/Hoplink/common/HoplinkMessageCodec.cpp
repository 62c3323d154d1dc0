#include "HoplinkMessageCodec.h"

#include "LinkEnums.h"
#include "TraceScope.h"

namespace Conflux {
namespace MessageCodec {

namespace {
const char* orEmpty(const char* text) { return text ? text : ""; }
} // namespace

bool canDecodeRoot(XmlNode& document, const char* root, const char* version) {
  XmlElementScope first(document, std::string(), 0);
  if (!first.isOpen()) return false;
  if (document.name() != root) return false;
  return document.stringAttribute("Version") == version;
}

void traceVersionError(CfxTraceLevel level, const std::string& expected, const std::string& read) {
  CONFLUX_TRACE_PRINT(level, "Version error.  Expected " << expected << " and got " << read);
}

void writeSend(XmlNode& document, const SendFormat& format, int targetScene, const char* ybxFilePath, int objectAction,
               int aspectsToUpdate, const char* scenePath) {
  document.addElement(format.root);
  // When entering fails the attributes land wherever the cursor is, and
  // nothing is closed.
  XmlElementScope root(document, std::string(), 0);
  document.setStringAttribute("Version", Version10);
  document.setStringAttribute("TargetScene", toText(static_cast<TargetScene>(targetScene)));
  document.setStringAttribute("YbxFilePath", orEmpty(ybxFilePath));
  document.setStringAttribute("ObjectAction", toText(static_cast<ObjectAction>(objectAction)));
  if (format.hasAspects)
    document.setStringAttribute("AspectsToUpdate", toText(static_cast<AspectsToUpdate>(aspectsToUpdate)));
  document.setStringAttribute(format.scenePathAttribute, orEmpty(scenePath));
}

bool readSend(XmlNode& document, const SendFormat& format, int& targetScene, std::string& ybxFilePath,
              int& objectAction, int* aspectsToUpdate, std::string& scenePath) {
  if (document.count(format.root) == 0) {
    if (format.tracesMissingRoot) CONFLUX_TRACE_PRINT(format.level, "Error accessing root element.");
    return false;
  }
  XmlElementScope root(document, std::string(), 0);
  const std::string version = document.stringAttribute("Version");
  if (version != Version10) {
    traceVersionError(format.level, Version10, version);
    return false;
  }
  targetScene = targetSceneFromText(document.stringAttribute("TargetScene"));
  ybxFilePath = document.stringAttribute("YbxFilePath");
  objectAction = objectActionFromText(document.stringAttribute("ObjectAction"));
  if (format.hasAspects && aspectsToUpdate)
    *aspectsToUpdate = aspectsToUpdateFromText(document.stringAttribute("AspectsToUpdate"));
  scenePath = document.stringAttribute(format.scenePathAttribute);
  return true;
}

} // namespace MessageCodec
} // namespace Conflux
