// libFuzzer entry for the link's message readers, the text a peer sends: the
// bytes are parsed by the hub's XML reader and, when that takes them, handed
// to every reader and root check of the link, as the link service's decode
// chain does. No reader may crash or leave the document's cursor below the
// top, and a send message that a reader accepts, written again from what it
// read, reads back to the same values.
#include "Hoplink/common/HoplinkBusyStateMessage.h"
#include "Hoplink/common/XmlNode.h"
#include "Hoplink/dcc/HoplinkDCCToDCCMessage.h"
#include "Hoplink/kinevo/HoplinkDCCToKinevoMessage.h"
#include "Hoplink/kinevo/HoplinkKinevoToDCCMessage.h"
#include "Hoplink/tessor/HoplinkDCCToTessorMessage.h"
#include "Hoplink/tessor/HoplinkTessorToDCCMessage.h"
#include "Hoplink/vyra/HoplinkDCCToVyraMessage.h"
#include "Hoplink/vyra/HoplinkVyraToDCCMessage.h"

#include "FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The cursor is back at the document itself.
void CheckAtTop(Conflux::XmlDocument& document) { Check(document.name().empty()); }

void CheckDccRoundTrip(int scene, const std::string& path, int action, const std::string& scenePath) {
  Conflux::XmlDocument again;
  Check(again.create());
  Conflux::HoplinkDCCToDCCMessage::encode(again, scene, path.c_str(), action, scenePath.c_str());
  Conflux::XmlDocument back;
  Check(back.parse(again.toString(0)));
  int scene2 = -1, action2 = -1;
  std::string path2, scenePath2;
  Check(Conflux::HoplinkDCCToDCCMessage::decode(back, scene2, path2, action2, scenePath2));
  Check(scene2 == scene && action2 == action && path2 == path && scenePath2 == scenePath);
}

} // namespace

extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds) {
  Conflux::XmlDocument document;
  if (document.create()) {
    Conflux::HoplinkDCCToDCCMessage::encode(document, 1, "/m/a.ybx", 1, "???");
    seeds.Add(document.toString(0));
  }
  if (document.create()) {
    Conflux::HoplinkTessorToDCCMessage::encode(document, 0, "/m/b.ybx", 0, 2, "/t");
    seeds.Add(document.toString(0));
  }
  if (document.create()) {
    Conflux::HoplinkDCCToVyraMessage::encode(document, 1, "/m/c.ybx", {"a", "b"}, 0, "cam", "p", "d", "s");
    seeds.Add(document.toString(0));
  }
  if (document.create()) {
    Conflux::ParticleCache particle;
    particle.name = "smoke";
    particle.shape = Conflux::ShapeType_Box;
    Conflux::HoplinkVyraToDCCMessage::encode(document, {particle}, {{"g", "/g"}}, 1, "/m/d.ybx", 1, 1, "/o");
    seeds.Add(document.toString(0));
  }
  if (document.create()) {
    Conflux::HoplinkBusyStateMessage::encode(document, true);
    seeds.Add(document.toString(0));
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Conflux::XmlDocument document;
  if (!document.parse(text.c_str())) return 0;

  int scene = 0, action = 0, aspects = 0, upVector = 0;
  std::string path, scenePath, camera, pattern, cacheDir;
  std::vector<std::string> objects;
  std::vector<Conflux::ParticleCache> particles;
  std::vector<Conflux::GeometryCache> geometries;

  if (Conflux::HoplinkDCCToDCCMessage::decode(document, scene, path, action, scenePath))
    CheckDccRoundTrip(scene, path, action, scenePath);
  CheckAtTop(document);
  Conflux::HoplinkDCCToVyraMessage::decode(document, scene, path, objects, action, camera, pattern, cacheDir,
                                           scenePath);
  CheckAtTop(document);
  Conflux::HoplinkDCCToTessorMessage::decode(document, scene, path, action, scenePath);
  Conflux::HoplinkTessorToDCCMessage::decode(document, scene, path, action, aspects, scenePath);
  Conflux::HoplinkDCCToKinevoMessage::decode(document, scene, path, action, scenePath);
  Conflux::HoplinkKinevoToDCCMessage::decode(document, scene, path, action, scenePath);
  CheckAtTop(document);
  Conflux::HoplinkVyraToDCCMessage::decode(document, particles, geometries, scene, path, action, upVector, scenePath);
  CheckAtTop(document);
  bool busy = false;
  Conflux::HoplinkBusyStateMessage::decode(document, busy);
  Conflux::HoplinkBusyStateMessage::canDecode(document);
  Conflux::HoplinkVyraToDCCMessage::canDecode(document);
  CheckAtTop(document);
  return 0;
}
