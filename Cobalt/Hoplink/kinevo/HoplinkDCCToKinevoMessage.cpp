/*
 * Describes the message to the Kinevo peer as a SendFormat and leaves the XML work to
 * MessageCodec. Calls run from encode or decode through the tagged transcode overload to writeSend
 * or readSend. The file holds no state, so all results travel through the document and the
 * reference parameters.
 */
#include "Hoplink/kinevo/HoplinkDCCToKinevoMessage.h"

#include "Hoplink/common/HoplinkMessageCodec.h"
#include "Hoplink/common/TraceScope.h"

namespace Conflux {
namespace HoplinkDCCToKinevoMessage {

namespace {

MessageCodec::SendFormat format() { return {"HoplinkKinevoSend", "DCCSenePath", false, false, TraceLevels::kinevo()}; }

void transcode(Encoding, XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction,
               const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkDCCToKinevoMessage::transcode");
  // The 0 fills the codec's aspects argument, for which this message has no parameter; the reading
  // side passes nullptr in the same place.
  MessageCodec::writeSend(document, format(), targetScene, ybxFilePath, objectAction, 0, scenePath);
}

bool transcode(Decoding, XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction,
               std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkDCCToKinevoMessage::transcode");
  return MessageCodec::readSend(document, format(), targetScene, ybxFilePath, objectAction, nullptr, scenePath);
}

} // namespace

void encode(XmlNode& document, int targetScene, const char* ybxFilePath, int objectAction, const char* scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkDCCToKinevoMessage::encode");
  transcode(Encoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

bool decode(XmlNode& document, int& targetScene, std::string& ybxFilePath, int& objectAction, std::string& scenePath) {
  CONFLUX_TRACE_SCOPE(TraceLevels::kinevo(), "Conflux::HoplinkDCCToKinevoMessage::decode");
  return transcode(Decoding{}, document, targetScene, ybxFilePath, objectAction, scenePath);
}

// This root name is also the beginning of "HoplinkKinevoSendToDCC", so only the whole name tells
// the two directions apart.
bool canDecode(XmlNode& document) {
  return MessageCodec::canDecodeRoot(document, "HoplinkKinevoSend", MessageCodec::Version10);
}

} // namespace HoplinkDCCToKinevoMessage
} // namespace Conflux
