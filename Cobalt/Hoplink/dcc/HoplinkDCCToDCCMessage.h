#pragma once

// The generic send message from one content-creation application (DCC) to another,
// root element "HoplinkDCCSend": a YBX file for the receiver's new or current scene.
// Version "1.0"; attributes in this order: "Version", "TargetScene",
// "YbxFilePath", "ObjectAction", "DCCSenePath".
// Enumerations are plain integers of the values of LinkEnums.h.

#include "pvframework_export.h"

#include "Hoplink/common/XmlNode.h"

#include <string>

namespace Conflux {
namespace HoplinkDCCToDCCMessage {

PVFRAMEWORK_EXPORT void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
                               const char* scenePath);
// False, the outputs untouched, for another message or another version.
PVFRAMEWORK_EXPORT bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
                               std::string& scenePath);
PVFRAMEWORK_EXPORT bool canDecode(XmlNode& document);

} // namespace HoplinkDCCToDCCMessage
} // namespace Conflux
