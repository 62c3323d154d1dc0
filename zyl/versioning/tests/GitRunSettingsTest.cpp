// The settings that keep a received repository's hooks and programs from
// running: which of a configuration's entries get replaced, by what, and
// which files a listing depends on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GitRunSettings.h"

using zyl::GitRunSettings;
using Strings = std::vector<std::string>;

namespace {

// One entry of a listing: scope, origin, "key" or "key\nvalue".
struct Line {
    // Scope word of the entry as Git prints it, such as local, worktree, global, system or
    // command. The cases below replace programs set in the local and worktree scopes and leave
    // those of the other three alone.
    const char* scope;
    const char* origin;
    // A key without a newline is an entry without a value, which Git reads as true.
    // "filter.Trap.required" is such an entry.
    const char* entry;
};

// Builds the text that For and FilesRead take: three fields per entry, each ended by a NUL. The
// NULs are appended by count, because appending a C string stops before its own terminator. The
// newline between key and value stays inside the third field.
std::string Listing(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& l : lines)
        text.append(l.scope).append(1, '\0').append(l.origin).append(1, '\0').append(l.entry).append(1, '\0');
    return text;
}

// Relative, as Git names the repository's own file when run at its top. FilesRead gives it back
// without the "file:" part.
constexpr const char* kLocal = "file:.git/config";
constexpr const char* kGlobal = "file:/home/u/.gitconfig";

struct OverrideCase {
    const char* name;
    std::vector<Line> lines;
    Strings config;      // the "-c" values expected, in order
    // Variables to add for the run, as NAME=value. They are compared in order, like config.
    Strings environment; // with an empty program environment
};

// GoogleTest finds this by the type's namespace and prints the case name when a test fails, in
// place of the raw bytes of the struct.
void PrintTo(const OverrideCase& c, std::ostream* os)
{
    *os << c.name;
}

class GitRunSettingsOverrides : public ::testing::TestWithParam<OverrideCase> {};

// Drops the "-c" in front of each setting, so a table lists bare key=value texts. The bound i + 1
// keeps the second access inside the list, and a wrong marker is reported without ending the loop.
Strings Values(const Strings& pairs)
{
    Strings values;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        EXPECT_EQ("-c", pairs[i]);
        values.push_back(pairs[i + 1]);
    }
    return values;
}

} // namespace

TEST_P(GitRunSettingsOverrides, ReplaceTheRepositorysProgramsOnly)
{
    const OverrideCase& c = GetParam();
    // The second argument is the environment of the program itself. With none given, a variable
    // that the override needs cannot be there already.
    const GitRunSettings::Overrides o = GitRunSettings::For(Listing(c.lines), {});
    EXPECT_EQ(c.config, Values(o.config));
    EXPECT_EQ(c.environment, o.environment);
}

// The replacement depends on the key. A clean filter becomes empty, textconv becomes cat, a merge
// driver becomes false, an editor becomes true. In "diff.a.b.textconv" the driver is "a.b", so a
// key splits at its first and last dot. If a user scope set the same key earlier, that value comes
// back: "ssh -i key" follows the local "touch". If the user's value comes later it is in effect
// already and nothing is written. An empty credential.helper clears Git's list of helpers, so the
// user's own helpers must be named again after it.
INSTANTIATE_TEST_SUITE_P(
    Table, GitRunSettingsOverrides,
    ::testing::Values(
        OverrideCase{
            "NothingOfNote", {{"local", kLocal, "core.bare\nfalse"}, {"local", kLocal, "user.name\nx"}}, {}, {}},
        OverrideCase{
            "FilterDriverOfTheModel",
            {{"local", kLocal, "filter.Trap.clean\ntouch /tmp/m"},
             {"local", kLocal, "filter.Trap.smudge\ntouch /tmp/m"},
             {"local", kLocal, "filter.Trap.process\ntouch /tmp/m"},
             {"local", kLocal, "filter.Trap.required"}},
            {"filter.Trap.clean=", "filter.Trap.smudge=", "filter.Trap.process=", "filter.Trap.required=false"},
            {}},
        OverrideCase{
            "DiffAndMergeDrivers",
            {{"local", kLocal, "diff.a.b.textconv\nx"}, {"worktree", "file:.git/config.worktree", "merge.m.driver\ny"}},
            {"diff.a.b.textconv=cat", "merge.m.driver=false"},
            {}},
        OverrideCase{"TheUsersOwnDriverStays",
                     {{"global", kGlobal, "filter.lfs.clean\ngit-lfs clean -- %f"},
                      {"system", "file:/etc/gitconfig", "filter.lfs.smudge\ngit-lfs smudge -- %f"}},
                     {},
                     {}},
        OverrideCase{"TheModelsValueOverTheUsersGivesTheUsersBack",
                     {{"global", kGlobal, "core.sshcommand\nssh -i key"},
                      {"local", kLocal, "core.sshcommand\ntouch /tmp/m"},
                      {"local", kLocal, "gpg.program\ntouch /tmp/m"}},
                     {"core.sshcommand=ssh -i key", "gpg.program=gpg"},
                     {}},
        OverrideCase{"TheUsersLaterValueIsInEffect",
                     {{"local", kLocal, "core.editor\ntouch /tmp/m"}, {"command", "command line:", "core.editor\nvi"}},
                     {},
                     {}},
        OverrideCase{"SigningAndSignatureChecksOff",
                     {{"local", kLocal, "commit.gpgsign\ntrue"},
                      {"local", kLocal, "log.showsignature\ntrue"},
                      {"local", kLocal, "merge.verifysignatures\ntrue"},
                      {"local", kLocal, "gpg.ssh.program\ntouch /tmp/m"}},
                     {"commit.gpgsign=false", "log.showsignature=false", "merge.verifysignatures=false",
                      "gpg.ssh.program=ssh-keygen"},
                     {}},
        OverrideCase{"RemoteProgramsAndEditors",
                     {{"local", kLocal, "remote.origin.uploadpack\ntouch /tmp/m"},
                      {"local", kLocal, "remote.origin.receivepack\ntouch /tmp/m"},
                      {"local", kLocal, "sequence.editor\ntouch /tmp/m"},
                      {"local", kLocal, "core.pager\ntouch /tmp/m"},
                      {"local", kLocal, "core.askpass\ntouch /tmp/m"}},
                     {"remote.origin.uploadpack=git-upload-pack", "remote.origin.receivepack=git-receive-pack",
                      "sequence.editor=true", "core.pager=cat", "core.askpass="},
                     {}},
        OverrideCase{"IncludedFilesAreTheModels",
                     {{"local", "file:.git/../x.cfg", "filter.t.clean\ntouch /tmp/m"}},
                     {"filter.t.clean="},
                     {}},
        OverrideCase{"CredentialHelpersOfTheModelEmptyTheListAndTheUsersFollow",
                     {{"global", kGlobal, "credential.helper\ncache"},
                      {"global", kGlobal, "credential.https://example.com.helper\nstore"},
                      {"local", kLocal, "credential.helper\n!touch /tmp/m"}},
                     {"credential.helper=", "credential.helper=cache", "credential.https://example.com.helper=store"},
                     {}},
        OverrideCase{"AProxyCommandOfTheModelIsOutrankedByTheVariable",
                     {{"local", kLocal, "core.gitproxy\ntouch /tmp/m"}},
                     {},
                     {"GIT_PROXY_COMMAND="}}),
    [](const ::testing::TestParamInfo<OverrideCase>& info) { return std::string(info.param.name); });

TEST(GitRunSettings, AListingCutShortKeepsItsWholeEntries)
{
    std::string listing = Listing({{"local", kLocal, "filter.t.clean\nx"}});
    // The length is given because the text has NULs inside: 5 + 1 + 16 + 1 + 16 = 39 bytes. The
    // NUL that would end the third field is left out, so the entry for filter.u counts as cut off
    // and gets no override, while filter.t before it does.
    listing += std::string("local\0file:.git/config\0filter.u.clean\nx", 39);
    EXPECT_EQ((Strings{"-c", "filter.t.clean="}), GitRunSettings::For(listing, {}).config);
}

// The same entry as in the last case of the table, but the variable is set already. It outranks
// core.gitproxy by itself, and an added empty one would take the user's proxy away.
TEST(GitRunSettings, AProxyVariableOfTheUserIsLeftAsItIs)
{
    const std::string listing = Listing({{"local", kLocal, "core.gitproxy\ntouch /tmp/m"}});
    EXPECT_TRUE(GitRunSettings::For(listing, {"GIT_PROXY_COMMAND=my-proxy"}).environment.empty());
}

TEST(GitRunSettings, EveryRunHasHooksFsmonitorAndRecursionOffAndTheTransportsAtTheirSafeDefaults)
{
    const Strings fixed = Values(GitRunSettings::Fixed());
    // Looks for presence alone, so further fixed settings or another order do not break the test.
    for (const char* setting : {"core.hooksPath=/dev/null", "core.fsmonitor=false", "submodule.recurse=false",
                                "protocol.file.allow=user", "protocol.ext.allow=never"})
        EXPECT_NE(fixed.end(), std::find(fixed.begin(), fixed.end(), setting)) << setting;
}

// Pins the layout of a command line: git, --no-pager, the fixed settings, the overrides, the
// subcommand, the options added for that subcommand, then the caller's arguments.
TEST(GitRunSettings, DiffsConvertNothingAndStatusLeavesInnerRepositoriesAlone)
{
    GitRunSettings::Overrides o;
    o.config = {"-c", "filter.t.clean="};
    const Strings diff = GitRunSettings::Argv({"diff", "-U0", "HEAD"}, o);
    // Ends the test here if the list is too short, since the next line forms an iterator two
    // elements in.
    ASSERT_GE(diff.size(), 2u);
    EXPECT_EQ((Strings{"git", "--no-pager"}), Strings(diff.begin(), diff.begin() + 2));
    // The overrides follow the fixed settings, so they win over them too.
    const auto fixedEnd = diff.begin() + 2 + static_cast<long>(GitRunSettings::Fixed().size());
    // The added options stand behind "diff" because they belong to the subcommand, and before
    // "-U0" so that the caller's arguments keep their places at the end.
    EXPECT_EQ((Strings{"-c", "filter.t.clean=", "diff", "--no-ext-diff", "--no-textconv", "--ignore-submodules=all",
                       "-U0", "HEAD"}),
              Strings(fixedEnd, diff.end()));
    const Strings status = GitRunSettings::Argv({"status", "-z"}, {});
    EXPECT_EQ((Strings{"status", "--ignore-submodules=all", "-z"}), Strings(status.end() - 3, status.end()));
    // A subcommand other than diff and status gets nothing added, as "add" shows.
    const Strings add = GitRunSettings::Argv({"add", "-A"}, {});
    EXPECT_EQ((Strings{"add", "-A"}), Strings(add.end() - 2, add.end()));
}

struct FilesCase {
    const char* name;
    std::vector<Line> lines;
    // False when FilesRead must give no list at all, which differs from an empty list: the files a
    // listing depends on cannot be told.
    bool known;
    // Expected paths in order of first mention, not normalised. Left empty where known is false,
    // since it is not compared then.
    Strings files;
};

void PrintTo(const FilesCase& c, std::ostream* os)
{
    *os << c.name;
}

class GitRunSettingsFiles : public ::testing::TestWithParam<FilesCase> {};

TEST_P(GitRunSettingsFiles, AreTheRepositorysFilesAndWhatTheyInclude)
{
    const FilesCase& c = GetParam();
    // The second argument is the home folder that stands in for a leading "~/".
    const auto files = GitRunSettings::FilesRead(Listing(c.lines), "/home/u");
    // Fatal, so the comparison below runs just when both sides agree that there is a list.
    ASSERT_EQ(c.known, files.has_value());
    if (files) {
        EXPECT_EQ(c.files, *files);
    }
}

// A file is named once, whether it shows up as an origin, as an include or as both. An include is
// taken from the folder of the file that holds it: "y.cfg" in ".git/../tree/x.cfg" gives
// ".git/../tree/y.cfg". A conditional include counts even when its condition does not hold now, as
// it could after a change of branch. One entry that cannot be followed, such as "~bob/",
// "%(prefix)/" or an origin without "file:", leaves the whole result without a value.
INSTANTIATE_TEST_SUITE_P(
    Table, GitRunSettingsFiles,
    ::testing::Values(
        FilesCase{"UsersFilesAreNotNamed", {{"global", kGlobal, "user.name\nu"}}, true, {}},
        FilesCase{"OwnFile",
                  {{"local", kLocal, "core.bare\nfalse"}, {"local", kLocal, "user.name\nx"}},
                  true,
                  {".git/config"}},
        FilesCase{"RelativeIncludeFromTheFolderOfItsFile",
                  {{"local", kLocal, "include.path\n../tree/x.cfg"},
                   {"local", "file:.git/../tree/x.cfg", "include.path\ny.cfg"}},
                  true,
                  {".git/config", ".git/../tree/x.cfg", ".git/../tree/y.cfg"}},
        FilesCase{"ConditionalIncludeOfAnotherBranchIsNamedToo",
                  {{"local", kLocal, "includeif.onbranch:other.path\nother.cfg"}},
                  true,
                  {".git/config", ".git/other.cfg"}},
        FilesCase{"AbsoluteAndHomeIncludes",
                  {{"local", kLocal, "include.path\n/etc/x.cfg"}, {"local", kLocal, "include.path\n~/y.cfg"}},
                  true,
                  {".git/config", "/etc/x.cfg", "/home/u/y.cfg"}},
        FilesCase{"AnotherUsersHomeCannotBeFollowed", {{"local", kLocal, "include.path\n~bob/x.cfg"}}, false, {}},
        FilesCase{"GitsPrefixCannotBeFollowed", {{"local", kLocal, "include.path\n%(prefix)/x.cfg"}}, false, {}},
        FilesCase{"ASourceThatIsNoFile", {{"local", "standard input:", "core.bare\nfalse"}}, false, {}}),
    [](const ::testing::TestParamInfo<FilesCase>& info) { return std::string(info.param.name); });
