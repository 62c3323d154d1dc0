// A model on a file system mounted read-only (a received disk, a share
// mounted so) is opened read-only: its versions are listed, it is drawn,
// picked and exported; an import or a generation refuses it and says what
// is true, not that a user or a mode stands in the way. The model lies on a
// read-only bind mount in a mount namespace of the program's own.
#include <gtest/gtest.h>

#include <fstream>

#include "CityChainSupport.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

class CityReadOnlyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_CHAIN();
        source = folder.fsPath() / "source";
        fs::create_directories(source);
        CopyModel(chain, source);
        mounted = folder.fsPath() / "mounted";
        fs::create_directories(mounted);
        if (Run("true").status != 0)
            GTEST_SKIP() << "no mount namespace with a read-only bind mount can be made here (unshare -rm)";
    }
    // The shell command with the model's folder mounted read-only at
    // mounted; PROGRAM and MODEL are replaced.
    Outcome Run(std::string command) const
    {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"PROGRAM", PLENVIA_CITY_PROGRAM},
                                         {"MODEL", (mounted / "city.sqlite").string()}})
            for (size_t at = command.find(key); at != std::string::npos; at = command.find(key, at + value.size()))
                command.replace(at, key.size(), value);
        return RunTool({"unshare", "-rm", "sh", "-c",
                        "mount --bind '" + source.string() + "' '" + mounted.string() +
                            "' && mount -o remount,ro,bind '" + mounted.string() + "' && touch '" + mounted.string() +
                            "/probe' 2>/dev/null && exit 90; " + command});
    }

    plenviatest::ScratchFolder folder{"city-read-only"};
    fs::path source, mounted;
};

TEST_F(CityReadOnlyTest, AModelOnAReadOnlyFileSystemIsReadAndRefusesWhatWouldWriteIt)
{
    const std::string readOnly =
        "the model file " + (mounted / "city.sqlite").string() + " lies on a file system that is mounted read-only";
    const Outcome versions = Run("PROGRAM versions MODEL");
    EXPECT_EQ(0, versions.status) << versions.err;
    EXPECT_NE(std::string::npos, versions.out.find("Commit imported data")) << versions.out;
    EXPECT_NE(std::string::npos, versions.err.find("is opened read-only: " + readOnly)) << versions.err;

    const Outcome exported = Run("PROGRAM export MODEL '" + folder.file("out.ybx") + "' --no-materials");
    EXPECT_EQ(0, exported.status) << exported.err;
    EXPECT_GT(fs::file_size(folder.file("out.ybx")), 1000u);

    for (const std::vector<std::string>& writer :
         {std::vector<std::string>{"import", (Chain::Get().data / "city.gpkg").string()},
          std::vector<std::string>{"generate"}}) {
        SCOPED_TRACE(writer[0]);
        std::string command = "PROGRAM " + writer[0] + " MODEL";
        for (size_t i = 1; i < writer.size(); ++i)
            command += " '" + writer[i] + "'";
        const Outcome o = Run(command);
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("plenvia-city: " + readOnly)) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("cannot be written by this user")) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("mode 0")) << o.err;
    }

    if (!HaveDisplay())
        GTEST_SKIP() << "no X display for the view";
    const Outcome shot = Run("PROGRAM snapshot MODEL --out '" + folder.file("view.png") + "' --size 128x96");
    EXPECT_EQ(0, shot.status) << shot.err;
    EXPECT_TRUE(fs::exists(folder.file("view.png")));
    const Outcome pick = Run("PROGRAM pick MODEL 64 48 --size 128x96");
    EXPECT_EQ(0, pick.status) << pick.err;

    // The program opens it into its view, warns once that it is read-only,
    // and nothing but the warning stands in the way.
    const fs::path home = folder.fsPath() / "home", out = folder.fsPath() / "out";
    fs::create_directories(home / "data" / "Plenvia" / "usage-data");
    fs::create_directories(out);
    std::ofstream(home / "data" / "Plenvia" / "usage-data" / "consent") << "no\n";
    std::ofstream(folder.file("open.js"))
        << "var ok = application.openModel(args[1]);\n"
           "var view = application.activeView();\n"
           "if (ok && application.documentCount() == 1 && view != null && view.visible) print(\"OPENED READ-ONLY\");\n"
           "app.Exit();\n";
    const std::string plenvia = (fs::path(PLENVIA_CITY_PROGRAM).parent_path() / "plenvia").string();
    const Outcome program =
        Run("HOME='" + (home / "home").string() + "' XDG_CONFIG_HOME='" + (home / "config").string() +
            "' XDG_DATA_HOME='" + (home / "data").string() + "' timeout 120 '" + plenvia + "' -script '" +
            folder.file("open.js") + "' '" + out.string() + "' MODEL");
    EXPECT_EQ(0, program.status) << program.err;
    std::string log;
    for (fs::recursive_directory_iterator it(home / "data"), end; it != end; ++it)
        if (it->path().filename() == "plenvia.log")
            log = ReadFile(it->path());
    EXPECT_NE(std::string::npos, log.find("JavaScript output: OPENED READ-ONLY")) << log;
    EXPECT_NE(std::string::npos, log.find("is opened read-only: " + readOnly)) << log;
}

} // namespace
