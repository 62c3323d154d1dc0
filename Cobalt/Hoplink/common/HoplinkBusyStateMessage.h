#pragma once

// The busy-state notice, root element "HoplinkBusyState", version "1.0",
// with the attribute "State": "Busy" while the sender handles a message,
// "Ready" afterwards. Only the exact text "Busy" means busy.

#include "pvframework_export.h"

#include "XmlNode.h"

#include <string>

namespace Conflux {
namespace HoplinkBusyStateMessage {

// Writes the notice with "Busy" or "Ready"; true.
PVFRAMEWORK_EXPORT bool encode(XmlNode& document, bool busy);
// True for the notice with version "1.0"; `busy` is true exactly when the
// state is "Busy" (false whenever the result is false).
PVFRAMEWORK_EXPORT bool decode(XmlNode& document, bool& busy);
PVFRAMEWORK_EXPORT bool canDecode(XmlNode& document);

// The state writer and reader under them: any state text, read back as it
// was (empty when missing).
PVFRAMEWORK_EXPORT bool writeState(XmlNode& document, const char* state);
PVFRAMEWORK_EXPORT bool readState(XmlNode& document, std::string& state);

} // namespace HoplinkBusyStateMessage
} // namespace Conflux
