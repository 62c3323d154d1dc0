/*
 * Writes and reads the busy notice as a versioned root element with one state attribute. encode
 * and decode map a bool to the state text and rest on writeState and readState.
 */
#include "HoplinkBusyStateMessage.h"

#include "HoplinkMessageCodec.h"

namespace Conflux {
namespace HoplinkBusyStateMessage {

namespace {
constexpr const char* Root = "HoplinkBusyState";
}

bool writeState(XmlNode& document, const char* state) {
  document.addElement(Root);
  XmlElementScope root(document, std::string(), 0);
  document.setStringAttribute("Version", MessageCodec::Version10);
  document.setStringAttribute("State", state ? state : "");
  return true;
}

bool readState(XmlNode& document, std::string& state) {
  if (document.count(Root) == 0) return false;
  XmlElementScope root(document, std::string(), 0);
  // The version is checked before the output is touched, so a refused document leaves the caller's
  // text unchanged.
  if (document.stringAttribute("Version") != MessageCodec::Version10) return false;
  state = document.stringAttribute("State");
  return true;
}

bool encode(XmlNode& document, bool busy) { return writeState(document, busy ? "Busy" : "Ready"); }

bool decode(XmlNode& document, bool& busy) {
  std::string state;
  const bool read = readState(document, state);
  // An unknown or missing state in a valid notice gives true with busy false.
  busy = read && state == "Busy";
  return read;
}

bool canDecode(XmlNode& document) { return MessageCodec::canDecodeRoot(document, Root, MessageCodec::Version10); }

} // namespace HoplinkBusyStateMessage
} // namespace Conflux
