#pragma once

// The message from a DCC to the particle-system peer, root element
// "HoplinkVyraSend", version "1.0": "Version", "TargetScene", "YbxFilePath",
// the list "ObjectsToFullyUpdate" (one child "Name" per object, its text the
// name), "ObjectAction", "Camera", "CacheFileNamePattern", "CacheDir" and
// "DCCSenePath" (spelt so by every peer).

#include "pvframework_export.h"

#include "Hoplink/common/XmlNode.h"

#include <string>
#include <vector>

namespace Conflux {
namespace HoplinkDCCToVyraMessage {

PVFRAMEWORK_EXPORT void encode(XmlNode& document, int targetScene, const char* ybxFilePath,
                               const std::vector<std::string>& objectNames, int objectAction, const char* camera,
                               const char* cacheFileNamePattern, const char* cacheDir, const char* dccScenePath);
// False, the outputs untouched, for another message or version. Without the
// list element the caller's object list stays as it was; with it, the list
// takes the element's children, one entry each whatever their names.
PVFRAMEWORK_EXPORT bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath,
                               std::vector<std::string>& objectNames, int& objectAction, std::string& camera,
                               std::string& cacheFileNamePattern, std::string& cacheDir, std::string& dccScenePath);
PVFRAMEWORK_EXPORT bool canDecode(XmlNode& document);

// Resizes the list to the number of children of the element at the cursor
// (new entries empty, extra ones dropped) and returns that number.
PVFRAMEWORK_EXPORT int resizeToChildren(XmlNode& document, std::vector<std::string>& list);

} // namespace HoplinkDCCToVyraMessage
} // namespace Conflux
