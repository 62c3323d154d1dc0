#include "Hoplink/common/HoplinkBusyStateMessage.h"
#include "Hoplink/common/LinkEnums.h"
#include "Hoplink/common/XmlNode.h"
#include "Hoplink/dcc/HoplinkDCCToDCCMessage.h"
#include "Hoplink/kinevo/HoplinkDCCToKinevoMessage.h"
#include "Hoplink/kinevo/HoplinkKinevoToDCCMessage.h"
#include "Hoplink/tessor/HoplinkDCCToTessorMessage.h"
#include "Hoplink/tessor/HoplinkTessorToDCCMessage.h"
#include "Hoplink/vyra/HoplinkDCCToVyraMessage.h"
#include "Hoplink/vyra/HoplinkVyraToDCCMessage.h"

#include "Hoplink/common/tests/HoplinkTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Conflux;
using hoplinktest::TraceFile;

namespace {

// The values of a send message as a reader gives them.
struct SendValues {
  int targetScene = -7;
  std::string ybxFilePath = "untouched";
  int objectAction = -7;
  int aspects = -7;
  std::string scenePath = "untouched";
};

// One send message format: its writer, its reader and its root check.
struct SendCodec {
  const char* name;
  const char* root;
  const char* scenePathAttribute;
  bool hasAspects;
  bool tracesMissingRoot;
  const char* traceLevel;
  std::function<void(XmlNode&, int, const char*, int, int, const char*)> encode;
  std::function<bool(XmlNode&, SendValues&)> decode;
  std::function<bool(XmlNode&)> canDecode;
};

template <typename Encode, typename Decode>
SendCodec plainCodec(const char* name, const char* root, const char* scene, bool traces, const char* level,
                     Encode encode, Decode decode, bool (*canDecode)(XmlNode&)) {
  return {name,
          root,
          scene,
          false,
          traces,
          level,
          [encode](XmlNode& d, int t, const char* p, int a, int, const char* s) { encode(d, t, p, a, s); },
          [decode](XmlNode& d, SendValues& v) {
            return decode(d, v.targetScene, v.ybxFilePath, v.objectAction, v.scenePath);
          },
          canDecode};
}

std::vector<SendCodec> sendCodecs() {
  return {
      plainCodec("DCCToDCC", "HoplinkDCCSend", "DCCSenePath", false, "CfxHoplinkDCC", &HoplinkDCCToDCCMessage::encode,
                 &HoplinkDCCToDCCMessage::decode, &HoplinkDCCToDCCMessage::canDecode),
      plainCodec("DCCToKinevo", "HoplinkKinevoSend", "DCCSenePath", false, "CfxHoplinkKinevo",
                 &HoplinkDCCToKinevoMessage::encode, &HoplinkDCCToKinevoMessage::decode,
                 &HoplinkDCCToKinevoMessage::canDecode),
      plainCodec("KinevoToDCC", "HoplinkKinevoSendToDCC", "KinevoScenePath", true, "CfxHoplinkKinevo",
                 &HoplinkKinevoToDCCMessage::encode, &HoplinkKinevoToDCCMessage::decode,
                 &HoplinkKinevoToDCCMessage::canDecode),
      plainCodec("DCCToTessor", "HoplinkTessorSend", "DCCSenePath", false, "CfxHoplinkTessor",
                 &HoplinkDCCToTessorMessage::encode, &HoplinkDCCToTessorMessage::decode,
                 &HoplinkDCCToTessorMessage::canDecode),
      {"TessorToDCC", "HoplinkTessorSendToDCC", "TessorScenePath", true, true, "CfxHoplinkTessor",
       &HoplinkTessorToDCCMessage::encode,
       [](XmlNode& d, SendValues& v) {
         return HoplinkTessorToDCCMessage::decode(d, v.targetScene, v.ybxFilePath, v.objectAction, v.aspects,
                                                  v.scenePath);
       },
       &HoplinkTessorToDCCMessage::canDecode},
  };
}

std::string encoded(const SendCodec& codec, int scene, const char* path, int action, int aspects,
                    const char* scenePath) {
  XmlDocument document;
  EXPECT_TRUE(document.create());
  codec.encode(document, scene, path, action, aspects, scenePath);
  return document.toString(0);
}

// The attributes of the root element in document order.
std::string rootAttributes(const std::string& text) {
  const size_t open = text.find('<', text.find("?>") == std::string::npos ? 0 : text.find("?>") + 2);
  const size_t close = text.find('>', open);
  return text.substr(open, close - open);
}

} // namespace

TEST(HoplinkMessages, SendMessagesRoundTripWithTheirExactNamesAndOrder) {
  for (const SendCodec& codec : sendCodecs()) {
    SCOPED_TRACE(codec.name);
    const std::string text = encoded(codec, 1, "/models/a b&c.ybx", 1, AspectsToUpdate_MeshesAndTextures, "???");
    std::string expected =
        std::string("<") + codec.root +
        " Version=\"1.0\" TargetScene=\"New\" YbxFilePath=\"/models/a b&amp;c.ybx\" ObjectAction=\"Add\"";
    if (codec.hasAspects) expected += " AspectsToUpdate=\"MeshesAndTextures\"";
    expected += std::string(" ") + codec.scenePathAttribute + "=\"???\"/";
    EXPECT_EQ(rootAttributes(text), expected) << text;
    EXPECT_EQ(hoplinktest::XmllintStatus(text), 0) << text;

    XmlDocument back;
    ASSERT_TRUE(back.parse(text));
    EXPECT_TRUE(codec.canDecode(back));
    SendValues v;
    ASSERT_TRUE(codec.decode(back, v));
    EXPECT_EQ(v.targetScene, 1);
    EXPECT_EQ(v.ybxFilePath, "/models/a b&c.ybx");
    EXPECT_EQ(v.objectAction, 1);
    EXPECT_EQ(v.scenePath, "???");
    if (codec.hasAspects) {
      EXPECT_EQ(v.aspects, AspectsToUpdate_MeshesAndTextures);
    }
    EXPECT_EQ(back.name(), "") << "the reader leaves the cursor at the top";
  }
}

TEST(HoplinkMessages, EnumerationsOutsideTheTablesWriteAndReadAsTheDefaults) {
  const SendCodec codec = sendCodecs()[4]; // the Tessor-to-DCC message carries all three
  struct Case {
    int scene, action, aspects;
    const char* sceneText;
    const char* actionText;
    const char* aspectsText;
    int sceneBack, actionBack, aspectsBack;
  } cases[] = {
      {0, 0, 0, "Current", "Update", "Textures", 0, 0, 0},
      {2, 7, 5, "New", "Add", "Meshes", 1, 1, 1},
      {-1, -1, 2, "New", "Add", "MeshesAndTextures", 1, 1, 2},
  };
  for (const Case& c : cases) {
    const std::string text = encoded(codec, c.scene, "f", c.action, c.aspects, "s");
    EXPECT_NE(text.find(std::string("TargetScene=\"") + c.sceneText + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("ObjectAction=\"") + c.actionText + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("AspectsToUpdate=\"") + c.aspectsText + "\""), std::string::npos) << text;
    XmlDocument back;
    ASSERT_TRUE(back.parse(text));
    SendValues v;
    ASSERT_TRUE(codec.decode(back, v));
    EXPECT_EQ(v.targetScene, c.sceneBack);
    EXPECT_EQ(v.objectAction, c.actionBack);
    EXPECT_EQ(v.aspects, c.aspectsBack);
  }

  // Names in another case are outside the tables; missing attributes too.
  struct Read {
    const char* attributes;
    int scene, action, aspects;
    const char* path;
  } reads[] = {
      {"TargetScene=\"current\" ObjectAction=\"add\" AspectsToUpdate=\"textures\"", 1, 0, 1, ""},
      {"TargetScene=\"Current\" ObjectAction=\"Update\" YbxFilePath=\"p\"", 0, 0, 1, "p"},
      {"", 1, 0, 1, ""},
  };
  for (const Read& r : reads) {
    XmlDocument document;
    ASSERT_TRUE(document.parse(std::string("<HoplinkTessorSendToDCC Version=\"1.0\" ") + r.attributes + "/>"));
    SendValues v;
    ASSERT_TRUE(codec.decode(document, v)) << r.attributes;
    EXPECT_EQ(v.targetScene, r.scene) << r.attributes;
    EXPECT_EQ(v.objectAction, r.action) << r.attributes;
    EXPECT_EQ(v.aspects, r.aspects) << r.attributes;
    EXPECT_EQ(v.ybxFilePath, r.path) << r.attributes;
    EXPECT_EQ(v.scenePath, "") << "a missing attribute reads as empty";
  }
}

TEST(HoplinkMessages, WrongOrMissingVersionsAreRefusedWithTheOutputsUntouched) {
  for (const SendCodec& codec : sendCodecs()) {
    SCOPED_TRACE(codec.name);
    const char* versions[] = {"Version=\"1.1\"", "Version=\"1.0 \"", ""};
    for (const char* version : versions) {
      TraceFile trace(codec.traceLevel);
      XmlDocument document;
      ASSERT_TRUE(document.parse(std::string("<") + codec.root + " " + version +
                                 " TargetScene=\"Current\" YbxFilePath=\"x\"/>"));
      SendValues v;
      EXPECT_FALSE(codec.decode(document, v));
      EXPECT_EQ(v.targetScene, -7);
      EXPECT_EQ(v.ybxFilePath, "untouched");
      EXPECT_EQ(v.scenePath, "untouched");
      EXPECT_FALSE(codec.canDecode(document));
      const std::string got =
          std::string(version).empty() ? "" : std::string(version).substr(9, std::string(version).size() - 10);
      EXPECT_TRUE(trace.has("Version error.  Expected 1.0 and got " + got + "\n")) << trace.text();
    }
  }
}

TEST(HoplinkMessages, AnotherMessageIsRefusedAndOnlyTheSendToDCCReadersSaySo) {
  XmlDocument dcc;
  ASSERT_TRUE(dcc.create());
  HoplinkDCCToDCCMessage::encode(dcc, 1, "f", 1, "???");
  for (const SendCodec& codec : sendCodecs()) {
    if (std::string(codec.root) == "HoplinkDCCSend") continue;
    SCOPED_TRACE(codec.name);
    TraceFile trace(codec.traceLevel);
    SendValues v;
    EXPECT_FALSE(codec.decode(dcc, v));
    EXPECT_EQ(v.ybxFilePath, "untouched");
    EXPECT_EQ(trace.has("Error accessing root element.\n"), codec.tracesMissingRoot) << trace.text();
  }
}

TEST(HoplinkMessages, RootChecksAcceptOnlyTheirRootAndVersion) {
  struct Case {
    const char* text;
    bool (*check)(XmlNode&);
    bool expected;
  } cases[] = {
      {"<HoplinkVyraSendToDCC Version=\"1.1\"/>", &HoplinkVyraToDCCMessage::canDecode, true},
      {"<HoplinkVyraSendToDCC Version=\"1.0\"/>", &HoplinkVyraToDCCMessage::canDecode, false},
      {"<HoplinkVyraSend Version=\"1.0\"/>", &HoplinkDCCToVyraMessage::canDecode, true},
      {"<HoplinkVyraSend Version=\"1.1\"/>", &HoplinkDCCToVyraMessage::canDecode, false},
      {"<HoplinkBusyState Version=\"1.0\" State=\"Busy\"/>", &HoplinkBusyStateMessage::canDecode, true},
      {"<HoplinkBusyState Version=\"1.1\" State=\"Busy\"/>", &HoplinkBusyStateMessage::canDecode, false},
      {"<HoplinkDCCSend Version=\"1.0\"/>", &HoplinkBusyStateMessage::canDecode, false},
      {"<HoplinkDCCSend Version=\"1.0\"/>", &HoplinkDCCToDCCMessage::canDecode, true},
      {"<HoplinkDCCSend/>", &HoplinkDCCToDCCMessage::canDecode, false},
  };
  for (const Case& c : cases) {
    XmlDocument document;
    ASSERT_TRUE(document.parse(c.text));
    EXPECT_EQ(c.check(document), c.expected) << c.text;
    EXPECT_EQ(document.name(), "") << "the check closes what it opened";
  }
}

TEST(HoplinkMessages, BusyStateIsBusyOnlyForTheExactText) {
  for (bool busy : {true, false}) {
    XmlDocument document;
    ASSERT_TRUE(document.create());
    EXPECT_TRUE(HoplinkBusyStateMessage::encode(document, busy));
    const std::string text = document.toString(0);
    EXPECT_EQ(rootAttributes(text),
              std::string("<HoplinkBusyState Version=\"1.0\" State=\"") + (busy ? "Busy" : "Ready") + "\"/");
    EXPECT_EQ(hoplinktest::XmllintStatus(text), 0) << text;
  }
  struct Case {
    const char* text;
    bool read;
    bool busy;
    const char* state;
  } cases[] = {
      {"<HoplinkBusyState Version=\"1.0\" State=\"Busy\"/>", true, true, "Busy"},
      {"<HoplinkBusyState Version=\"1.0\" State=\"Ready\"/>", true, false, "Ready"},
      {"<HoplinkBusyState Version=\"1.0\" State=\"\"/>", true, false, ""},
      {"<HoplinkBusyState Version=\"1.0\"/>", true, false, ""},
      {"<HoplinkBusyState Version=\"1.0\" State=\"busy\"/>", true, false, "busy"},
      {"<HoplinkBusyState Version=\"2.0\" State=\"Busy\"/>", false, false, "kept"},
      {"<Other Version=\"1.0\" State=\"Busy\"/>", false, false, "kept"},
  };
  for (const Case& c : cases) {
    XmlDocument document;
    ASSERT_TRUE(document.parse(c.text));
    bool busy = true;
    EXPECT_EQ(HoplinkBusyStateMessage::decode(document, busy), c.read) << c.text;
    EXPECT_EQ(busy, c.busy) << c.text;
    std::string state = "kept";
    EXPECT_EQ(HoplinkBusyStateMessage::readState(document, state), c.read) << c.text;
    EXPECT_EQ(state, c.state) << c.text;
  }
}
