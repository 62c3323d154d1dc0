/*
 * Exercises both messages of the particle-system peer and the name tables beneath them. The
 * round-trip tests encode into one document, check its text, then parse that text into a second
 * document and decode it, so encoder and decoder meet only through the XML. The other message
 * tests decode handwritten XML to pin down what happens with missing, misspelled or wrongly
 * versioned input. The two structs below hold the decoder outputs, preset to marker values that
 * show whether a decode wrote to them.
 */
#include "Hoplink/common/XmlNode.h"
#include "Hoplink/vyra/HoplinkDCCToVyraMessage.h"
#include "Hoplink/vyra/HoplinkVyraToDCCMessage.h"

#include "Hoplink/common/tests/HoplinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Conflux;
using hoplinktest::TraceFile;

namespace {

// Outputs of one decode of the DCC-to-Vyra message. The presets -7, "untouched" and "kept" differ
// from every value the tests expect a message to deliver, so a preset still there afterwards means
// the decoder left that output alone.
struct DccToVyra {
  int targetScene = -7;
  std::string path = "untouched";
  std::vector<std::string> objects{"kept"};
  int action = -7;
  std::string camera = "untouched", pattern = "untouched", cacheDir = "untouched", scenePath = "untouched";

  bool decode(XmlNode& document) {
    return HoplinkDCCToVyraMessage::decode(document, targetScene, path, objects, action, camera, pattern, cacheDir,
                                           scenePath);
  }
};

// Outputs of one decode of the reply message. Both lists start empty, because entries already
// present would count as caches and could turn a false result into true.
struct VyraToDcc {
  std::vector<ParticleCache> particles;
  std::vector<GeometryCache> geometries;
  int targetScene = -7;
  std::string path = "untouched";
  int action = -7;
  int upVector = -7;
  std::string scenePath = "untouched";

  bool decode(XmlNode& document) {
    return HoplinkVyraToDCCMessage::decode(document, particles, geometries, targetScene, path, action, upVector,
                                           scenePath);
  }
};

// Builds a cache whose numbers are hard to carry through text: 1/3 has no finite decimal form,
// 2.5e-300 and 1e300 need exponents, -0.0 needs its sign, and denorm_min is the smallest positive
// double. With base 1.5 the translation is 1.5, 1.6, -1.5.
ParticleCache particle(const char* name, int shape, double base) {
  ParticleCache p;
  p.name = name;
  p.shape = shape;
  p.path = std::string("/caches/") + name + ".prt";
  p.translation = {{base, base + 0.1, -base}};
  p.rotation = {{1.0 / 3.0, 2.5e-300, -0.0}};
  p.scale = {{1e300, std::numeric_limits<double>::denorm_min(), 123456789.123456789}};
  return p;
}

} // namespace

TEST(HoplinkVyraMessages, DccToVyraRoundTripsItsListAndFields) {
  // Covers an empty list, a single name, and names with "&" and "<", which must be escaped for the
  // text to stay well-formed and come back unchanged.
  const std::vector<std::vector<std::string>> lists = {{}, {"a"}, {"Tower & Co", "<b>", "c"}};
  for (const auto& names : lists) {
    XmlDocument document;
    ASSERT_TRUE(document.create());
    HoplinkDCCToVyraMessage::encode(document, 0, "/m/x.ybx", names, 1, "Cam1", "cache_%d", "/cache", "/scene.dcc");
    const std::string text = document.toString(0);
    EXPECT_EQ(hoplinktest::XmllintStatus(text), 0) << text;
    // Compares the start tag as literal text, so attribute order and spelling count too. The codes
    // passed in appear as names: scene 0 as "Current", action 1 as "Add".
    EXPECT_NE(text.find("<HoplinkVyraSend Version=\"1.0\" TargetScene=\"Current\" YbxFilePath=\"/m/x.ybx\" "
                        "ObjectAction=\"Add\" Camera=\"Cam1\" CacheFileNamePattern=\"cache_%d\" CacheDir=\"/cache\" "
                        "DCCSenePath=\"/scene.dcc\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ObjectsToFullyUpdate"), std::string::npos) << "written for an empty list too";

    XmlDocument back;
    ASSERT_TRUE(back.parse(text));
    DccToVyra v;
    ASSERT_TRUE(v.decode(back));
    EXPECT_EQ(v.targetScene, 0);
    EXPECT_EQ(v.path, "/m/x.ybx");
    // For the empty list this also shows that a list element without children clears the preset
    // "kept".
    EXPECT_EQ(v.objects, names);
    EXPECT_EQ(v.action, 1);
    EXPECT_EQ(v.camera, "Cam1");
    EXPECT_EQ(v.pattern, "cache_%d");
    EXPECT_EQ(v.cacheDir, "/cache");
    EXPECT_EQ(v.scenePath, "/scene.dcc");
    // An empty name shows that decode has moved the cursor off the root element again.
    EXPECT_EQ(back.name(), "");
  }
}

TEST(HoplinkVyraMessages, DccToVyraReadsListsByTheirChildrenAndDefaultsMissingFields) {
  struct Case {
    const char* text;
    std::vector<std::string> objects;
    // The expected codes. Missing attributes give scene 1 and action 0, and the lower-case "new"
    // and "add" give the same. Since "Add" stands for 1 in the round trip, a match that ignored
    // case would show up here as action 1.
    int scene, action;
  } cases[] = {
      // No list element: the caller's list stays.
      {"<HoplinkVyraSend Version=\"1.0\"/>", {"kept"}, 1, 0},
      {"<HoplinkVyraSend Version=\"1.0\" TargetScene=\"new\" ObjectAction=\"add\"/>", {"kept"}, 1, 0},
      // Every child counts, whatever its name; a child without text is empty.
      {"<HoplinkVyraSend Version=\"1.0\"><ObjectsToFullyUpdate><Name>a</Name><Other>b</Other><Name/>"
       "</ObjectsToFullyUpdate></HoplinkVyraSend>",
       {"a", "b", ""},
       1,
       0},
      {"<HoplinkVyraSend Version=\"1.0\"><ObjectsToFullyUpdate/></HoplinkVyraSend>", {}, 1, 0},
  };
  for (const Case& c : cases) {
    XmlDocument document;
    ASSERT_TRUE(document.parse(c.text));
    DccToVyra v;
    v.objects = {"kept"};
    ASSERT_TRUE(v.decode(document)) << c.text;
    EXPECT_EQ(v.objects, c.objects) << c.text;
    EXPECT_EQ(v.targetScene, c.scene) << c.text;
    EXPECT_EQ(v.action, c.action) << c.text;
    // Unlike a missing list, a missing string attribute does overwrite its output: "untouched"
    // becomes empty.
    EXPECT_EQ(v.camera, "") << c.text;
  }
  // A longer list shrinks to the message's.
  XmlDocument document;
  ASSERT_TRUE(
      document.parse("<HoplinkVyraSend Version=\"1.0\"><ObjectsToFullyUpdate><Name>z</Name>"
                     "</ObjectsToFullyUpdate></HoplinkVyraSend>"));
  DccToVyra v;
  // Three entries against one in the message: the decoder has to drop the surplus as well as
  // overwrite the first.
  v.objects = {"1", "2", "3"};
  ASSERT_TRUE(v.decode(document));
  EXPECT_EQ(v.objects, std::vector<std::string>{"z"});
}

TEST(HoplinkVyraMessages, VersionsAreExactPerMessage) {
  {
    TraceFile trace("CfxHoplinkVyra");
    XmlDocument document;
    // The document holds a cache on purpose, so the false result below can't come from the rule
    // that a message needs at least one.
    ASSERT_TRUE(
        document.parse("<HoplinkVyraSendToDCC Version=\"1.0\"><GeometryCaches><Cache Name=\"g\"/>"
                       "</GeometryCaches></HoplinkVyraSendToDCC>"));
    VyraToDcc v;
    EXPECT_FALSE(v.decode(document));
    EXPECT_TRUE(v.geometries.empty());
    EXPECT_EQ(v.path, "untouched");
    EXPECT_TRUE(trace.has("Version error.  Expected 1.1 and got 1.0\n")) << trace.text();
  }
  {
    TraceFile trace("CfxHoplinkVyra");
    XmlDocument document;
    // Version 1.1 is right for the reply message but not for this one; each decoder accepts just
    // its own. The outputs keep their presets, so the version is checked before anything is
    // stored.
    ASSERT_TRUE(document.parse("<HoplinkVyraSend Version=\"1.1\" YbxFilePath=\"p\"/>"));
    DccToVyra v;
    EXPECT_FALSE(v.decode(document));
    EXPECT_EQ(v.path, "untouched");
    EXPECT_EQ(v.objects, std::vector<std::string>{"kept"});
    EXPECT_TRUE(trace.has("Version error.  Expected 1.0 and got 1.1\n")) << trace.text();
  }
  {
    TraceFile trace("CfxHoplinkVyra");
    XmlDocument document;
    ASSERT_TRUE(document.parse("<HoplinkDCCSend Version=\"1.0\"/>"));
    // The order matters: the silent reader runs first and the trace is checked before the second
    // reader writes the very line that must be absent here.
    DccToVyra d;
    EXPECT_FALSE(d.decode(document));
    EXPECT_FALSE(trace.has("Error accessing root element.")) << "the DCC-to-Vyra reader is silent";
    VyraToDcc v;
    EXPECT_FALSE(v.decode(document));
    EXPECT_TRUE(trace.has("Error accessing root element.\n")) << trace.text();
  }
}

TEST(HoplinkVyraMessages, VyraToDccRoundTripsCachesWithExactDoubles) {
  const std::vector<ParticleCache> particles = {particle("smoke", 5, 1.5), particle("rain", 9, -1e-9)};
  const std::vector<GeometryCache> geometries = {{"hull", "/g/hull.abc"}};
  XmlDocument document;
  ASSERT_TRUE(document.create());
  HoplinkVyraToDCCMessage::encode(document, particles, geometries, 1, "/m/y.ybx", 0, 1, "/orlith/scene");
  const std::string text = document.toString(0);
  EXPECT_EQ(hoplinktest::XmllintStatus(text), 0) << text;
  EXPECT_NE(text.find("Shape=\"Box\""), std::string::npos) << text;
  EXPECT_NE(text.find("UpVector=\"z\""), std::string::npos) << text;

  XmlDocument back;
  ASSERT_TRUE(back.parse(text));
  // The same document is decoded right afterwards, so canDecode must leave it in a state from
  // which the whole message can still be read.
  EXPECT_TRUE(HoplinkVyraToDCCMessage::canDecode(back));
  VyraToDcc v;
  v.particles.resize(5); // longer lists shrink, shorter ones grow
  ASSERT_TRUE(v.decode(back));
  // Asserted rather than expected, because the loop indexes both entries and must not run on a
  // shorter list.
  ASSERT_EQ(v.particles.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(v.particles[i].name, particles[i].name);
    EXPECT_EQ(v.particles[i].shape, particles[i].shape);
    EXPECT_EQ(v.particles[i].path, particles[i].path);
    for (size_t k = 0; k < 3; ++k) {
      // Plain equality without a tolerance: the text has to carry enough digits to restore each
      // double bit for bit.
      EXPECT_EQ(v.particles[i].translation[k], particles[i].translation[k]);
      EXPECT_EQ(v.particles[i].rotation[k], particles[i].rotation[k]);
      // -0.0 == 0.0 holds, so the comparison above would miss a lost sign; signbit tells the two
      // apart.
      EXPECT_EQ(std::signbit(v.particles[i].rotation[k]), std::signbit(particles[i].rotation[k])) << "-0 stays -0";
      EXPECT_EQ(v.particles[i].scale[k], particles[i].scale[k]);
    }
  }
  ASSERT_EQ(v.geometries.size(), 1u);
  EXPECT_EQ(v.geometries[0].name, "hull");
  EXPECT_EQ(v.geometries[0].path, "/g/hull.abc");
  EXPECT_EQ(v.targetScene, 1);
  EXPECT_EQ(v.path, "/m/y.ybx");
  EXPECT_EQ(v.action, 0);
  EXPECT_EQ(v.upVector, 1);
  EXPECT_EQ(v.scenePath, "/orlith/scene");
}

TEST(HoplinkVyraMessages, NoCacheObjectsStillWritesTheWholeMessage) {
  TraceFile trace("CfxHoplinkVyra");
  XmlDocument document;
  ASSERT_TRUE(document.create());
  HoplinkVyraToDCCMessage::encode(document, {}, {}, 0, "/f.ybx", 1, 0, "/s");
  // Looked up before decode runs, so the line can only come from encode.
  EXPECT_TRUE(trace.has("No cache objects.\n")) << trace.text();
  const std::string text = document.toString(0);
  EXPECT_EQ(hoplinktest::XmllintStatus(text), 0) << text;
  EXPECT_NE(text.find("<ParticleCaches/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<GeometryCaches/>"), std::string::npos) << text;

  XmlDocument back;
  ASSERT_TRUE(back.parse(text));
  VyraToDcc v;
  // False here doesn't mean untouched outputs, as it does after a version error: the five fields
  // below were read before the missing caches decided the result.
  EXPECT_FALSE(v.decode(back));
  EXPECT_EQ(v.targetScene, 0);
  EXPECT_EQ(v.path, "/f.ybx");
  EXPECT_EQ(v.action, 1);
  EXPECT_EQ(v.upVector, 0);
  EXPECT_EQ(v.scenePath, "/s");
}

TEST(HoplinkVyraMessages, MissingListsKeepTheCallersEntries) {
  XmlDocument document;
  ASSERT_TRUE(document.parse("<HoplinkVyraSendToDCC Version=\"1.1\"/>"));
  VyraToDcc filled;
  filled.geometries = {{"old", "/old"}};
  // True although the message brings no cache: the kept entry "old" counts, so the result depends
  // on the lists as they stand after reading. The same document gives false for the empty lists
  // below.
  EXPECT_TRUE(filled.decode(document));
  ASSERT_EQ(filled.geometries.size(), 1u);
  EXPECT_EQ(filled.geometries[0].name, "old");
  VyraToDcc empty;
  EXPECT_FALSE(empty.decode(document));
}

TEST(HoplinkVyraMessages, PartialCachesReadMissingValuesAsZeroAndPoint) {
  TraceFile trace("CfxHoplinkVyra");
  XmlDocument document;
  ASSERT_TRUE(document.parse(
      "<HoplinkVyraSendToDCC Version=\"1.1\" UpVector=\"Z\"><ParticleCaches>"
      "<Cache Name=\"a\" Shape=\"Box\"><LocalTransform Tx=\"1\" Ty=\"2\" Tz=\"3\" Rx=\"4\" Ry=\"5\" Rz=\"6\" "
      "Sy=\"8\" Sz=\"9\"/></Cache>"
      "<Cache Name=\"b\"/>"
      "<Odd Name=\"c\" Shape=\"Cone\"/>"
      "</ParticleCaches></HoplinkVyraSendToDCC>"));
  VyraToDcc v;
  ASSERT_TRUE(v.decode(document));
  // The element "Odd" counts as a cache too; children are taken by position, not by name.
  ASSERT_EQ(v.particles.size(), 3u);
  EXPECT_EQ(v.particles[0].shape, ShapeType_Box);
  EXPECT_EQ(v.particles[0].translation, (std::array<double, 3>{{1, 2, 3}}));
  EXPECT_EQ(v.particles[0].scale, (std::array<double, 3>{{0, 8, 9}})) << "a missing Sx reads 0, not 1";
  EXPECT_EQ(v.particles[1].shape, ShapeType_Point);
  EXPECT_EQ(v.particles[1].scale, (std::array<double, 3>{{0, 0, 0}}));
  EXPECT_EQ(v.particles[1].path, "");
  EXPECT_EQ(v.particles[2].name, "c");
  EXPECT_EQ(v.particles[2].shape, ShapeType_Cone);
  // The table holds "z", so the upper-case "Z" in the message is unknown and falls back to y.
  EXPECT_EQ(v.upVector, UpVectorType_Y);
  EXPECT_TRUE(trace.has("Unknown up vector name: Z\n")) << trace.text();
  // Cache "b" has no Shape, which is looked up as the empty name; hence nothing follows the colon.
  EXPECT_TRUE(trace.has("Unknown shape name: \n")) << trace.text();
}

TEST(HoplinkVyraMessages, NameTablesMapExactlyAndFallBackToTheFirstEntry) {
  TraceFile trace("CfxHoplinkVyra");
  // The names are spelled out again so that a changed or reordered table fails here, for instance
  // if 5 no longer meant "Box".
  const char* shapes[] = {"Point", "Segment",  "Disc",    "Rectangle", "Sphere",
                          "Box",   "Cylinder", "Capsule", "Cone",      "Blob"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_STREQ(shapeTypeToName(i), shapes[i]);
    EXPECT_EQ(shapeTypeFromName(shapes[i]), i);
  }
  EXPECT_STREQ(shapeTypeToName(12), "Point");
  EXPECT_TRUE(trace.has("Unknown shape type: 12\n"));
  EXPECT_EQ(shapeTypeFromName("box"), ShapeType_Point);
  EXPECT_STREQ(upVectorTypeToName(0), "y");
  EXPECT_STREQ(upVectorTypeToName(1), "z");
  EXPECT_STREQ(upVectorTypeToName(3), "y");
  EXPECT_TRUE(trace.has("Unknown up vector type: 3\n"));
  EXPECT_EQ(upVectorTypeFromName("z"), UpVectorType_Z);
  EXPECT_EQ(upVectorTypeFromName(""), UpVectorType_Y);

  XmlDocument document;
  ASSERT_TRUE(document.parse("<E A=\"Cone\" U=\"z\"/>"));
  // Puts the cursor on E, the element that the attribute functions below read and write.
  XmlElementScope root(document, "E");
  // -1 is no valid code in either table, so a correct result must have been stored by the call.
  int shape = -1, up = -1;
  EXPECT_TRUE(readShapeAttribute(document, "A", shape));
  EXPECT_EQ(shape, ShapeType_Cone);
  // shape still holds Cone from the read before, so Point afterwards proves that a miss overwrites
  // it.
  EXPECT_FALSE(readShapeAttribute(document, "Missing", shape));
  EXPECT_EQ(shape, ShapeType_Point);
  EXPECT_TRUE(readUpVectorAttribute(document, "U", up));
  EXPECT_EQ(up, UpVectorType_Z);
  EXPECT_TRUE(writeShapeAttribute(document, "W", 6));
  EXPECT_TRUE(writeUpVectorAttribute(document, "V", 1));
  EXPECT_EQ(document.stringAttribute("W"), "Cylinder");
  EXPECT_EQ(document.stringAttribute("V"), "z");
}
