#pragma once

// The send message from the Kinevo peer back to a DCC, root element
// "HoplinkKinevoSendToDCC", with the peer's scene path "KinevoScenePath".
// Version "1.0"; attributes in this order: "Version", "TargetScene",
// "YbxFilePath", "ObjectAction", "KinevoScenePath".
// Enumerations are plain integers of the values of LinkEnums.h.

#include "pvframework_export.h"

#include "Hoplink/common/XmlNode.h"

#include <string>

namespace Conflux {
namespace HoplinkKinevoToDCCMessage {

PVFRAMEWORK_EXPORT void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
                               const char* scenePath);
// False, the outputs untouched, for another message or another version.
PVFRAMEWORK_EXPORT bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
                               std::string& scenePath);
PVFRAMEWORK_EXPORT bool canDecode(XmlNode& document);

} // namespace HoplinkKinevoToDCCMessage
} // namespace Conflux
