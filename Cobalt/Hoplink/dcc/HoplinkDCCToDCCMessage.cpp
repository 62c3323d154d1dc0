/*
 * Writes and reads one link message by handing a fixed description of it to the shared
 * MessageCodec. The exported encode and decode each go through a transcode overload picked by a
 * tag argument. Both overloads take the same format(), so writer and reader agree on the root and
 * attribute names.
 */
#include "Hoplink/dcc/HoplinkDCCToDCCMessage.h"

#include "Hoplink/common/HoplinkMessageCodec.h"
#include "Hoplink/common/TraceScope.h"

namespace Conflux {
namespace HoplinkDCCToDCCMessage {

namespace {

// The spelling "DCCSenePath" is part of the message; changing it on one side alone would keep the
// reader from finding the path.
MessageCodec::SendFormat format() { return {"HoplinkDCCSend", "DCCSenePath", false, false, TraceLevels::dcc()}; }

void transcode(Encoding, XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
               const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::dcc(), "Conflux::HoplinkDCCToDCCMessage::transcode");
  MessageCodec::writeSend(document, format(), targetScene, ybxFilePath, objectAction, 0, scenePath);
}

bool transcode(Decoding, XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
               std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::dcc(), "Conflux::HoplinkDCCToDCCMessage::transcode");
  return MessageCodec::readSend(document, format(), targetScene, ybxFilePath, objectAction, nullptr, scenePath);
}

} // namespace

void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction, const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::dcc(), "Conflux::HoplinkDCCToDCCMessage::encode");
  transcode(Encoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction, std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::dcc(), "Conflux::HoplinkDCCToDCCMessage::decode");
  return transcode(Decoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

// The root name is written out here apart from format(), so the two must change together.
bool canDecode(XmlNode& document) {
  return MessageCodec::canDecodeRoot(document, "HoplinkDCCSend", MessageCodec::Version10);
}

} // namespace HoplinkDCCToDCCMessage
} // namespace Conflux
