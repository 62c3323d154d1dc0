#pragma once

// What every link message codec shares: the root check, the direction tags
// of the writing and reading workers, and the one reader and writer of the
// send messages, whose five formats differ only in their root element, the
// name of their scene-path attribute and the Tessor form's aspects.
//
// A message is one root element with "Version" as its first attribute. A
// reader accepts a message only with exactly its version; a missing
// attribute reads as the empty text and an unknown enumeration name as the
// enumeration's default, so a missing field never makes a reader fail.
// Readers and writers leave the document's cursor where they found it.

#include "pvframework_export.h"

#include "CfxHub.h"
#include "XmlNode.h"

#include <string>

namespace Conflux {

// The direction argument that tells the two `transcode` workers of a
// message apart.
struct Encoding {};
struct Decoding {};

namespace MessageCodec {

// True when the first top-level element is named `root` and its "Version"
// is `version`; prints no trace.
PVFRAMEWORK_EXPORT bool canDecodeRoot(XmlNode& document, const char* root, const char* version);

// The trace line of a refused version: "Version error.  Expected <expected>
// and got <read>".
PVFRAMEWORK_EXPORT void traceVersionError(CfxTraceLevel level, const std::string& expected, const std::string& read);

struct SendFormat {
  const char* root;               // "HoplinkDCCSend", ...
  const char* scenePathAttribute; // "DCCSenePath", "KinevoScenePath", "TessorScenePath"
  bool hasAspects;                // "AspectsToUpdate" before the scene path
  bool tracesMissingRoot;         // the "SendToDCC" readers say "Error accessing root element."
  CfxTraceLevel level;
};

// Writes the whole message at the top level of the document.
PVFRAMEWORK_EXPORT void writeSend(XmlNode& document, const SendFormat& format, int targetScene, const char* ybxFilePath,
                                  int objectAction, int aspectsToUpdate, const char* scenePath);
// Reads it; false, the outputs untouched, without the root element or with
// another version than "1.0". `aspectsToUpdate` is read only when the
// format has it.
PVFRAMEWORK_EXPORT bool readSend(XmlNode& document, const SendFormat& format, int& targetScene,
                                 std::string& ybxFilePath, int& objectAction, int* aspectsToUpdate,
                                 std::string& scenePath);

// The version every message but the Vyra-to-DCC one carries.
inline constexpr const char* Version10 = "1.0";

} // namespace MessageCodec
} // namespace Conflux
