#pragma once

// The send message from the Tessor peer back to a DCC, root element
// "HoplinkTessorSendToDCC", with "AspectsToUpdate" before the peer's scene path
// "TessorScenePath".
// Version "1.0"; attributes in this order: "Version", "TargetScene",
// "YbxFilePath", "ObjectAction", "AspectsToUpdate", "TessorScenePath".
// Enumerations are plain integers of the values of LinkEnums.h.

#include "pvframework_export.h"

#include "Hoplink/common/XmlNode.h"

#include <string>

namespace Conflux {
namespace HoplinkTessorToDCCMessage {

PVFRAMEWORK_EXPORT void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
                               int aspectsToUpdate, const char* scenePath);
// False, the outputs untouched, for another message or another version.
PVFRAMEWORK_EXPORT bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
                               int& aspectsToUpdate, std::string& scenePath);
PVFRAMEWORK_EXPORT bool canDecode(XmlNode& document);

} // namespace HoplinkTessorToDCCMessage
} // namespace Conflux
