/*
 * Checks the start and release of the host services and the file search against real files. The
 * search tests build scratch folders, point PATH and the working folder at them through
 * SearchPlaces, and compare status and path. PATH and the working folder belong to the whole
 * process, so these tests must not run side by side in threads of one process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "HostServices.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zyl::dwg;

namespace {

// PATH and the working folder for the length of one test.
class SearchPlaces {
public:
    // The old values are saved in the initializer list, before the body changes either of them.
    SearchPlaces(const std::string& path, const std::string& working)
        : m_path(std::getenv("PATH") ? std::getenv("PATH") : "")
        , m_working(fs::current_path())
    {
        setenv("PATH", path.c_str(), 1);
        fs::current_path(working);
    }
    ~SearchPlaces()
    {
        setenv("PATH", m_path.c_str(), 1);
        fs::current_path(m_working);
    }

private:
    std::string m_path;
    fs::path m_working;
};

// The folder must already exist, as the stream does not create one.
void touch(const fs::path& path)
{
    std::ofstream(path) << "x";
}

} // namespace

TEST(HostServices, StartsOnceAndCleansUpOnce)
{
    UninitializeHostServices(); // without a start: nothing
    EXPECT_FALSE(HostServicesStarted());
    // The count never falls during the process, so the test compares with its value at this point
    // rather than with 0.
    const int before = HostServicesCreatedCount();
    InitializeHostServices();
    InitializeHostServices();
    EXPECT_TRUE(HostServicesStarted());
    EXPECT_EQ(HostServicesCreatedCount(), before + 1);
    UninitializeHostServices();
    UninitializeHostServices();
    EXPECT_FALSE(HostServicesStarted());
}

TEST(HostServices, DefaultExtensionsByHint)
{
    // The hints 0, 1, 4 and 9 cover the default branch: below, between and above the known ones.
    const struct {
        int hint;
        const wchar_t* extension;
    } rows[] = {{2, L".shx"}, {3, L".ttf"}, {5, L".XdDs"}, {6, L".pat"}, {7, L".dbx"},
                {8, L".fmp"}, {0, L""},     {1, L""},      {4, L""},     {9, L""}};
    for (const auto& row : rows)
        EXPECT_EQ(DefaultExtension(row.hint), row.extension) << row.hint;
}

TEST(HostServices, LocateFileSearchesWorkingFolderAndPath)
{
    plenviatest::ScratchFolder dir("dwg-locate");
    const fs::path onPath = fs::path(dir.path()) / "fonts";
    const fs::path working = fs::path(dir.path()) / "work";
    fs::create_directories(onPath);
    fs::create_directories(working);
    touch(onPath / "romans.ttf");
    touch(onPath / "romans");
    touch(working / "plan.shx");
    touch(working / "hatch.pat.bak");
    touch(onPath / "ltype.lin");
    // The missing folder comes first in PATH, so the search has to get past it to reach onPath.
    // Being declared after dir, places is destroyed first and leaves the scratch folder before dir
    // goes.
    SearchPlaces places("/nonexistent-folder:" + onPath.string(), working.string());
    // Has to outlive rows, which keeps only the pointer from c_str().
    const std::wstring absolute = (onPath / "romans.ttf").wstring();

    const struct {
        const wchar_t* name;
        int hint;
        int status;
        fs::path found;
    } rows[] = {
        {L"romans", 3, kLocateFound, onPath / "romans.ttf"},   // default extension added
        {L"romans", 4, kLocateFound, onPath / "romans"},       // no extension for hint 4
        {L"plan", 2, kLocateFound, working / "plan.shx"},      // working folder
        {L"ltype.lin", 3, kLocateFound, onPath / "ltype.lin"}, // a name with an extension keeps it
        {L"ltype", 3, kLocateNotFound, {}},                    // .ttf added, no such file
        {L"hatch", 6, kLocateNotFound, {}},                    // only hatch.pat.bak exists
        {L"", 3, kLocateNotFound, {}},
        {absolute.c_str(), 0, kLocateFound, onPath / "romans.ttf"},
    };
    for (const auto& row : rows) {
        wchar_t buffer[1024] = {L'?'};
        EXPECT_EQ(LocateFile(buffer, 1024, row.name, row.hint), row.status) << fs::path(row.name);
        // The buffer is compared only after a find, since LocateFile writes no path otherwise.
        if (row.status == kLocateFound)
            EXPECT_EQ(fs::path(buffer), row.found);
    }
}

TEST(HostServices, LocateFileRefusesATooSmallBuffer)
{
    plenviatest::ScratchFolder dir("dwg-locate");
    touch(fs::path(dir.path()) / "a.ttf");
    SearchPlaces places(dir.path(), dir.path());
    const std::wstring full = (fs::path(dir.path()) / "a.ttf").wstring();
    // Exactly the path and its zero. The '?' filling exposes a missing zero: the text read back
    // would then end in '?' and differ from full.
    std::wstring buffer(full.size() + 1, L'?');
    // Hint 3 turns "a" into "a.ttf", which exists, so only the length can cause the refusal:
    // full.size() is one short for the zero, and one more is just enough.
    EXPECT_EQ(LocateFile(buffer.data(), full.size(), L"a", 3), kLocateNotFound);
    EXPECT_EQ(LocateFile(buffer.data(), full.size() + 1, L"a", 3), kLocateFound);
    EXPECT_EQ(std::wstring(buffer.c_str()), full);
}
