/*
 * Builds and reads the message to the particle-system peer by moving a cursor through the XML
 * document. The shared send codec is used only for the version constant, the version trace and the
 * root check, while the fields and the nested name list are handled here. Each XmlElementScope
 * holds the cursor in one element for the length of a C++ block, so the placement of the braces
 * decides which element an attribute belongs to. Writer and reader must use the same names.
 */
#include "Hoplink/vyra/HoplinkDCCToVyraMessage.h"

#include "Hoplink/common/HoplinkMessageCodec.h"
#include "Hoplink/common/LinkEnums.h"
#include "Hoplink/common/TraceScope.h"

namespace Conflux {
namespace HoplinkDCCToVyraMessage {

namespace {

constexpr const char* Root = "HoplinkVyraSend";
constexpr const char* ObjectList = "ObjectsToFullyUpdate";

// A null argument is written as empty text, so the reader cannot tell it from an empty string.
const char* orEmpty(const char* text) { return text ? text : ""; }

bool transcode(Encoding, XmlNode& document, int targetScene, const char* ybxFilePath,
               const std::vector<std::string>& objectNames, int objectAction, const char* camera,
               const char* cacheFileNamePattern, const char* cacheDir, const char* dccScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkDCCToVyraMessage::transcode");
  document.addElement(Root);
  // Stays open to the end of the function, so that the attributes below go to the root and not to
  // the document.
  XmlElementScope root(document, std::string(), 0);
  document.setStringAttribute("Version", MessageCodec::Version10);
  document.setStringAttribute("TargetScene", toText(static_cast<TargetScene>(targetScene)));
  document.setStringAttribute("YbxFilePath", orEmpty(ybxFilePath));
  document.addElement(ObjectList);
  {
    // The extra block ends this scope before "ObjectAction" is written; without it the remaining
    // attributes would land on the list element.
    XmlElementScope list(document, ObjectList, 0);
    const int count = static_cast<int>(objectNames.size());
    for (int i = 0; i < count; ++i) {
      document.addElement("Name");
      // Index i is the child just added, because the list element starts out without children: for
      // {"a", "b"} the names go to children 0 and 1.
      XmlElementScope name(document, std::string(), i);
      document.setText(objectNames[static_cast<size_t>(i)]);
    }
  }
  document.setStringAttribute("ObjectAction", toText(static_cast<ObjectAction>(objectAction)));
  document.setStringAttribute("Camera", orEmpty(camera));
  document.setStringAttribute("CacheFileNamePattern", orEmpty(cacheFileNamePattern));
  document.setStringAttribute("CacheDir", orEmpty(cacheDir));
  document.setStringAttribute("DCCSenePath", orEmpty(dccScenePath));
  // The writer has no failing case of its own, and encode ignores this value.
  return true;
}

bool transcode(Decoding, XmlNode& document, int& targetScene, std::string& ybxFilePath,
               std::vector<std::string>& objectNames, int& objectAction, std::string& camera,
               std::string& cacheFileNamePattern, std::string& cacheDir, std::string& dccScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkDCCToVyraMessage::transcode");
  // Root and version are both checked before the first output is assigned, which is what leaves
  // the caller's values alone on a refusal.
  if (document.count(Root) == 0) return false;
  XmlElementScope root(document, std::string(), 0);
  const std::string version = document.stringAttribute("Version");
  if (version != MessageCodec::Version10) {
    MessageCodec::traceVersionError(TraceLevels::vyra(), MessageCodec::Version10, version);
    return false;
  }
  targetScene = targetSceneFromText(document.stringAttribute("TargetScene"));
  ybxFilePath = document.stringAttribute("YbxFilePath");
  if (document.count(ObjectList) > 0) {
    XmlElementScope list(document, ObjectList, 0);
    // Sizing comes first so that objectNames[i] exists for every child; the cursor must already be
    // inside the list, or the root's children would be counted.
    const int count = resizeToChildren(document, objectNames);
    for (int i = 0; i < count; ++i) {
      XmlElementScope name(document, std::string(), i);
      objectNames[static_cast<size_t>(i)] = document.text();
    }
  }
  objectAction = objectActionFromText(document.stringAttribute("ObjectAction"));
  camera = document.stringAttribute("Camera");
  cacheFileNamePattern = document.stringAttribute("CacheFileNamePattern");
  cacheDir = document.stringAttribute("CacheDir");
  dccScenePath = document.stringAttribute("DCCSenePath");
  return true;
}

} // namespace

// Defined outside the unnamed namespace because the header exports it; the decoder above calls it
// through that declaration.
int resizeToChildren(XmlNode& document, std::vector<std::string>& list) {
  const int count = document.count();
  list.resize(static_cast<size_t>(count));
  return count;
}

void encode(XmlNode& document, int targetScene, const char* ybxFilePath, const std::vector<std::string>& objectNames,
            int objectAction, const char* camera, const char* cacheFileNamePattern, const char* cacheDir,
            const char* dccScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkDCCToVyraMessage::encode");
  transcode(Encoding{}, document, targetScene, ybxFilePath, objectNames, objectAction, camera, cacheFileNamePattern,
            cacheDir, dccScenePath);
}

bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, std::vector<std::string>& objectNames,
            int& objectAction, std::string& camera, std::string& cacheFileNamePattern, std::string& cacheDir,
            std::string& dccScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkDCCToVyraMessage::decode");
  return transcode(Decoding{}, document, targetScene, ybxFilePath, objectNames, objectAction, camera,
                   cacheFileNamePattern, cacheDir, dccScenePath);
}

bool canDecode(XmlNode& document) { return MessageCodec::canDecodeRoot(document, Root, MessageCodec::Version10); }

} // namespace HoplinkDCCToVyraMessage
} // namespace Conflux
