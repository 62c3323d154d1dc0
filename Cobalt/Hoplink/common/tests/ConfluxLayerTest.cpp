#include "Hoplink/common/AppInfo.h"
#include "Hoplink/common/AppLink.h"
#include "Hoplink/common/ConfluxHub.h"
#include "Hoplink/common/LinkEnums.h"
#include "Hoplink/common/TraceScope.h"
#include "Hoplink/common/XmlField.h"
#include "Hoplink/common/XmlNode.h"
#include "Hoplink/common/tests/HoplinkTestSupport.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Conflux;

TEST(ConfluxLayer, EnumerationsFromAndToText) {
  struct Case {
    const char* text;
    TargetScene scene;
    ObjectAction action;
    AspectsToUpdate aspects;
  };
  const Case cases[] = {
      {"New", TargetScene_New, ObjectAction_Update, AspectsToUpdate_Meshes},
      {"Current", TargetScene_Current, ObjectAction_Update, AspectsToUpdate_Meshes},
      {"current", TargetScene_New, ObjectAction_Update, AspectsToUpdate_Meshes},
      {"Add", TargetScene_New, ObjectAction_Add, AspectsToUpdate_Meshes},
      {"Update", TargetScene_New, ObjectAction_Update, AspectsToUpdate_Meshes},
      {"Textures", TargetScene_New, ObjectAction_Update, AspectsToUpdate_Textures},
      {"MeshesAndTextures", TargetScene_New, ObjectAction_Update, AspectsToUpdate_MeshesAndTextures},
      {"", TargetScene_New, ObjectAction_Update, AspectsToUpdate_Meshes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(targetSceneFromText(c.text), c.scene) << c.text;
    EXPECT_EQ(objectActionFromText(c.text), c.action) << c.text;
    EXPECT_EQ(aspectsToUpdateFromText(c.text), c.aspects) << c.text;
  }
  EXPECT_EQ(toText(TargetScene_Current), "Current");
  EXPECT_EQ(toText(static_cast<TargetScene>(7)), "New");
  EXPECT_EQ(toText(ObjectAction_Update), "Update");
  EXPECT_EQ(toText(static_cast<ObjectAction>(3)), "Add");
  EXPECT_EQ(toText(AspectsToUpdate_Textures), "Textures");
  EXPECT_EQ(toText(AspectsToUpdate_MeshesAndTextures), "MeshesAndTextures");
  EXPECT_EQ(toText(static_cast<AspectsToUpdate>(9)), "Meshes");
  EXPECT_EQ(AppNames::Korvend() + AppNames::Lumeris() + AppNames::Kinevo() + AppNames::Tessor() + AppNames::Orlith(),
            "KorvendLumerisKinevoTessorOrlith");
}

TEST(ConfluxLayer, FieldsRoundTripAndAbsentFieldsReadAsDefaults) {
  XmlDocument doc;
  ASSERT_TRUE(doc.create());
  ASSERT_TRUE(XmlField::writeChild(doc, "Send"));
  XmlElementScope send(doc, "Send");
  ASSERT_TRUE(send.isOpen());
  EXPECT_TRUE(XmlField::writeFixed(doc, "Version", "1.0"));
  EXPECT_TRUE(XmlField::write(doc, "File", std::string("a.ybx")));
  EXPECT_TRUE(XmlField::write(doc, "Scale", 0.25));
  EXPECT_TRUE(XmlField::write(doc, "Scene", TargetScene_Current));
  EXPECT_TRUE(XmlField::write(doc, "Action", ObjectAction_Add));
  EXPECT_TRUE(XmlField::write(doc, "Aspects", AspectsToUpdate_Textures));
  EXPECT_TRUE(XmlField::writeElementText(doc, "body"));
  EXPECT_TRUE(XmlField::writeChild(doc, "Item"));

  XmlDocument back;
  ASSERT_TRUE(back.parse(doc.toString(0)));
  XmlElementScope root(back, "Send");
  ASSERT_TRUE(root.isOpen());
  std::string text;
  double number = -1;
  TargetScene scene = TargetScene_New;
  ObjectAction action = ObjectAction_Update;
  AspectsToUpdate aspects = AspectsToUpdate_Meshes;
  EXPECT_TRUE(XmlField::readFixed(back, "Version", "1.0"));
  EXPECT_FALSE(XmlField::readFixed(back, "Version", "1.1"));
  EXPECT_TRUE(XmlField::read(back, "File", text));
  EXPECT_EQ(text, "a.ybx");
  EXPECT_TRUE(XmlField::read(back, "Scale", number));
  EXPECT_EQ(number, 0.25);
  EXPECT_TRUE(XmlField::read(back, "Scene", scene));
  EXPECT_EQ(scene, TargetScene_Current);
  EXPECT_TRUE(XmlField::read(back, "Action", action));
  EXPECT_EQ(action, ObjectAction_Add);
  EXPECT_TRUE(XmlField::read(back, "Aspects", aspects));
  EXPECT_EQ(aspects, AspectsToUpdate_Textures);
  XmlField::readElementText(back, text);
  EXPECT_EQ(text, "body");
  EXPECT_TRUE(XmlField::readChild(back, "Item"));
  EXPECT_FALSE(XmlField::readChild(back, "Other"));

  // Absent: found is false and every value is set to its default.
  EXPECT_FALSE(XmlField::read(back, "NoText", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(XmlField::read(back, "NoNumber", number));
  EXPECT_EQ(number, 0);
  scene = TargetScene_Current;
  EXPECT_FALSE(XmlField::read(back, "NoScene", scene));
  EXPECT_EQ(scene, TargetScene_New);
  action = ObjectAction_Add;
  EXPECT_FALSE(XmlField::read(back, "NoAction", action));
  EXPECT_EQ(action, ObjectAction_Update);
  aspects = AspectsToUpdate_Textures;
  EXPECT_FALSE(XmlField::read(back, "NoAspects", aspects));
  EXPECT_EQ(aspects, AspectsToUpdate_Meshes);
  bool found = true;
  EXPECT_EQ(back.stringAttribute("Nothing", &found), "");
  EXPECT_FALSE(found);
}

TEST(ConfluxLayer, ElementScopesReturnToTheParentAndAFailedOneMovesNothing) {
  XmlDocument doc;
  ASSERT_TRUE(doc.parse("<Send><Item/><Item><Deep/></Item></Send>"));
  XmlElementScope root(doc, "Send");
  ASSERT_TRUE(root.isOpen());
  {
    XmlElementScope missing(doc, "Missing");
    EXPECT_FALSE(missing.isOpen());
  }
  EXPECT_EQ(doc.name(), "Send") << "a scope that failed to enter closes nothing";
  try {
    XmlElementScope second(doc, "Item", 1);
    ASSERT_TRUE(second.isOpen());
    XmlElementScope deep(doc, "", 0);
    EXPECT_EQ(doc.name(), "Deep");
    throw std::runtime_error("unwind");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(doc.name(), "Send") << "the scopes closed while the stack unwound";
  EXPECT_EQ(doc.count("Item"), 2);
  EXPECT_EQ(doc.count(), 2);
}

TEST(ConfluxLayer, DocumentsThatFailGiveEmptyResults) {
  XmlDocument doc;
  EXPECT_FALSE(doc.isValid());
  EXPECT_EQ(doc.toString(), "");
  ASSERT_TRUE(doc.create());
  EXPECT_EQ(doc.toString(), "") << "a document with no element serialises to nothing";
  EXPECT_FALSE(doc.parse("<!DOCTYPE a><a/>"));
  EXPECT_FALSE(doc.parse("<a>"));
  EXPECT_EQ(doc.name(), "");
  EXPECT_EQ(doc.text(), "");
  EXPECT_EQ(doc.count(), 0);
  ASSERT_TRUE(doc.parse("<a/>"));
  EXPECT_NE(doc.toString(1).find("<a/>"), std::string::npos);
}

namespace {

using hoplinktest::TraceFile;

int g_composed = 0;
int composed() { return ++g_composed; }

void tracedFunction() {
  CONFLUX_TRACE_SCOPE(TraceLevels::dcc(), "Conflux::Test::tracedFunction");
  CONFLUX_TRACE_PRINT(TraceLevels::dcc(), "value " << composed());
}

} // namespace

TEST(ConfluxLayer, TraceScopesAndPrintsFollowTheLevel) {
  {
    TraceFile trace("CfxHoplinkDCC");
    g_composed = 0;
    tracedFunction();
    const std::string out = trace.text();
    EXPECT_NE(out.find("> Conflux::Test::tracedFunction"), std::string::npos) << out;
    EXPECT_NE(out.find(": value 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("< Conflux::Test::tracedFunction"), std::string::npos) << out;
  }
  {
    TraceFile trace("CfxHoplinkVyra");
    g_composed = 0;
    tracedFunction();
    EXPECT_EQ(trace.text(), "");
    EXPECT_EQ(g_composed, 0) << "nothing is composed while the level is off";
  }
  const CfxTraceLevel levels[] = {TraceLevels::interAppHandler(),
                                  TraceLevels::interAppHandlerMessages(),
                                  TraceLevels::dcc(),
                                  TraceLevels::vyra(),
                                  TraceLevels::kinevo(),
                                  TraceLevels::tessor()};
  for (CfxTraceLevel l : levels) EXPECT_NE(l, nullptr);
  EXPECT_EQ(TraceLevels::vyra(), CfxTrace_registerLevel("CfxHoplinkVyra", "x.cpp"));
}

namespace {
void noteA(void*) {}
void noteB(void*) {}
void onMessage(void*, CfxHandle, const char*, int) {}
void onEvent(void*, CfxHandle, int) {}
} // namespace

TEST(ConfluxLayer, NotificationRegistrationReplacesAndClears) {
  {
    NotificationRegistration registration;
    EXPECT_TRUE(registration.set(nullptr, &noteA));
    EXPECT_TRUE(registration.set(nullptr, &noteB));
    EXPECT_TRUE(registration.isRegistered());
  }
  EXPECT_FALSE(Dispatcher::clearNotificationCallback()) << "the registration cleared itself";
}

TEST(ConfluxLayer, ManagedLinksRemoveTheirCallbacksAndStopUnmanagedOnesDoNothing) {
  plenviatest::ScratchFolder folder("conflux-layer-hub");
  setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  std::filesystem::create_directories(folder.path() + "/Velmora/Conflux");
  const std::string file = folder.path() + "/Velmora/Conflux/Sleeper.cfxcfg";
  std::ofstream(file)
      << "<CfxHubConfig SchemaVersion=\"1.0\"><Application Name=\"Sleeper\" StringVersion=\"s\" "
         "NumericVersion=\"1.2.3.4\" ExecutablePath=\"/bin/sleep\" Architecture=\"x86_64\"/></CfxHubConfig>";
  ::chmod(file.c_str(), 0644);
  {
    HubConnection hub("LayerTests");
    const auto infos = AppDir::getAllInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].name(), "Sleeper");
    EXPECT_EQ((infos[0].numericVersion()), (std::array<unsigned, 4>{1, 2, 3, 4}));
    EXPECT_FALSE(AppProcess::hasLocalAppInfo());

    AppLink started = AppProcess::start(infos[0], {"2"});
    ASSERT_GT(started.handle(), 0);
    EXPECT_FALSE(started.isManaged());
    EXPECT_EQ(started.remoteAppName(), "Sleeper");
    EXPECT_EQ(AppLink::getExistingAppLinks(infos[0]).size(), 1u);
    {
      AppLink managed(started.handle(), true);
      EXPECT_EQ(managed.addMessageCallback(nullptr, &onMessage), 1);
      EXPECT_EQ(managed.addEventCallback(nullptr, &onEvent), 1);
      EXPECT_EQ(managed.messageCallbacks().size(), 1u);
      AppLink copy(managed);
      EXPECT_FALSE(copy.isManaged());
      EXPECT_TRUE(copy.messageCallbacks().empty());
    } // the copy leaves everything; the managed link removes and stops
    EXPECT_EQ(CfxHub_AppLink_addMessageCallback(started.handle(), nullptr, &onMessage), 1) << "removed on release";
    EXPECT_EQ(started.state(), 3);
    EXPECT_FALSE(started.isValid());

    AppLink none;
    EXPECT_EQ(none.remoteAppName(), "");
    EXPECT_EQ(none.state(), 3);
  }
  unsetenv("XDG_DATA_HOME");
}
