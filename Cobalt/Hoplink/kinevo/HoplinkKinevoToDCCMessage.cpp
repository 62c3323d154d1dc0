/*
 * Carries a scene from Kinevo back to a DCC by binding the shared send codec to this direction's
 * root and scene path attribute. The tag passed by encode or decode selects the transcode
 * overload, and both overloads fetch their names from format(). That keeps the written and the
 * expected layout the same.
 */
#include "Hoplink/kinevo/HoplinkKinevoToDCCMessage.h"

#include "Hoplink/common/HoplinkMessageCodec.h"
#include "Hoplink/common/TraceScope.h"

namespace Conflux {
namespace HoplinkKinevoToDCCMessage {

namespace {

// The scene path has its own attribute name here, so a reader set up for "DCCSenePath" would not
// find it.
MessageCodec::SendFormat format() {
  return {"HoplinkKinevoSendToDCC", "KinevoScenePath", false, true, TraceLevels::kinevo()};
}

void transcode(Encoding, XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
               const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkKinevoToDCCMessage::transcode");
  MessageCodec::writeSend(document, format(), targetScene, ybxFilePath, objectAction, 0, scenePath);
}

bool transcode(Decoding, XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
               std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkKinevoToDCCMessage::transcode");
  // The codec's result is handed on unchanged; nullptr stands where a message with aspects passes
  // its output.
  return MessageCodec::readSend(document, format(), targetScene, ybxFilePath, objectAction, nullptr, scenePath);
}

} // namespace

void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction, const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkKinevoToDCCMessage::encode");
  transcode(Encoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction, std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkKinevoToDCCMessage::decode");
  return transcode(Decoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

bool canDecode(XmlNode& document) {
  return MessageCodec::canDecodeRoot(document, "HoplinkKinevoSendToDCC", MessageCodec::Version10);
}

} // namespace HoplinkKinevoToDCCMessage
} // namespace Conflux
