// The model settings file: exact bytes written, what the reader accepts, and
// that a failed write never leaves a broken file.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "PosFile.h"
#include "StringConvert.h"
#include "ProcessLocale.h"

using zyl::PosFile;
using zyl::Vec;
namespace fs = std::filesystem;

namespace {

// Checks PosFile against real files in a folder made anew for each test: values are set, saved,
// compared byte for byte with the expected text, and loaded into another object. The fixture owns
// that folder, and its own write and read helpers bypass PosFile, so a mistake shared by save and
// Load cannot hide. Load fills an object that already exists, so the reader tests start from
// preset(), whose values show which fields a load left alone. The header is spelled out here, so a
// change of the header in PosFile makes the tests fail.
const std::string kHeader = "#VPV_ModelSettings_V1.0";

class ModelSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "pvpos_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer;
        // afterwards tmpl holds the name of the folder really made.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure without throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    std::wstring at(const std::string& name) const { return zyl::A2W_SLOW((m_root / name).string()); }
    void write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps \r\n and NUL bytes as given. The temporary stream closes at the end of
        // the statement, so the bytes are in the file before a test loads it.
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(m_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the direct children only; a folder counts as one, whatever it holds.
    size_t entries() const { return std::distance(fs::directory_iterator(m_root), fs::directory_iterator()); }

    fs::path m_root;
};

Vec<3, double> v3(double x, double y, double z)
{
    return Vec<3, double>(x, y, z);
}

// Settings that a load must leave alone where the file says nothing.
PosFile preset()
{
    PosFile p;
    // Three different numbers, so a partly read offset shows which components were replaced: "1,
    // 2" over 7, 8, 9 gives 1, 2, 9.
    p.offset = Vec<3, double>(7, 8, 9);
    p.srs = L"OLD";
    return p;
}

TEST_F(ModelSettingsTest, DefaultsAndCopies)
{
    PosFile p;
    EXPECT_EQ(p.offset, v3(0, 0, 0));
    EXPECT_EQ(p.srs, L"");
    EXPECT_EQ(p.getVersion(), PosFile::Version1_0);

    PosFile q = preset();
    PosFile copy(q);
    q.srs = L"NEW";
    EXPECT_EQ(copy.srs, L"OLD");
    p = copy;
    EXPECT_EQ(p.offset, v3(7, 8, 9));
}

TEST_F(ModelSettingsTest, WritesExactBytesAndReadsThemBack)
{
    struct Case {
        std::wstring srs;
        Vec<3, double> offset;
        std::string expected;
    };
    const std::string h = kHeader + "\r\n";
    // An empty system and an all-zero offset each leave out their line, while one component other
    // than zero writes all three. Numbers carry 15 significant digits: 1234567.123456789 has 7
    // digits before the point, so 8 follow it, rounded to .12345679.
    const Case cases[] = {
        {L"XY-M", {512345.678, 5412345.25, 0}, h + "SRS = XY-M\r\nOffset = 512345.678, 5412345.25, 0\r\n"},
        {L"", {0, 0, 0}, h},
        {L"UTM84-32N", {0, 0, 0}, h + "SRS = UTM84-32N\r\n"},
        {L"", {1234567.123456789, -0.5, 100}, h + "Offset = 1234567.12345679, -0.5, 100\r\n"},
        {L"LL84", {0, 0, 1e-7}, h + "SRS = LL84\r\nOffset = 0, 0, 1e-07\r\n"},
        {L"LL84", {1e20, 0, 0}, h + "SRS = LL84\r\nOffset = 1e+20, 0, 0\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "m" + std::to_string(n++) + ".pos";
        PosFile p;
        p.srs = c.srs;
        p.offset = c.offset;
        ASSERT_TRUE(p.save(at(name)));
        EXPECT_EQ(read(name), c.expected);

        // Starts from defaults, so a line that save left out reads back as an empty system or a
        // zero offset.
        PosFile loaded;
        ASSERT_TRUE(PosFile::Load(at(name), loaded));
        EXPECT_EQ(loaded.getVersion(), PosFile::Version1_0);
        EXPECT_EQ(loaded.srs, c.srs);
        // 15 significant digits are kept.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(loaded.offset[i], c.offset[i], std::fabs(c.offset[i]) * 1e-14) << name << " " << i;

        // Loaded and written again: the same bytes.
        ASSERT_TRUE(loaded.save(at(name + ".again")));
        EXPECT_EQ(read(name + ".again"), c.expected);
    }
}

TEST_F(ModelSettingsTest, NumbersIgnoreTheProcessLocale)
{
    // Declared outside the block, so the results can be checked after the ProcessLocale object is
    // gone.
    bool saved = false, ok = false;
    PosFile loaded;
    {
        ProcessLocale german;
        if (!german.ok())
            GTEST_SKIP() << "German locale not installed";
        PosFile p;
        p.srs = L"XY-M";
        // German writes a decimal comma, and here the comma parts the components: 1.5 written as
        // 1,5 would read as two numbers.
        p.offset = Vec<3, double>(512345.678, 5412345.25, 1.5);
        saved = p.save(at("de.pos"));
        ok = PosFile::Load(at("de.pos"), loaded);
    }

    ASSERT_TRUE(saved);
    EXPECT_EQ(read("de.pos"), kHeader + "\r\nSRS = XY-M\r\nOffset = 512345.678, 5412345.25, 1.5\r\n");
    ASSERT_TRUE(ok);
    EXPECT_EQ(loaded.offset, v3(512345.678, 5412345.25, 1.5));
}

TEST_F(ModelSettingsTest, ReaderRules)
{
    struct Case {
        const char* what;
        std::string body; // after the header line
        std::wstring srs;
        Vec<3, double> offset;
    };
    // Components are split at commas and each is taken by its leading number. "1 2 3" is therefore
    // one component, giving 1 and keeping 8 and 9, while "x, 2, 3" fails at the first and changes
    // nothing.
    const Case cases[] = {
        {"LF line ends", "\nSRS = A\nOffset = 1, 2, 3\n", L"A", {1, 2, 3}},
        {"two components", "\r\nOffset = 1, 2\r\n", L"OLD", {1, 2, 9}},
        {"no blanks", "\r\nOffset=1,2,3\r\n", L"OLD", {1, 2, 3}},
        {"blanks only", "\r\nOffset = 1 2 3\r\n", L"OLD", {1, 8, 9}},
        {"unparsable", "\r\nOffset = x, 2, 3\r\n", L"OLD", {7, 8, 9}},
        {"comment", "\r\nSRS = XY-M # local\r\n", L"XY-M", {7, 8, 9}},
        {"keys are case-sensitive", "\r\nsrs = XY-M\r\n", L"OLD", {7, 8, 9}},
        {"later key wins", "\r\nSRS = A\r\nSRS = B\r\n", L"B", {7, 8, 9}},
        {"no final line end", "\r\nOffset = 1, 2, 3\r\nSRS = LL84", L"LL84", {1, 2, 3}},
        {"value with =", "\r\nSRS = a=b\r\n", L"a=b", {7, 8, 9}},
        {"empty key, no =, unknown key", "\r\n= x\r\njunk\r\nScale = 2\r\n\r\n", L"OLD", {7, 8, 9}},
        {"white space", "\r\n \t SRS\t=  XY-M \t\r\n", L"XY-M", {7, 8, 9}},
        {"whole-line comment", "\r\n# SRS = A\r\n", L"OLD", {7, 8, 9}},
        {"header only", "", L"OLD", {7, 8, 9}},
        {"header and line end only", "\r\n", L"OLD", {7, 8, 9}},
    };
    for (const auto& c : cases) {
        write("r.pos", kHeader + c.body);
        // A fresh preset for each case, so no value read in an earlier case can pass for one read
        // in this case.
        PosFile p = preset();
        ASSERT_TRUE(PosFile::Load(at("r.pos"), p)) << c.what;
        EXPECT_EQ(p.getVersion(), PosFile::Version1_0) << c.what;
        EXPECT_EQ(p.srs, c.srs) << c.what;
        EXPECT_EQ(p.offset, c.offset) << c.what;
    }
}

TEST_F(ModelSettingsTest, RejectsFilesWithoutTheExactHeader)
{
    // The header must match to the byte up to the line end: a trailing blank, other case, a
    // leading blank or a UTF-8 byte order mark is enough to refuse the file. The NUL case passes
    // its length, as it would otherwise be an empty string.
    const std::string bodies[] = {
        kHeader + " \r\nSRS = A\r\n",
        "#vpv_modelsettings_v1.0\r\nSRS = A\r\n",
        " " + kHeader + "\r\nSRS = A\r\n",
        "\xEF\xBB\xBF" + kHeader + "\r\nSRS = A\r\n",
        "SRS = A\r\n",
        "",
        std::string("\0\0\0", 3),
        // A system line of 100,000 bytes: the file is larger than any
        // settings file.
        kHeader + "\r\nSRS = " + std::string(100000, 'A') + "\r\n",
    };
    for (const auto& body : bodies) {
        write("bad.pos", body);
        PosFile p = preset();
        EXPECT_FALSE(PosFile::Load(at("bad.pos"), p));
        // A refused load still changes the version, to VersionNone, but leaves the system and the
        // offset as they were.
        EXPECT_EQ(p.getVersion(), PosFile::VersionNone);
        EXPECT_EQ(p.srs, L"OLD");
        EXPECT_EQ(p.offset, v3(7, 8, 9));
    }

    PosFile p = preset();
    EXPECT_FALSE(PosFile::Load(at("missing.pos"), p));
    EXPECT_EQ(p.getVersion(), PosFile::VersionNone);
    EXPECT_FALSE(PosFile::Load(zyl::A2W_SLOW(m_root.string()), p)); // a folder
}

TEST_F(ModelSettingsTest, ACodeWithHashIsWrittenWholeAndReadToTheHash)
{
    PosFile p;
    p.srs = L"AB#C";
    ASSERT_TRUE(p.save(at("h.pos")));
    EXPECT_EQ(read("h.pos"), kHeader + "\r\nSRS = AB#C\r\n");
    PosFile loaded;
    ASSERT_TRUE(PosFile::Load(at("h.pos"), loaded));
    // The hash starts a comment even without a blank before it, so the value ends at AB.
    EXPECT_EQ(loaded.srs, L"AB");
}

TEST_F(ModelSettingsTest, SaveReplacesAnExistingFileAndKeepsItsMode)
{
    // Longer than the new text, so writing over it without cutting it off would leave a tail that
    // the comparison finds.
    write("m.pos", "old content that is longer than the new one\r\n\r\n\r\n\r\n\r\n\r\n");
    ::chmod((m_root / "m.pos").c_str(), 0640);
    PosFile p;
    p.srs = L"XY-M";
    ASSERT_TRUE(p.save(at("m.pos")));
    EXPECT_EQ(read("m.pos"), kHeader + "\r\nSRS = XY-M\r\n");
    struct stat st;
    ASSERT_EQ(::stat((m_root / "m.pos").c_str(), &st), 0);
    // The mask drops the file type bits. 0640 is neither the 0600 of a mkstemp file nor the 0644
    // usual for new files, so it must have been carried over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

TEST_F(ModelSettingsTest, AFailedSaveLeavesNoFile)
{
    PosFile p;
    p.srs = L"XY-M";
    // The target is a folder: the new text cannot take its place.
    fs::create_directory(m_root / "taken.pos");
    // Lies one level down, so the count below stays at 1: the folder itself.
    std::ofstream(m_root / "taken.pos" / "inside") << "keep";
    EXPECT_FALSE(p.save(at("taken.pos")));
    EXPECT_TRUE(fs::is_directory(m_root / "taken.pos"));
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";

    // A folder that does not exist.
    EXPECT_FALSE(p.save(at("missing/m.pos")));
    // Saving does not create the parent folders of its target.
    EXPECT_FALSE(fs::exists(m_root / "missing"));
    EXPECT_FALSE(p.save(L""));
}

TEST_F(ModelSettingsTest, SaveThroughALinkReplacesTheLinkedFile)
{
    PosFile p;
    p.srs = L"A";
    ASSERT_TRUE(p.save(at("real.pos")));
    fs::create_symlink(m_root / "real.pos", m_root / "link.pos");
    p.srs = L"B";
    ASSERT_TRUE(p.save(at("link.pos")));
    // The link has to be resolved before the new file is put in place; a rename onto link.pos
    // itself would replace the link and leave real.pos with A.
    EXPECT_TRUE(fs::is_symlink(m_root / "link.pos"));
    EXPECT_EQ(read("real.pos"), kHeader + "\r\nSRS = B\r\n");
}

} // namespace
