/*
 * Binds the shared send codec to the message that goes to the Tessor peer. encode and decode pick
 * a transcode overload by tag, and that overload adds format() and calls writeSend or readSend.
 * Callers should use the outputs only after decode has returned true.
 */
#include "Hoplink/tessor/HoplinkDCCToTessorMessage.h"

#include "Hoplink/common/HoplinkMessageCodec.h"
#include "Hoplink/common/TraceScope.h"

namespace Conflux {
namespace HoplinkDCCToTessorMessage {

namespace {

// One description serves both directions of the codec, so a changed name reaches writer and reader
// together.
MessageCodec::SendFormat format() { return {"HoplinkTessorSend", "DCCSenePath", false, false, TraceLevels::tessor()}; }

void transcode(Encoding, XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
               const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkDCCToTessorMessage::transcode");
  // Aspects exist only in the message coming back from Tessor, so a constant 0 is passed for them
  // here.
  MessageCodec::writeSend(document, format(), targetScene, ybxFilePath, objectAction, 0, scenePath);
}

bool transcode(Decoding, XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
               std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkDCCToTessorMessage::transcode");
  return MessageCodec::readSend(document, format(), targetScene, ybxFilePath, objectAction, nullptr, scenePath);
}

} // namespace

void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction, const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkDCCToTessorMessage::encode");
  transcode(Encoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction, std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkDCCToTessorMessage::decode");
  return transcode(Decoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

// Must name the same root as format(); otherwise this check and decode would accept different
// messages.
bool canDecode(XmlNode& document) {
  return MessageCodec::canDecodeRoot(document, "HoplinkTessorSend", MessageCodec::Version10);
}

} // namespace HoplinkDCCToTessorMessage
} // namespace Conflux
