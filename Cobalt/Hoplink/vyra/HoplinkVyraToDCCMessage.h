#pragma once

// The message from the particle-system peer back to a DCC, root element
// "HoplinkVyraSendToDCC", version "1.1": the lists "ParticleCaches" and
// "GeometryCaches" (one child "Cache" per record), then "TargetScene",
// "YbxFilePath", "ObjectAction", "UpVector" and "OrlithScenePath". A
// particle cache carries "Name", "Shape" and "Path" and a child
// "LocalTransform" with the nine double attributes "Tx" to "Sz".

#include "pvframework_export.h"

#include "Hoplink/vyra/HoplinkVyraTypes.h"

#include <string>
#include <vector>

namespace Conflux {
namespace HoplinkVyraToDCCMessage {

// Writes the whole message, both lists included even when empty.
PVFRAMEWORK_EXPORT void encode(XmlNode& document, const std::vector<ParticleCache>& particleCaches,
                               const std::vector<GeometryCache>& geometryCaches, int targetScene,
                               const char* ybxFilePath, int objectAction, int upVector, const char* orlithScenePath);
// True when the message was read and holds at least one cache; with no
// cache the values read stay in the outputs and the result is false ("No
// cache objects."). A list without its element stays as the caller passed
// it.
PVFRAMEWORK_EXPORT bool decode(XmlNode& document, std::vector<ParticleCache>& particleCaches,
                               std::vector<GeometryCache>& geometryCaches, int& targetScene, std::string& ybxFilePath,
                               int& objectAction, int& upVector, std::string& orlithScenePath);
PVFRAMEWORK_EXPORT bool canDecode(XmlNode& document);

} // namespace HoplinkVyraToDCCMessage
} // namespace Conflux
