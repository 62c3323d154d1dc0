/*
 * Checks the hub's application directory against a private folder of registration files, looking
 * at the results only through the C functions. Each test builds its HubTestFolders first, then
 * writes or removes files and lists again, so what a listing returns follows from what the folder
 * holds at that moment. The helper directory() turns a listing into a map from name to handle,
 * which the tests use to follow one application across several listings.
 */
#include "CfxHub.h"

#include "HubTestFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

// Asks twice, first without a buffer for the count, then with a vector of that size. A negative
// count is taken as 0, since cast to size_t it would ask for a huge vector. Of two registrations
// with the same name the later handle would remain.
std::map<std::string, CfxHandle> directory() {
  const int count = CfxHub_AppDir_getAllInfos(nullptr, 0);
  std::vector<CfxHandle> infos(static_cast<size_t>(count > 0 ? count : 0));
  EXPECT_EQ(CfxHub_AppDir_getAllInfos(infos.data(), count), count);
  std::map<std::string, CfxHandle> byName;
  for (CfxHandle h : infos) byName[CfxHub_AppInfo_getName(h)] = h;
  return byName;
}

} // namespace

TEST(CfxHubDirectory, ListsEveryRegistrationWithItsFacts) {
  HubTestFolders folders;
  // Five parts are written but four are kept: "2012.7.1.20.5" reads as {2012, 7, 1, 20}.
  folders.writeRegistration("Korvend.cfxcfg", "Korvend", "/bin/true", "2012.7.1.20.5", "x86_64");
  folders.writeRegistration("Lumeris.cfxcfg", "Lumeris", "/nonexistent/lumeris", "3.2", "x86");
  folders.writeRegistration("Tessor.cfxcfg.do_not_use", "Tessor", "/bin/true");
  // The element is never closed. Such a file has to drop out alone, without hiding the valid ones
  // beside it.
  folders.writeText("Broken.cfxcfg", "<CfxHubConfig><Application Name=\"Broken\"");
  folders.writeText(
      "Doctype.cfxcfg",
      "<!DOCTYPE CfxHubConfig [<!ENTITY n \"Evil\">]>"
      "<CfxHubConfig><Application Name=\"&n;\" NumericVersion=\"1\" ExecutablePath=\"/bin/true\"/></CfxHubConfig>");
  folders.writeText("Other.cfxcfg", "<Other><Application Name=\"Other\" ExecutablePath=\"/bin/true\"/></Other>");

  const auto apps = directory();
  ASSERT_EQ(apps.size(), 2u);
  struct Expected {
    const char* name;
    const char* path;
    int architecture;
    std::vector<unsigned> version;
    int installed;
  };
  const Expected expected[] = {
      {"Korvend", "/bin/true", 1, {2012, 7, 1, 20}, 1},
      {"Lumeris", "/nonexistent/lumeris", 0, {3, 2, 0, 0}, 0},
  };
  for (const Expected& e : expected) {
    ASSERT_EQ(apps.count(e.name), 1u) << e.name;
    const CfxHandle info = apps.at(e.name);
    EXPECT_STREQ(CfxHub_AppInfo_getExecutablePath(info), e.path);
    EXPECT_EQ(CfxHub_AppInfo_getArchitecture(info), e.architecture) << e.name;
    // The 99s prove that the call writes all four parts: for "3.2" the missing ones must come back
    // as 0, not stay as they were.
    std::vector<unsigned> version(4, 99);
    ASSERT_EQ(CfxHub_AppInfo_getNumericVersion(info, version.data(), 4), 0);
    EXPECT_EQ(version, e.version) << e.name;
    EXPECT_EQ(CfxHub_AppInfo_isInstalled(info), e.installed) << e.name;
  }
  // A buffer smaller than the count is filled as far as it goes.
  CfxHandle one[1] = {-7};
  // The result is the full count, not the number of handles written, so a caller can see that its
  // buffer was too small.
  EXPECT_EQ(CfxHub_AppDir_getAllInfos(one, 1), 2);
  EXPECT_NE(one[0], -7);

  EXPECT_EQ(CfxHub_AppInfo_getName(-1), nullptr);
  EXPECT_EQ(CfxHub_AppInfo_getArchitecture(123456), -1);
  EXPECT_EQ(CfxHub_AppInfo_isInstalled(-1), 0);
}

TEST(CfxHubDirectory, AnEmptyOrMissingFolderListsNothing) {
  HubTestFolders folders;
  EXPECT_EQ(CfxHub_AppDir_getAllInfos(nullptr, 0), 0);
  std::filesystem::remove_all(folders.registrations());
  EXPECT_EQ(CfxHub_AppDir_getAllInfos(nullptr, 0), 0);
}

TEST(CfxHubDirectory, AChangedFileGetsANewHandleAndTheOldStaysReadable) {
  HubTestFolders folders;
  folders.writeRegistration("Kinevo.cfxcfg", "Kinevo", "/bin/true", "1.0.0.0");
  const CfxHandle before = directory().at("Kinevo");
  EXPECT_EQ(directory().at("Kinevo"), before) << "an unchanged file keeps its handle";
  folders.writeRegistration("Kinevo.cfxcfg", "Kinevo", "/bin/false", "2.0.0.0");
  const CfxHandle after = directory().at("Kinevo");
  EXPECT_NE(after, before);
  // The old handle still answers with the old path, because its record is kept beside the new one.
  EXPECT_STREQ(CfxHub_AppInfo_getExecutablePath(before), "/bin/true");
  EXPECT_STREQ(CfxHub_AppInfo_getExecutablePath(after), "/bin/false");
}

TEST(CfxHubDirectory, TheLocalApplicationIsFoundByExecutableThenByClientName) {
  HubTestFolders folders;
  // Not registered at all.
  CfxHandle hub = CfxHub_Init_initialize("Orlith");
  ASSERT_GT(hub, 0);
  EXPECT_STREQ(CfxHub_AppProcess_getLocalAppName(), "");
  EXPECT_EQ(CfxHub_AppProcess_getLocalAppInfo(), -1);

  // Registered under the client name.
  folders.writeRegistration("Orlith.cfxcfg", "Orlith", "/bin/true");
  // The file was written after initialize, so the lookup can't have been settled when the hub was
  // initialised.
  EXPECT_STREQ(CfxHub_AppProcess_getLocalAppName(), "Orlith");

  // The registration of the running program wins over the client name.
  folders.writeRegistration("Tests.cfxcfg", "ConfluxTests", HubTestFolders::testProgram());
  EXPECT_STREQ(CfxHub_AppProcess_getLocalAppName(), "ConfluxTests");
  const CfxHandle info = CfxHub_AppProcess_getLocalAppInfo();
  EXPECT_STREQ(CfxHub_AppInfo_getName(info), "ConfluxTests");
  EXPECT_EQ(CfxHub_Init_finalize(hub), 1);
  EXPECT_EQ(CfxHub_Init_finalize(hub), 0) << "finalize once per initialize";
}
