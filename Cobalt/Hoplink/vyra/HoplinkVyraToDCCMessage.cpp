/*
 * Writes and reads the message that brings particle and geometry caches from the particle-system
 * peer to a DCC. The tagged transcode overloads walk the same tree: a root with two lists, each
 * holding one element per cache, and for particles a nested transform. XmlElementScope objects
 * keep the cursor in the current element and must close before attributes of the parent are
 * handled. Both directions return false when there are no caches at all, but only decode passes
 * that result to its caller.
 */
#include "Hoplink/vyra/HoplinkVyraToDCCMessage.h"

#include "Hoplink/common/HoplinkMessageCodec.h"
#include "Hoplink/common/LinkEnums.h"
#include "Hoplink/common/TraceScope.h"

namespace Conflux {
namespace HoplinkVyraToDCCMessage {

namespace {

constexpr const char* Root = "HoplinkVyraSendToDCC";
// This message has a version of its own, not MessageCodec::Version10. The comparison is of whole
// text, so "1.0" is refused.
constexpr const char* Version = "1.1";
// The order must match transformValue, since the same index picks the name here and the number
// there.
constexpr const char* TransformNames[9] = {"Tx", "Ty", "Tz", "Rx", "Ry", "Rz", "Sx", "Sy", "Sz"};

const char* orEmpty(const char* text) { return text ? text : ""; }

// Maps a flat index to a component: 4 gives rotation[1], written as "Ry", and 7 gives scale[1],
// written as "Sy". The index must be 0 to 8, and the pointer refers into the given cache.
double* transformValue(ParticleCache& cache, int i) {
  return i < 3   ? &cache.translation[static_cast<size_t>(i)]
         : i < 6 ? &cache.rotation[static_cast<size_t>(i - 3)]
                 : &cache.scale[static_cast<size_t>(i - 6)];
}

// A template because the two lists have different record types. Entries that survive the resize
// keep their old contents, so the callers must assign every field.
template <typename Record>
int resizeToChildren(XmlNode& document, std::vector<Record>& list) {
  const int count = document.count();
  list.resize(static_cast<size_t>(count));
  return count;
}

bool transcode(Encoding, XmlNode& document, const std::vector<ParticleCache>& particleCaches,
               const std::vector<GeometryCache>& geometryCaches, int targetScene, const char* ybxFilePath,
               int objectAction, int upVector, const char* orlithScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkVyraToDCCMessage::transcode");
  document.addElement(Root);
  XmlElementScope root(document, std::string(), 0);
  document.setStringAttribute("Version", Version);
  document.addElement("ParticleCaches");
  {
    XmlElementScope list(document, "ParticleCaches", 0);
    const int count = static_cast<int>(particleCaches.size());
    for (int i = 0; i < count; ++i) {
      // A copy, because transformValue needs a non-const cache and the input list is const.
      ParticleCache cache = particleCaches[static_cast<size_t>(i)];
      document.addElement("Cache");
      XmlElementScope entry(document, std::string(), i);
      document.setStringAttribute("Name", cache.name);
      document.setStringAttribute("Shape", shapeTypeToName(cache.shape));
      document.setStringAttribute("Path", cache.path);
      document.addElement("LocalTransform");
      // Destroyed before entry, in reverse order of construction, so the cursor climbs back from
      // the transform to the cache and then to the list.
      XmlElementScope transform(document, std::string(), 0);
      for (int t = 0; t < 9; ++t) document.setDoubleAttribute(TransformNames[t], *transformValue(cache, t));
    }
  }
  // Added even when there are no geometry caches, as is the particle list, so a written message
  // has both list elements.
  document.addElement("GeometryCaches");
  {
    XmlElementScope list(document, "GeometryCaches", 0);
    const int count = static_cast<int>(geometryCaches.size());
    for (int i = 0; i < count; ++i) {
      document.addElement("Cache");
      XmlElementScope entry(document, std::string(), i);
      document.setStringAttribute("Name", geometryCaches[static_cast<size_t>(i)].name);
      document.setStringAttribute("Path", geometryCaches[static_cast<size_t>(i)].path);
    }
  }
  document.setStringAttribute("TargetScene", toText(static_cast<TargetScene>(targetScene)));
  document.setStringAttribute("YbxFilePath", orEmpty(ybxFilePath));
  document.setStringAttribute("ObjectAction", toText(static_cast<ObjectAction>(objectAction)));
  document.setStringAttribute("UpVector", upVectorTypeToName(upVector));
  document.setStringAttribute("OrlithScenePath", orEmpty(orlithScenePath));
  // By now the document is complete. encode drops this false, so a message with two empty lists is
  // still produced, and decode answers false for it.
  if (particleCaches.empty() && geometryCaches.empty()) {
    CONFLUX_TRACE_PRINT(TraceLevels::vyra(), "No cache objects.");
    return false;
  }
  return true;
}

bool transcode(Decoding, XmlNode& document, std::vector<ParticleCache>& particleCaches,
               std::vector<GeometryCache>& geometryCaches, int& targetScene, std::string& ybxFilePath,
               int& objectAction, int& upVector, std::string& orlithScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkVyraToDCCMessage::transcode");
  if (document.count(Root) == 0) {
    CONFLUX_TRACE_PRINT(TraceLevels::vyra(), "Error accessing root element.");
    return false;
  }
  XmlElementScope root(document, std::string(), 0);
  const std::string version = document.stringAttribute("Version");
  if (version != Version) {
    MessageCodec::traceVersionError(TraceLevels::vyra(), Version, version);
    return false;
  }
  // A missing list element is accepted and leaves the caller's vector as it was.
  if (document.count("ParticleCaches") > 0) {
    XmlElementScope list(document, "ParticleCaches", 0);
    const int count = resizeToChildren(document, particleCaches);
    for (int i = 0; i < count; ++i) {
      ParticleCache& cache = particleCaches[static_cast<size_t>(i)];
      XmlElementScope entry(document, std::string(), i);
      cache.name = document.stringAttribute("Name");
      cache.shape = shapeTypeFromName(document.stringAttribute("Shape"));
      cache.path = document.stringAttribute("Path");
      // Without a transform child every value reads as 0: the reads then
      // address the cache element, which carries no such attribute.
      XmlElementScope transform(document, std::string(), 0);
      // All nine values are assigned even without a transform, since a reused entry could
      // otherwise keep numbers from an earlier message.
      for (int t = 0; t < 9; ++t)
        *transformValue(cache, t) = transform.isOpen() ? document.doubleAttribute(TransformNames[t]) : 0.0;
    }
  }
  if (document.count("GeometryCaches") > 0) {
    XmlElementScope list(document, "GeometryCaches", 0);
    const int count = resizeToChildren(document, geometryCaches);
    for (int i = 0; i < count; ++i) {
      XmlElementScope entry(document, std::string(), i);
      geometryCaches[static_cast<size_t>(i)].name = document.stringAttribute("Name");
      geometryCaches[static_cast<size_t>(i)].path = document.stringAttribute("Path");
    }
  }
  // Both list scopes have closed, so these reads address the root again.
  targetScene = targetSceneFromText(document.stringAttribute("TargetScene"));
  ybxFilePath = document.stringAttribute("YbxFilePath");
  objectAction = objectActionFromText(document.stringAttribute("ObjectAction"));
  upVector = upVectorTypeFromName(document.stringAttribute("UpVector"));
  orlithScenePath = document.stringAttribute("OrlithScenePath");
  // Unlike the refusals above, this one comes after the outputs have been assigned. One cache in
  // either list is enough for success.
  if (particleCaches.empty() && geometryCaches.empty()) {
    CONFLUX_TRACE_PRINT(TraceLevels::vyra(), "No cache objects.");
    return false;
  }
  return true;
}

} // namespace

void encode(XmlNode& document, const std::vector<ParticleCache>& particleCaches,
            const std::vector<GeometryCache>& geometryCaches, int targetScene, const char* ybxFilePath,
            int objectAction, int upVector, const char* orlithScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkVyraToDCCMessage::encode");
  transcode(Encoding{}, document, particleCaches, geometryCaches, targetScene, ybxFilePath, objectAction, upVector,
            orlithScenePath);
}

bool decode(XmlNode& document, std::vector<ParticleCache>& particleCaches, std::vector<GeometryCache>& geometryCaches,
            int& targetScene, std::string& ybxFilePath, int& objectAction, int& upVector,
            std::string& orlithScenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::vyra(), "Conflux::HoplinkVyraToDCCMessage::decode");
  return transcode(Decoding{}, document, particleCaches, geometryCaches, targetScene, ybxFilePath, objectAction,
                   upVector, orlithScenePath);
}

// Checks root and version only, so it can accept a message that decode then turns down for having
// no caches.
bool canDecode(XmlNode& document) { return MessageCodec::canDecodeRoot(document, Root, Version); }

} // namespace HoplinkVyraToDCCMessage
} // namespace Conflux
