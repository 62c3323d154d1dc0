// plenvia-city on a model as it is received from someone else: whatever
// its folder carries, importing into it and listing its versions runs
// nothing of it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "CityChainSupport.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

const char* const kHooks[] = {"pre-commit", "prepare-commit-msg", "commit-msg", "post-commit",
                              "post-checkout", "post-merge", "pre-merge-commit", "reference-transaction",
                              "post-index-change", "pre-auto-gc", "post-rewrite", "fsmonitor-watchman"};

const std::string kPoints = "{\"type\":\"FeatureCollection\","
                            "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32632\"}},"
                            "\"features\":["
                            "{\"type\":\"Feature\",\"properties\":{\"name\":\"a\"},"
                            "\"geometry\":{\"type\":\"Point\",\"coordinates\":[500100,5500100]}}]}";

class CityReceivedModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = folder.fsPath() / "city.sqlite";
        markers = folder.fsPath() / "markers";
        git = folder.fsPath() / "city.files" / "git";
        fs::create_directories(markers);
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
        ASSERT_TRUE(fs::is_directory(git / ".git"));
    }

    std::string Touch(const std::string& name) const { return "touch '" + (markers / name).string() + "'"; }

    // What the sender left in the model's repository: a hook of each kind,
    // an fsmonitor, drivers that attributes select, a signing program.
    void PlantTraps()
    {
        for (const char* hook : kHooks) {
            const fs::path file = git / ".git" / "hooks" / hook;
            std::ofstream(file) << "#!/bin/sh\n" << Touch(std::string("hook-") + hook) << "\ncat >/dev/null\n";
            ::chmod(file.c_str(), 0755);
        }
        fs::create_directories(git / ".git" / "info");
        std::ofstream(git / ".git" / "info" / "attributes") << "* filter=trap diff=trap merge=trap\n";
        std::ofstream(git / ".git" / "config", std::ios::app)
            << "[core]\n\tfsmonitor = \"" << Touch("fsmonitor") << "; false\"\n"
            << "[filter \"trap\"]\n\tclean = \"" << Touch("filter-clean") << "; cat\"\n"
            << "\tsmudge = \"" << Touch("filter-smudge") << "; cat\"\n"
            << "[diff \"trap\"]\n\ttextconv = \"" << Touch("textconv") << "; cat\"\n"
            << "[merge \"trap\"]\n\tdriver = \"" << Touch("merge-driver") << "; false\"\n"
            << "[gpg]\n\tprogram = \"" << Touch("gpg") << "\"\n"
            << "[log]\n\tshowSignature = true\n";
    }

    std::vector<std::string> Markers() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(markers))
            names.push_back(e.path().filename().string());
        return names;
    }

    // The subjects of the versions, as git gives them to anyone who looks
    // (with the traps off).
    std::string Subjects() const
    {
        return RunTool({"git", "-C", git.string(), "-c", "core.hooksPath=/dev/null", "-c", "core.fsmonitor=false",
                        "-c", "log.showSignature=false", "log", "--format=%s"})
            .out;
    }

    plenviatest::ScratchFolder folder{"city-received"};
    fs::path model, markers, git;
};

} // namespace

TEST_F(CityReceivedModelTest, ImportingIntoAModelWhoseRepositoryCarriesHooksAndProgramsRunsNoneOfThem)
{
    PlantTraps();
    std::ofstream(folder.file("trees.geojson")) << kPoints;
    const Outcome import = City({"import", model.string(), folder.file("trees.geojson")});
    EXPECT_EQ(0, import.status) << import.err;
    EXPECT_NE(std::string::npos, Subjects().find("Commit imported data.")) << Subjects();
    const Outcome versions = City({"versions", model.string()});
    EXPECT_EQ(0, versions.status) << versions.err;
    EXPECT_NE(std::string::npos, versions.out.find("Commit imported data")) << versions.out;
    EXPECT_EQ(std::vector<std::string>{}, Markers());
}
