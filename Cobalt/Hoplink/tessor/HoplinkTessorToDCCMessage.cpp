/*
 * Passes Tessor's answer to a DCC through the shared send codec, together with a value for the
 * aspects to update. The tagged transcode overloads put format() in front of the caller's values,
 * and the codec does the writing and reading. The aspects value has to be handed through every
 * layer in both directions.
 */
#include "Hoplink/tessor/HoplinkTessorToDCCMessage.h"

#include "Hoplink/common/HoplinkMessageCodec.h"
#include "Hoplink/common/TraceScope.h"

namespace Conflux {
namespace HoplinkTessorToDCCMessage {

namespace {

// The flags belong to this message's layout and must fit the calls below, which supply a real
// aspects value and a real output for it.
MessageCodec::SendFormat format() {
  return {"HoplinkTessorSendToDCC", "TessorScenePath", true, true, TraceLevels::tessor()};
}

void transcode(Encoding, XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
               int aspectsToUpdate, const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkTessorToDCCMessage::transcode");
  MessageCodec::writeSend(document, format(), targetScene, ybxFilePath, objectAction, aspectsToUpdate, scenePath);
}

bool transcode(Decoding, XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
               int& aspectsToUpdate, std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkTessorToDCCMessage::transcode");
  // The address of the caller's variable goes to the codec, so the aspects land there directly
  // without a copy in this file.
  return MessageCodec::readSend(document, format(), targetScene, ybxFilePath, objectAction, &aspectsToUpdate,
                                scenePath);
}

} // namespace

void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction, int aspectsToUpdate,
            const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkTessorToDCCMessage::encode");
  transcode(Encoding{}, document, targetScene, ybxFilePath, objectAction, aspectsToUpdate, scenePath);
}

bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction, int& aspectsToUpdate,
            std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::tessor(), "Conflux::HoplinkTessorToDCCMessage::decode");
  return transcode(Decoding{}, document, targetScene, ybxFilePath, objectAction, aspectsToUpdate, scenePath);
}

bool canDecode(XmlNode& document) {
  return MessageCodec::canDecodeRoot(document, "HoplinkTessorSendToDCC", MessageCodec::Version10);
}

} // namespace HoplinkTessorToDCCMessage
} // namespace Conflux
