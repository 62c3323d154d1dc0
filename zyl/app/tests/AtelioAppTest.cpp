// The application class without a process of its own: the command-line
// grammar, the script groups in fresh engines, the version and the names.
#include "SuiteShards.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "AtelioApp.h"
#include "ScratchFolder.h"

using zyl::AtelioApp;

namespace {

// Returns the object that main builds on its stack, so it can be used from the tests but not
// before main has made the application.
AtelioApp* app()
{
    return AtelioApp::Instance();
}

// What the scripts of one call printed.
QStringList runAndCollect(const QList<QStringList>& groups, bool* result = nullptr)
{
    QStringList printed;
    // The lambda writes into a local list through a reference. It runs directly inside the emit,
    // so the texts are in the list, in print order, when RunCommandLineScripts returns.
    const auto connection =
        QObject::connect(app(), &AtelioApp::ScriptPrintOutput, [&printed](const QString& text) { printed << text; });
    const bool ok = app()->RunCommandLineScripts(groups);
    // Must come before the return: a connection left open would write into a list that no longer
    // exists at the next print.
    QObject::disconnect(connection);
    if (result)
        *result = ok;
    return printed;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed open is
// reported, but the calling test goes on.
void writeFile(const std::string& path, const char* text)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(text);
}

} // namespace

TEST(CommandLineScripts, GroupsOfArgumentLists)
{
    // A "-script" word starts a group that takes the words up to the next "-script". Words before
    // the first one belong to no group, and a group without words is kept as an empty list.
    const struct {
        const char* name;
        QStringList words;
        QList<QStringList> groups;
    } rows[] = {
        {"none", {"--frames", "3"}, {}},
        {"file with args", {"-script", "run.js", "a", "b"}, {{"run.js", "a", "b"}}},
        {"code", {"-script", "print(1+1)"}, {{"print(1+1)"}}},
        {"empty group", {"x", "-script", "-script", "y.js"}, {{}, {"y.js"}}},
        {"trailing -script", {"-script", "a.js", "-script"}, {{"a.js"}, {}}},
        {".JS taken as code", {"-script", "file.JS"}, {{"file.JS"}}},
        {"path and argument with blanks stay one word each",
         {"-script", "my dir/run.js", "two words"},
         {{"my dir/run.js", "two words"}}},
        {"two groups", {"--model", "m", "-script", "a.js", "1", "-script", "print(2)"}, {{"a.js", "1"}, {"print(2)"}}},
        {"case-sensitive word", {"-Script", "a.js"}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AtelioApp::ScriptGroups(row.words), row.groups) << row.name;
}

TEST(CommandLineScripts, NoGroupsRunNothingAndSucceed)
{
    bool ok = false;
    EXPECT_TRUE(runAndCollect({}, &ok).isEmpty());
    EXPECT_TRUE(ok);
    // An empty group, as a trailing "-script" gives, runs nothing and still counts as success.
    EXPECT_TRUE(runAndCollect({QStringList()}, &ok).isEmpty());
    EXPECT_TRUE(ok);
}

TEST(CommandLineScripts, AFileGetsItsArgumentsAndCodeGetsNone)
{
    plenviatest::ScratchFolder dir("plenvia-cls");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("my dir"))));
    // The count and the "|" between the arguments make empty ones visible: "a", "", "b" prints
    // "3:a||b".
    writeFile(dir.file("my dir/rün it.js"), "print(args.length + ':' + args.join('|'));\n");
    const QString file = QString::fromStdString(dir.file("my dir/rün it.js"));
    // In the last row the words join to print('a b' + '  c'): one blank comes from the joining and
    // one from the word itself, so "a b  c" is printed with two blanks before the c.
    const struct {
        QStringList group;
        QString printed;
    } rows[] = {
        {{file, "a", "b"}, "2:a|b"},
        {{file}, "0:"},
        // Empty words at the ends go, empty words inside stay.
        {{file, "", "a", "", "b", "", ""}, "3:a||b"},
        // A word with blanks (quoted on the command line) is one argument.
        {{file, "two words", "three more words"}, "2:two words|three more words"},
        {{"print(typeof", "args)"}, "undefined"},
        // Code: its words joined by single blanks; blanks inside a word stay.
        {{"print('a", "b'", "+", "'", " c')"}, "a b  c"},
    };
    for (const auto& row : rows) {
        bool ok = false;
        EXPECT_EQ(runAndCollect({row.group}, &ok), QStringList{row.printed}) << row.group.join('|').toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST(CommandLineScripts, EachGroupRunsInAFreshEngine)
{
    bool ok = false;
    // With one shared engine the second group would still see the variable and print "number"
    // again.
    const QStringList printed =
        runAndCollect({{"var marker = 5; print(typeof marker)"}, {"print(typeof marker)"}}, &ok);
    EXPECT_EQ(printed, (QStringList{"number", "undefined"}));
    EXPECT_TRUE(ok);
}

TEST(CommandLineScripts, AnUncaughtExceptionStopsTheRemainingGroups)
{
    QStringList errors;
    const auto connection =
        QObject::connect(app(), &AtelioApp::ScriptError, [&errors](const QString& text) { errors << text; });
    // Starts as true so that the false checked below must come from the run.
    bool ok = true;
    const QStringList printed =
        runAndCollect({{"print('first')"}, {"throw new Error('stop here')"}, {"print('third')"}}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(printed, QStringList{"first"});
    // Cut before the ASSERT below, which may leave the test early and take the error list with it.
    QObject::disconnect(connection);
    ASSERT_EQ(errors.size(), 1);
    // Code given on the command line has no file name, so its errors are placed in "<script>" with
    // a line number. The rest of the text is left open.
    EXPECT_TRUE(errors.first().startsWith("<script>:1: Error: stop here")) << errors.first().toStdString();
}

TEST(CommandLineScripts, AMissingFileStopsTheRunAndIsNamed)
{
    QStringList errors;
    const auto connection =
        QObject::connect(app(), &AtelioApp::ScriptError, [&errors](const QString& text) { errors << text; });
    bool ok = true;
    // The word ends in ".js" and is treated as a file although none exists: the error speaks of a
    // script file, and the word is not run as code.
    const QStringList printed = runAndCollect({{"/nonexistent/folder/none.js"}, {"print('after')"}}, &ok);
    QObject::disconnect(connection);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(errors, QStringList{"/nonexistent/folder/none.js: cannot read the script file (no such file)"});
}

TEST(AtelioApp, GlobalsOfEveryEngine)
{
    bool ok = false;
    // typeof gives "undefined" for an unknown name instead of throwing, so the third print is
    // still reached.
    const QStringList printed = runAndCollect(
        {{"print(application.name); print(typeof testsuite); print(application.version.split('.').length)"}}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(printed, (QStringList{"Plenvia 2012", "undefined", "4"}));
}

TEST(AtelioApp, IdentityAndVersion)
{
    EXPECT_EQ(app()->GetName(), "Plenvia 2012");
    EXPECT_EQ(app()->GetOrganizationName(), "Velmora");
    EXPECT_EQ(app()->GetBuildBits(), 64);
    const QStringList numbers = app()->GetVersion().split('.');
    // Stops the test here if the version has another number of parts, since numbers[3] below would
    // be out of range.
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_EQ(app()->GetBuildNumber(), numbers[3].toInt());
    EXPECT_FALSE(app()->GetSplashImage().isNull()) << "the splash picture is compiled in";
}

// A main of its own is needed because app() relies on an AtelioApp. It is built after GoogleTest
// has taken its own flags from the arguments, and it lives until the last test has run.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    AtelioApp application(argc, argv);
    return RUN_ALL_TESTS();
}
