/*
 * Saves and loads atlas descriptions as XML, text and binary archives and checks that they come
 * back equal, that the XML keeps its layout and that bad input is refused. SaveAtlasInfo and
 * LoadAtlasInfo choose the archive kind from the file name, so many tests loop over three names.
 * sampleInfo() is the common content, and the damage tests depend on its entry count and key
 * names. A load that fails gives an empty pointer and one log line, which LogCapture counts; a
 * missing file gives the empty pointer without the line.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "AtlasInfo.h"
#include "AtlasTestSupport.h"
#include "DDSFileUtil.h"
#include "ImageUtil.h"
#include "TestUtil.h"
#include "ProcessLocale.h"
#include "Sanitizers.h"

using namespace zyl;
using atlastest::ReadFile;
using atlastest::Wide;
using atlastest::WriteFile;

namespace {

AtlasInfo::TextureReplacement replacement(const std::wstring& file, float sx, float sy, float ox, float oy)
{
    AtlasInfo::TextureReplacement r;
    r.atlasFile = file;
    r.texCoordScale = Vec<2, float>(sx, sy);
    r.texCoordOffset = Vec<2, float>(ox, oy);
    return r;
}

// Four entries chosen to be hard to store. The damage test searches the saved XML for
// "<Size>4</Size>" and "<K>wall.jpg</K>", so adding, removing or renaming entries here means
// changing it as well.
AtlasInfo sampleInfo()
{
    AtlasInfo info;
    // The transform of a 64 x 64 region at the origin of a 128 x 64 atlas, with the half-pixel
    // inset: (64 - 1) / 128 and 0.5 / 128.
    info.texName2TextureReplacement[L"wall.jpg"] =
        replacement(L"__atlasImage__0.dds", 63.0f / 128.0f, 63.0f / 64.0f, 0.5f / 128.0f, 0.5f / 64.0f);
    // Thirds and sevenths have no exact binary or decimal form, so they reload equal only if
    // enough digits are written; 1e-7 and 0.999999 test the same near the ends of the range.
    info.texName2TextureReplacement[L"roof.PNG"] =
        replacement(L"__atlasImage__1.dds", 1.0f / 3.0f, 2.0f / 7.0f, 1e-7f, 0.999999f);
    // Names beyond ASCII, one outside the basic plane.
    info.texName2TextureReplacement[L"Fassade_\u00e4\u20ac\U0001F600.jpeg"] =
        replacement(L"__atlasImage__0.dds", 0.25f, 0.5f, 0.125f, 0.0625f);
    // A texture that is in no atlas: a default replacement has to survive the round trip too.
    info.texName2TextureReplacement[L"huge.tif"] = AtlasInfo::TextureReplacement();
    return info;
}

// The process's highest resident size so far, which Linux reports in KiB. It never falls, so the
// difference of two calls shows only growth beyond the earlier peak.
long peakResidentKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Changes the process's C++ locale for one scope.
} // namespace

TEST(AtlasInfoFile, EveryKindReloadsEqual)
{
    TempDir dir;
    const AtlasInfo info = sampleInfo();
    // The third name ends in neither xml nor txt, which selects the binary archive.
    for (const char* name : {"atlasInfo.xml", "atlasInfo.txt", "atlasInfo.dat"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.path() + "/" + name;
        ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(path)));
        std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, info);
    }
    // Only the three files: no temporary file stays behind.
    EXPECT_EQ(atlastest::Tree(dir.path()).size(), 3u);
}

TEST(AtlasInfoFile, KindFollowsTheLastThreeCharactersInAnyCase)
{
    TempDir dir;
    const AtlasInfo info = sampleInfo();
    struct Case {
        const char* name;
        bool xml;
    };
    // No dot is needed: "axml" ends in "xml" and counts, while the last three characters of "a.xm"
    // are ".xm" and do not.
    for (const Case& c : {Case{"a.XML", true}, Case{"a.Xml", true}, Case{"axml", true}, Case{"a.dat", false},
                          Case{"a.xm", false}, Case{"a.TXT", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + "/" + c.name;
        ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(path)));
        const std::string bytes = ReadFile(path);
        // Looks at the bytes on disk, since a load by the same name would succeed even if both
        // directions chose the wrong kind.
        EXPECT_EQ(bytes.compare(0, 5, "<?xml") == 0, c.xml);
        std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, info);
    }
}

TEST(AtlasInfoFile, XmlLayoutNamesEveryElement)
{
    TempDir dir;
    AtlasInfo info;
    // Inserted as b, then a, so that finding a first in the file shows key order and not insertion
    // order. Two entries are also needed to see the second <V> without class attributes.
    info.texName2TextureReplacement[L"b.jpg"] = replacement(L"__atlasImage__3.dds", 0.5f, 0.25f, 0.125f, 0.75f);
    info.texName2TextureReplacement[L"a.jpg"] = AtlasInfo::TextureReplacement();
    const std::string path = dir.path() + "/atlasInfo.xml";
    ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(path)));
    const std::string xml = ReadFile(path);

    // Root, map object, count, then the entries in key order.
    const size_t root = xml.find("<TileInfoPackage ");
    const size_t map = xml.find("<TexName2TextureReplacement ");
    const size_t size = xml.find("<Size>2</Size>");
    const size_t keyA = xml.find("<K>a.jpg</K>");
    const size_t keyB = xml.find("<K>b.jpg</K>");
    ASSERT_NE(root, std::string::npos);
    ASSERT_NE(map, std::string::npos);
    ASSERT_NE(size, std::string::npos);
    ASSERT_NE(keyA, std::string::npos);
    ASSERT_NE(keyB, std::string::npos);
    EXPECT_LT(root, map);
    EXPECT_LT(map, size);
    EXPECT_LT(size, keyA);
    EXPECT_LT(keyA, keyB);
    EXPECT_NE(xml.find("<AtlasFile>__atlasImage__3.dds</AtlasFile>"), std::string::npos);
    // The trailing blank in "<V " and "<TexCoordScale " stands for attributes that follow.
    // "<TexCoordOffset>" has none because its type was already described at TexCoordScale.
    for (const char* element : {"<V ", "<TexCoordScale ", "<TexCoordOffset>", "<x>", "<y>", "</TileInfoPackage>"})
        EXPECT_NE(xml.find(element), std::string::npos) << element;
    // Class information where a type first occurs: once per type.
    EXPECT_EQ(xml.find("<V ", xml.find("<V ") + 1), std::string::npos);
    EXPECT_NE(xml.find("<V>"), std::string::npos);
    EXPECT_NE(xml.find("tracking_level=\"0\""), std::string::npos);
    EXPECT_EQ(xml.find("tracking_level=\"1\""), std::string::npos);
}

TEST(AtlasInfoFile, EmptyDescriptionHoldsOnlyTheCount)
{
    TempDir dir;
    const std::string path = dir.path() + "/atlasInfo.xml";
    ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(AtlasInfo(), Wide(path)));
    const std::string xml = ReadFile(path);
    EXPECT_NE(xml.find("<TileInfoPackage "), std::string::npos);
    EXPECT_NE(xml.find("<TexName2TextureReplacement "), std::string::npos);
    EXPECT_NE(xml.find("<Size>0</Size>"), std::string::npos);
    EXPECT_EQ(xml.find("<K>"), std::string::npos);
    // Without a blank or a bracket this pattern covers the element with and without attributes.
    EXPECT_EQ(xml.find("<V"), std::string::npos);
    std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
    // An empty description is a valid result: a pointer to an empty map, not the empty pointer of
    // a failed load.
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->texName2TextureReplacement.empty());
}

TEST(AtlasInfoFile, XmlIsWellFormedForXmllint)
{
    if (!atlastest::HaveProgram("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    TempDir dir;
    const std::string path = dir.path() + "/atlasInfo.xml";
    AtlasInfo info = sampleInfo();
    // All five characters that XML reserves, in a key, and an ampersand in a value. xmllint shows
    // that they are escaped, the reload that they are turned back.
    info.texName2TextureReplacement[L"a<&>\"'.jpg"] = replacement(L"x&y.dds", 1, 1, 0, 0);
    ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(path)));
    EXPECT_EQ(atlastest::Run({"xmllint", "--noout", path}), 0);
    std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, info);
}

// A German locale writes a decimal comma, which would make files unreadable on other machines.
// Saving and loading are tested under that locale, then the XML is loaded once more after the
// scope has ended.
TEST(AtlasInfoFile, NumbersStayInCFormUnderAGermanLocale)
{
    TempDir dir;
    const std::string path = dir.path() + "/atlasInfo.xml";
    const std::string textPath = dir.path() + "/atlasInfo.txt";
    AtlasInfo info;
    info.texName2TextureReplacement[L"a.jpg"] = replacement(L"__atlasImage__0.dds", 0.5f, 1.0f / 3.0f, 0.25f, 2.5f);
    {
        ProcessLocale german;
        if (!german.ok())
            GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(path)));
        ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(textPath)));
        std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, info);
        loaded = AtlasInfo::LoadAtlasInfo(Wide(textPath));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, info);
    }
    const std::string xml = ReadFile(path);
    // No name in this description holds a comma, so any comma found would come from a number.
    EXPECT_EQ(xml.find(','), std::string::npos);
    // Floats are written in scientific form, so 0.5 starts with "5.0"; with the locale's separator
    // it would be "5,0".
    EXPECT_NE(xml.find("<x>5.0"), std::string::npos);
    std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, info);
}

TEST(AtlasInfoFile, MissingFileLoadsNothingWithoutLog)
{
    TempDir dir;
    atlastest::LogCapture log;
    for (const char* name : {"none.xml", "none.txt", "none.dat"})
        EXPECT_FALSE(AtlasInfo::LoadAtlasInfo(Wide(dir.path() + "/" + name)));
    // A missing file is an ordinary case for callers and stays silent, unlike a file that exists
    // and cannot be read.
    EXPECT_EQ(log.count("failed to read AtlasInfo file"), 0);
}

TEST(AtlasInfoFile, TruncatedFilesAreErrorsNotCrashes)
{
    TempDir dir;
    const AtlasInfo info = sampleInfo();
    for (const char* name : {"atlasInfo.xml", "atlasInfo.txt", "atlasInfo.dat"}) {
        SCOPED_TRACE(name);
        const std::string good = dir.path() + "/good_" + name;
        const std::string bad = dir.path() + "/" + name;
        ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(info, Wide(good)));
        const std::string bytes = ReadFile(good);
        // Every shorter prefix (the whole closing tag included) fails with a
        // WARN line; none loads and none ends the process.
        atlastest::LogCapture log;
        // Compared with the number of log lines at the end, so that each refused prefix is
        // reported exactly once. The capture is made anew for each kind, which keeps the counts
        // apart.
        int failures = 0;
        size_t end = bytes.size();
        // Trailing line breaks and blanks carry no content: a prefix that lacks only those is
        // still complete and would load.
        while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == ' '))
            --end;
        // Starts at n = 0, the empty file, and stops before the complete content.
        for (size_t n = 0; n < end; ++n) {
            WriteFile(bad, bytes.substr(0, n));
            std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(bad));
            // A text archive has no closing mark: a file cut within its
            // last number (of four-byte characters) still reads.
            if (loaded) {
                EXPECT_STREQ(name, "atlasInfo.txt") << "prefix " << n << " of " << bytes.size();
                // Allows 16 characters of four bytes, 64 bytes, for the last number. With end =
                // 1000 only prefixes of 937 to 999 bytes may load.
                EXPECT_GT(n, end - 4 * 16);
                continue;
            }
            ++failures;
        }
        // Follows from the bound above: at most 63 prefixes can load, so at least end - 63 have to
        // fail.
        EXPECT_GT(failures, int(end) - 4 * 16);
        EXPECT_EQ(log.count("failed to read AtlasInfo file: " + bad + "\nError: "), failures);
    }
}

TEST(AtlasInfoFile, DamagedXmlIsAnError)
{
    TempDir dir;
    const std::string good = dir.path() + "/good.xml";
    ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(sampleInfo(), Wide(good)));
    const std::string bytes = ReadFile(good);
    // Replaces the first occurrence only and returns the content unchanged if the text is not
    // found. Such a case would then load and fail its check below, so a pattern that no longer
    // matches does not go unnoticed.
    auto replaced = [&bytes](const std::string& from, const std::string& to) {
        std::string out = bytes;
        const size_t at = out.find(from);
        if (at != std::string::npos)
            out.replace(at, from.size(), to);
        return out;
    };
    const std::string path = dir.path() + "/atlasInfo.xml";
    struct Case {
        const char* what;
        std::string content;
    };
    // Each case breaks one thing in an otherwise good file, except the last two, which are no
    // archive at all. The count of 4000000000 still fits 32 bits, so it is refused for the entries
    // that are not there and not as a number.
    const std::vector<Case> cases = {
        {"inner element renamed", replaced("<K>wall.jpg</K>", "<Key>wall.jpg</Key>")},
        {"closing tag renamed", replaced("</AtlasFile>", "</AtlasFil>")},
        {"count too large", replaced("<Size>4</Size>", "<Size>4000000000</Size>")},
        {"count not a number", replaced("<Size>4</Size>", "<Size>four</Size>")},
        {"float not a number", replaced("<x>", "<x>abc")},
        {"foreign signature", replaced("serialization::archive", "serialization::archivX")},
        {"not xml", std::string("this is not an atlas description >")},
        {"empty", std::string()},
    };
    atlastest::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.content);
        EXPECT_FALSE(AtlasInfo::LoadAtlasInfo(Wide(path)));
    }
    // One line for each case, no more: a failure must not be reported twice on its way out.
    EXPECT_EQ(log.count("failed to read AtlasInfo file: "), int(cases.size()));

    // The outermost element may carry any name.
    std::string renamed = bytes;
    // Renames the opening and the closing tag alike, 15 being the length of the searched name. The
    // loop ends because the new name does not contain the old one.
    for (size_t at; (at = renamed.find("TileInfoPackage")) != std::string::npos;)
        renamed.replace(at, 15, "AnyRoot");
    WriteFile(path, renamed);
    std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, sampleInfo());
}

TEST(AtlasInfoFile, DamagedBinaryAndTextAreErrors)
{
    TempDir dir;
    atlastest::LogCapture log;
    for (const char* name : {"atlasInfo.txt", "atlasInfo.dat"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.path() + "/" + name;
        ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(sampleInfo(), Wide(path)));
        std::string bytes = ReadFile(path);
        // Flip bytes one at a time across the file: every result is either
        // an error or a description, never a crash nor a large allocation
        // (a stored length of gigabytes is refused, not allocated).
        const long before = peakResidentKiB();
        for (size_t i = 0; i < bytes.size(); ++i) {
            std::string damaged = bytes;
            // The mask is not zero, so every byte really changes; in the text archive a digit 4
            // (0x34) becomes the letter n (0x6e).
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
            WriteFile(path, damaged);
            // The result is ignored on purpose: a flipped byte inside a name or a number can still
            // give a readable description.
            AtlasInfo::LoadAtlasInfo(Wide(path));
        }
        // Sanitizers add memory of their own, so the limit of 64 MiB is meaningful only in a plain
        // build.
        if (!plenvia_test::kSanitized)
            EXPECT_LT(peakResidentKiB() - before, 64 * 1024);
        WriteFile(path, "garbage");
        EXPECT_FALSE(AtlasInfo::LoadAtlasInfo(Wide(path)));
    }
    // Only the two "garbage" files are certain to fail; how many of the flipped bytes do is left
    // open.
    EXPECT_GE(log.count("failed to read AtlasInfo file: "), 2);
}

TEST(AtlasInfoFile, SavingIntoAMissingFolderFailsAndKeepsOldFiles)
{
    TempDir dir;
    // Saving does not create missing folders; the check on the empty tree below confirms that
    // neither a folder nor a partial file appears.
    EXPECT_FALSE(AtlasInfo::SaveAtlasInfo(sampleInfo(), Wide(dir.path() + "/missing/atlasInfo.xml")));
    {
        atlastest::LogCapture log;
        EXPECT_FALSE(AtlasInfo::SaveAtlasInfo(sampleInfo(), Wide(dir.path() + "/missing/atlasInfo.dat")));
        EXPECT_EQ(log.count("failed to write TileInfo file." + dir.path() + "/missing/atlasInfo.dat"), 1);
    }
    EXPECT_TRUE(atlastest::Tree(dir.path()).empty());

    // A path that is a folder cannot be replaced: the save fails and the
    // folder and its content stay.
    const std::string folder = dir.path() + "/atlasInfo.xml";
    std::filesystem::create_directory(folder);
    WriteFile(folder + "/keep", "x");
    EXPECT_FALSE(AtlasInfo::SaveAtlasInfo(sampleInfo(), Wide(folder)));
    EXPECT_EQ(ReadFile(folder + "/keep"), "x");
    // The folder and the file in it; a temporary file left by the failed save would make it three.
    EXPECT_EQ(atlastest::Tree(dir.path()).size(), 2u);
}

// The old content is shorter than the new and no archive, so an equal reload shows that it was
// replaced completely. The single remaining file rules out a backup or temporary copy.
TEST(AtlasInfoFile, SavingReplacesAnOlderFile)
{
    TempDir dir;
    const std::string path = dir.path() + "/atlasInfo.xml";
    WriteFile(path, "old");
    ASSERT_TRUE(AtlasInfo::SaveAtlasInfo(sampleInfo(), Wide(path)));
    std::shared_ptr<AtlasInfo> loaded = AtlasInfo::LoadAtlasInfo(Wide(path));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, sampleInfo());
    EXPECT_EQ(atlastest::Tree(dir.path()).size(), 1u);
}
