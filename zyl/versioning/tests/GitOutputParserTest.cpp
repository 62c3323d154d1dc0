/*
 * Feeds literal git output through LineReader into the static readers of GitOutputParser and
 * compares what comes out with expected values. Feed turns a string into a FILE stream with a
 * reader on top, so the parser sees the text as it would see a stream from git, but without
 * running git. Reading uses the stream up, so a second parse of the same text needs a second Feed.
 * Diff output arrives as callbacks, which DiffRecorder keeps as a list of strings; the other
 * readers fill variables passed by the test, often preset to show whether old contents are kept or
 * replaced.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "DiffRecorder.h"
#include "GitOutputParser.h"
#include "LineReader.h"

using namespace zyl;
using Lines = std::vector<std::string>;

namespace {

// A stream over a copy of the text, closed when the feed goes.
class Feed {
public:
    // The stream reads straight from the buffer it is given, so the text is copied into a member
    // that lives as long as the stream.
    explicit Feed(const std::string& text) : m_text(text)
    {
        // fmemopen may refuse a size of 0, so an empty text gets a one-byte buffer made by the
        // library instead. The fgetc below uses up that byte, leaving nothing for the reader.
        m_file = fmemopen(m_text.empty() ? nullptr : m_text.data(), m_text.empty() ? 1 : m_text.size(), "rb");
        if (m_text.empty())
            std::fgetc(m_file); // an empty stream: at its end at once
        m_reader = new LineReader(m_file);
    }
    // The order matters: the reader goes while its stream is still open, then the stream is
    // closed, and m_text, the buffer under it, is destroyed last, after this body.
    ~Feed()
    {
        delete m_reader;
        std::fclose(m_file);
    }
    LineReader& reader() { return *m_reader; }

private:
    std::string m_text;
    FILE* m_file;
    LineReader* m_reader;
};

// The closing "endclass" has to come from within ReadDiff at the end of input, since nothing is
// called on the recorder afterwards.
Lines DiffEvents(const std::string& output)
{
    Feed feed(output);
    DiffRecorder recorder;
    GitOutputParser::ReadDiff(feed.reader(), recorder);
    return recorder.events;
}

} // namespace

TEST(LineReader, SplitsLinesAndDropsTheUnfinishedLastFragment)
{
    Feed feed("one\r\ntwo\nmid\rdle\n\nlast");
    LineReader& r = feed.reader();
    EXPECT_STREQ("one", r.ReadLine());
    EXPECT_STREQ("two", r.ReadLine());
    EXPECT_STREQ("mid", r.ReadLine()); // a carriage return ends the text
    EXPECT_STREQ("", r.ReadLine());
    // "last" has no newline, so it is not returned. Null means the end, while an empty line gives
    // "", and a further call at the end gives null again.
    EXPECT_EQ(nullptr, r.ReadLine());
    EXPECT_EQ(nullptr, r.ReadLine());
}

TEST(LineReader, LongLinesAndUtf8AreReturnedWhole)
{
    std::string longLine(5000, 'y');
    Feed feed(longLine + "\n\xC3\xBC\xF0\x9F\x98\x80 x\n");
    LineReader& r = feed.reader();
    EXPECT_EQ(longLine, r.ReadLine());
    // The bytes C3 BC decode to U+00FC and F0 9F 98 80 to U+1F600. The expected value is a wide
    // literal, so it also fits platforms where wchar_t has 16 bits and the second character takes
    // two units.
    const wchar_t* wide = r.ReadLineW();
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(std::wstring(L"\u00fc\U0001F600 x"), wide);
    EXPECT_EQ(nullptr, r.ReadLineW());
}

TEST(GitOutputParser, DiffOutputsGiveTheirCallbackSequences)
{
    struct Case {
        const char* name;
        std::string output;
        Lines events;
    };
    // In the first sample, Roads/3 is named by three header lines but announced once, and the hunk
    // lines keep their sign; index and @@ lines give no event. A style file differs: Roof.XML is
    // reported twice, so a receiver must accept repeats. The file number is compared with the last
    // one announced even across classes, hence no "file:3" after "class:B". 4294967296 is 2^32,
    // one more than 32 unsigned bits can hold. In quoted paths \303\237 stands for the bytes C3
    // 9F.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"one changed feature file",
         "diff --git a/exploded/Roads/3 b/exploded/Roads/3\n"
         "index 1111111..2222222 100644\n"
         "--- a/exploded/Roads/3\n"
         "+++ b/exploded/Roads/3\n"
         "@@ -2 +2 @@\n"
         "-[768, {\"a\": 1}]\n"
         "+[768, {\"a\": 2}]\n",
         {"class:Roads", "file:3", "line:-[768, {\"a\": 1}]", "line:+[768, {\"a\": 2}]", "endclass"}},
        {"deleted file keeps its removed lines",
         "diff --git a/exploded/Roads/4 b/exploded/Roads/4\n"
         "deleted file mode 100644\n"
         "index 1111111..0000000\n"
         "--- a/exploded/Roads/4\n"
         "+++ /dev/null\n"
         "@@ -1,2 +0,0 @@\n"
         "-[1024]\n"
         "-[1025]\n",
         {"class:Roads", "file:4", "line:-[1024]", "line:-[1025]", "endclass"}},
        {"new file: the old-side header is dropped",
         "diff --git a/exploded/Water/0 b/exploded/Water/0\n"
         "new file mode 100644\n"
         "index 0000000..1111111\n"
         "--- /dev/null\n"
         "+++ b/exploded/Water/0\n"
         "@@ -0,0 +1 @@\n"
         "+[5]\n",
         {"class:Water", "file:0", "line:+[5]", "endclass"}},
        {"schema ends the open class and its lines are not passed on",
         "diff --git a/exploded/Roads/3 b/exploded/Roads/3\n"
         "--- a/exploded/Roads/3\n"
         "+++ b/exploded/Roads/3\n"
         "@@ -1 +1 @@\n"
         "+[1]\n"
         "diff --git a/exploded/schema b/exploded/schema\n"
         "--- a/exploded/schema\n"
         "+++ b/exploded/schema\n"
         "@@ -3 +3 @@\n"
         "-\"name\": \"x\",\n"
         "+\"name\": \"y\",\n",
         {"class:Roads", "file:3", "line:+[1]", "endclass"}},
        {"same file number in the next class is not announced again",
         "--- a/exploded/A/3\n+++ b/exploded/A/3\n+[1]\n"
         "diff --git a/exploded/B/3 b/exploded/B/3\n--- a/exploded/B/3\n+++ b/exploded/B/3\n+[2]\n",
         {"class:A", "file:3", "line:+[1]", "endclass", "class:B", "line:+[2]", "endclass"}},
        {"style files: .xml in any case, a bare .xml gives nothing",
         "diff --git a/styles/Roof.XML b/styles/Roof.XML\n--- a/styles/Roof.XML\n+++ b/styles/Roof.XML\n"
         "+<x/>\n"
         "diff --git a/styles/.xml b/styles/.xml\n--- a/styles/.xml\n+++ b/styles/.xml\n"
         "diff --git a/styles/a.png b/styles/a.png\n--- a/styles/a.png\n+++ b/styles/a.png\n",
         {"style:Roof.XML", "style:Roof.XML"}},
        {"conflict markers of a combined diff, even outside a feature file",
         "++<<<<<<< ours\n"
         "diff --cc exploded/Roads/7\n"
         "index 1,1..0\n"
         "--- a/exploded/Roads/7\n"
         "+++ b/exploded/Roads/7\n"
         "@@@ -1,1 -1,1 +1,7 @@@\n"
         "++<<<<<<< HEAD\n"
         " +[1792, {\"a\": 1}]\n"
         "++||||||| merged common ancestors\n"
         "++[1792, {\"a\": 0}]\n"
         "++=======\n"
         "+ [1792, {\"a\": 2}]\n"
         "++>>>>>>> other\n",
         {"mine", "class:Roads", "file:7", "mine", "line: +[1792, {\"a\": 1}]", "base", "line:++[1792, {\"a\": 0}]",
          "theirs", "line:+ [1792, {\"a\": 2}]", "end", "endclass"}},
        {"quoted and tab-terminated paths are read as the names they stand for",
         "--- \"a/exploded/Stra\\303\\237e \\\"A\\\"/12\"\n"
         "+++ \"b/exploded/Stra\\303\\237e \\\"A\\\"/12\"\n"
         "-[3072]\n"
         "--- a/exploded/My Class/13\t\n"
         "+++ b/exploded/My Class/13\t\n"
         "+[3328]\n",
         {"class:Stra\xC3\x9F"
          "e \"A\"",
          "file:12", "line:-[3072]", "endclass", "class:My Class", "file:13", "line:+[3328]", "endclass"}},
        {"file numbers of 64-bit feature ids are read whole",
         "--- a/exploded/Roads/4294967296\n"
         "+++ b/exploded/Roads/4294967296\n"
         "+[1099511627776]\n",
         {"class:Roads", "file:4294967296", "line:+[1099511627776]", "endclass"}},
        {"a file name without a number: -1 equals the number last announced at the start",
         "--- a/exploded/Roads/readme\n+++ b/exploded/Roads/readme\n+x\n",
         {"class:Roads", "line:+x", "endclass"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.events, DiffEvents(c.output)) << c.name;
    }
}

TEST(GitOutputParser, MergeBaseNeedsExactlyFortyCharacters)
{
    const std::string hash(40, 'a');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {hash + "\n", hash},
        {std::string(39, 'a') + "\n", ""},
        {std::string(41, 'a') + "\n", ""},
        {"", ""},
        {"fatal: Not a valid object name x\n", ""},
    };
    for (const auto& [output, expected] : cases) {
        Feed feed(output);
        GitCommitId id;
        // The id starts out filled, so an expected "" proves that a line of the wrong length
        // clears it rather than leaving the old value.
        std::snprintf(id.id, sizeof id.id, "stale");
        GitOutputParser::ReadMergeBase(feed.reader(), id);
        EXPECT_EQ(expected, id.c_str()) << output;
    }
}

TEST(GitOutputParser, BranchListingsGiveNamesAndTheCurrentOne)
{
    Feed feed("  feature one\n* master\n  \xC3\xBC\n");
    std::vector<std::wstring> names = {L"kept"};
    std::wstring current;
    // Names are appended, so "kept" stays in front. The two leading characters are cut off, "* "
    // marks the current branch, and spaces inside a name survive.
    GitOutputParser::ReadBranches(feed.reader(), &names, &current);
    EXPECT_EQ((std::vector<std::wstring>{L"kept", L"feature one", L"master", L"\u00fc"}), names);
    EXPECT_EQ(L"master", current);

    // With no "* " line the current name is left as it was, so a caller must preset it to notice
    // this. The list pointer may be null when only the current branch is wanted.
    Feed none("  a\n");
    std::wstring unchanged = L"x";
    GitOutputParser::ReadBranches(none.reader(), nullptr, &unchanged);
    EXPECT_EQ(L"x", unchanged);

    // The arrow line is kept whole as an entry of its own; it is not resolved to its target.
    Feed remote("  origin/HEAD -> origin/master\n  origin/master\n");
    std::vector<std::wstring> remotes;
    GitOutputParser::ReadRemoteBranches(remote.reader(), remotes);
    EXPECT_EQ((std::vector<std::wstring>{L"origin/HEAD -> origin/master", L"origin/master"}), remotes);
}

TEST(GitOutputParser, StatusSortsStagedFromOtherChanges)
{
    Feed feed("M  staged.txt\n"
              "A  \"with \\\"quote\\\"\"\n"
              " M worktree.txt\n"
              "MM both.txt\n"
              "?? \"new file\"\n"
              "UU conflict\n"
              "D  gone\n"
              "?? exploded/\xC3\x9C/0\n");
    std::vector<std::wstring> staged;
    std::vector<std::wstring> other;
    GitOutputParser::ReadStatus(feed.reader(), staged, other);
    EXPECT_EQ((std::vector<std::wstring>{L"staged.txt", L"with \"quote\"", L"gone"}), staged);
    EXPECT_EQ((std::vector<std::wstring>{L"worktree.txt", L"both.txt", L"new file", L"conflict", L"exploded/\u00dc/0"}),
              other);
}

TEST(GitOutputParser, CleanAndChangedTests)
{
    struct Case {
        std::string output;
        bool clean;
        bool changed;
    };
    // The two results are not opposites: " M a" is neither clean nor a changed line. Blank lines
    // still count as clean, and file header lines alone are enough for changed.
    const std::vector<Case> cases = {
        {"", true, false},
        {"\n\n", true, false},
        {" M a\n", false, false},
        {"--- a/x\n+++ b/x\n", false, true},
        {"@@ -1 +1 @@\n+y\n", false, true},
    };
    for (const Case& c : cases) {
        Feed a(c.output);
        EXPECT_EQ(c.clean, GitOutputParser::ReadIsClean(a.reader())) << c.output;
        Feed b(c.output);
        EXPECT_EQ(c.changed, GitOutputParser::ReadHasChangedLine(b.reader())) << c.output;
    }
}

TEST(GitOutputParser, CommitGroupsOfThreeLines)
{
    const std::string h1(40, '1');
    const std::string h2(40, '2');
    // The literal is split after \x9C because a hex escape takes in all hex digits that follow,
    // and the "be" of the next word would become part of it.
    Feed feed(h1 + "\nCommit imported data.\nTue, 4 Mar 2025 10:11:12 +0100\n" + h2 +
              "\n\xC3\x9C"
              "bersicht \xE2\x80\x94 Stand!\nWed, 5 Mar 2025 08:00:00 +0000\n");
    // One element is there beforehand, so two groups of three lines give a size of 3 and the
    // parsed commits start at index 1.
    std::vector<GitCommitRec> commits(1);
    GitOutputParser::ReadCommits(feed.reader(), commits);
    ASSERT_EQ(3u, commits.size());
    EXPECT_EQ(h1, commits[1].id.c_str());
    // The subject loses the full stop at its end, while the date line is taken unchanged.
    EXPECT_EQ(L"Commit imported data", commits[1].subject);
    EXPECT_EQ(L"Tue, 4 Mar 2025 10:11:12 +0100", commits[1].date);
    EXPECT_EQ(h2, commits[2].id.c_str());
    EXPECT_EQ(L"\u00dcbersicht \u2014 Stand", commits[2].subject); // letters of any script are kept
}

TEST(GitOutputParser, FetchReportGivesRemoteBranchNames)
{
    // The name is the one left of the arrow, without the remote's prefix. "(none)" loses its
    // brackets and is listed as "none", so an entry need not be an existing branch. The last line
    // has an arrow too but yields nothing.
    Feed feed("From /tmp/remote\n"
              " * [new branch]      feature    -> origin/feature\n"
              "   0123456..789abcd  master     -> origin/master\n"
              " - [deleted]         (none)     -> origin/old\n"
              "short -> x\n");
    std::vector<std::wstring> names;
    GitOutputParser::ReadFetchedBranches(feed.reader(), names);
    EXPECT_EQ((std::vector<std::wstring>{L"feature", L"master", L"none"}), names);
}

TEST(GitOutputParser, BranchHeadsSplitLocalAndRemote)
{
    const std::string a(40, 'a');
    const std::string b(40, 'b');
    // Remote keys drop "remotes/" and the remote's name, so origin/master and other/master both
    // become "master". The HEAD line holds an arrow instead of a hash and adds no entry.
    Feed feed("* master                " + a + " subject one\n" + "  remotes/origin/HEAD   -> origin/master\n" +
              "  remotes/origin/master " + b + " subject two\n" + "  remotes/other/master  " + a + " subject\n");
    std::map<std::wstring, std::wstring> locals;
    std::map<std::wstring, std::wstring> remotes;
    GitOutputParser::ReadBranchHeads(feed.reader(), locals, remotes);
    // The size is checked before the lookup because operator[] on a map would itself insert a
    // missing key.
    ASSERT_EQ(1u, locals.size());
    EXPECT_EQ(std::wstring(a.begin(), a.end()), locals[L"master"]);
    ASSERT_EQ(1u, remotes.size());
    EXPECT_EQ(std::wstring(b.begin(), b.end()), remotes[L"master"]); // the first entry wins
}

TEST(GitOutputParser, TrimNonAlnumAndUnquote)
{
    EXPECT_EQ(L"abc", GitOutputParser::TrimNonAlnum(L"  (abc). "));
    // Only the ends are trimmed, up to the first and last letter or digit; with neither present
    // the result is empty.
    EXPECT_EQ(L"", GitOutputParser::TrimNonAlnum(L" .-! "));
    EXPECT_EQ(L"a b", GitOutputParser::TrimNonAlnum(L"a b"));
    EXPECT_EQ("plain", GitOutputParser::UnquotePath("plain"));
    // Text without surrounding quotes comes back as it is. Inside quotes, \t and \n become control
    // characters and each octal group one byte: \303\244 gives C3 A4, the UTF-8 form of U+00E4.
    EXPECT_EQ("a\"b\\c\td\n\xC3\xA4", GitOutputParser::UnquotePath("\"a\\\"b\\\\c\\td\\n\\303\\244\""));
}
