// The script global "file": the path operations as a table, text files
// written and read as UTF-8, folders made and removed, and MatchingEntries
// over a scratch tree as a table of patterns and option bits, with a
// callback that stops the listing and one that throws.

#include "JsTestSupport.h"

#include "JsFile.h"

namespace jstest {
namespace {

// Gives every test a small scratch tree and a script global "root" with its path. Globals survive
// from one eval() to the next, so later script lines can use variables of earlier ones.
class FileScript : public EngineTest {
protected:
    void SetUp() override
    {
        // Each name covers an edge: an extension in capitals, no extension, a hidden file, a
        // hidden folder, and a folder named like a text file. The one-character content is what
        // makes FileSize return 1.
        for (const char* f : {"tree/a.TXT", "tree/b.txt", "tree/c.dat", "tree/q", "tree/.h.txt", "tree/sub/d.txt",
                              "tree/sub/deep/e.txt", "tree/.hidden/f.txt", "tree/dir.txt/g.dat"})
            writeFile(QString::fromUtf8(f), QStringLiteral("x"));
        // The path is pasted into a single-quoted literal, so the scratch folder's path must
        // contain no quote and no backslash.
        run(QStringLiteral("var root = '%1/tree';").arg(folder()));
    }
    // An uncaught script error also comes back as text, so the tests check the recorder as well as
    // the value.
    QString eval(const QString& script) { return run(script).toString(); }
    QString errors() const { return recorder.errors.join(QLatin1Char('\n')); }
};

struct PathCase {
    const char* expression;
    const char* expect;
};

TEST_F(FileScript, PathsAreTakenApart)
{
    // The extension keeps its dot and is lowered, while the base name keeps its case. FolderName
    // ends in a slash and turns backslashes into slashes. A path that ends in a slash has the file
    // name "." and an empty base name. FileSize gives -1 both for a folder and for a missing file.
    const PathCase cases[] = {
        {"file.ExtensionName('/data/City.SQLITE')", ".sqlite"},
        {"file.BaseName('/data/City.SQLITE')", "City"},
        {"file.FileName('/data/City.SQLITE')", "City.SQLITE"},
        {"file.FolderName('/data/City.SQLITE')", "/data/"},
        {"file.FolderName('c:\\\\data\\\\City.sqlite')", "c:/data/"},
        {"file.FolderName('City.sqlite')", ""},
        {"file.FileName('/data/')", "."},
        {"file.BaseName('/data/')", ""},
        {"file.ExtensionName('/data/README')", ""},
        {"file.FileExists(root + '/b.txt') + ',' + file.FileExists(root + '/sub')", "true,false"},
        {"file.FolderExists(root + '/sub') + ',' + file.FolderExists(root + '/b.txt')", "true,false"},
        {"file.FileSize(root + '/b.txt') + ',' + file.FileSize(root + '/sub') + ',' + file.FileSize(root + '/none')",
         "1,-1,-1"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expect)) << c.expression;
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(FileScript, TextFilesAreWrittenAndReadAsUtf8)
{
    // The 17 bytes show UTF-8 without translated line ends: the first text has 9 characters but 13
    // bytes, as ü and ß take two each and € takes three, and "zwei" adds 4. The third argument,
    // true, appends.
    EXPECT_EQ(eval(QStringLiteral("var t = root + '/new.txt';"
                                  "[file.WriteFile(t, 'Grüße €\\r\\n'), file.WriteFile(t, 'zwei', true),"
                                  " file.ReadFile(t), file.FileSize(t)].join('|')")),
              QStringLiteral("true|true|Grüße €\r\nzwei|17"));
    // Without the third argument the file is replaced, so nothing of the earlier 17 bytes remains.
    EXPECT_EQ(eval(QStringLiteral("file.WriteFile(t, 'neu'); file.ReadFile(t)")), QStringLiteral("neu"));
    // Missing folders are not made; unreadable files read as an empty text.
    EXPECT_EQ(eval(QStringLiteral("[file.WriteFile(root + '/no/such/x.txt', 'x'), file.ReadFile(root + '/none') === '',"
                                  " file.ReadFile(root + '/sub') === ''].join()")),
              QStringLiteral("false,true,true"));
    // The failures above show only in the return values; none of them raises a script error.
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(FileScript, FoldersAndFilesAreMadeRemovedAndRenamed)
{
    // The steps build on each other from left to right. CreateFolder on the existing file b.txt
    // answers true and leaves the file alone. RemoveFolder refuses the filled "sub" until its
    // second argument is true, and refuses a file even then. The rename needs the folder "m" from
    // the first step, and the second RemoveFile answers false because the file is gone.
    EXPECT_EQ(eval(QStringLiteral(
                  "[file.CreateFolder(root + '/m/n/o'), file.FolderExists(root + '/m/n/o'),"
                  " file.CreateFolder(root + '/b.txt'), file.FileExists(root + '/b.txt'),"
                  " file.RemoveFolder(root + '/sub'), file.FolderExists(root + '/sub'),"
                  " file.RemoveFolder(root + '/sub', true), file.FolderExists(root + '/sub'),"
                  " file.RemoveFolder(root + '/b.txt', true),"
                  " file.RenameFile(root + '/b.txt', root + '/m/b2.txt'), file.FileExists(root + '/m/b2.txt'),"
                  " file.RemoveFile(root + '/m/b2.txt'), file.RemoveFile(root + '/m/b2.txt')].join()")),
              QStringLiteral("true,true,true,true,false,true,true,false,false,true,true,true,false"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

struct MatchCase {
    const char* pattern;
    // A sum of bits, as the cases show: 1 absolute paths, 2 files, 4 folders, 8 descend, 16 ignore
    // case, 32 include hidden entries. So 23 = 16 + 4 + 2 + 1 and 42 = 32 + 8 + 2.
    int options;
    const char* expect; // sorted, relative to the tree ("@" stands for root + "/")
};

TEST_F(FileScript, MatchingEntriesFollowsPatternAndOptions)
{
    // The pattern is held against an entry's own name and does not limit the descent: with 10,
    // "*.txt" finds sub/d.txt although "sub" does not match. An empty pattern matches like "*".
    // Bit 32 also opens hidden folders, which is how .hidden/f.txt gets in.
    const MatchCase cases[] = {
        // The default: absolute paths of files and folders in any case, not
        // descending, hidden entries skipped.
        {"*.txt", 23, "@a.TXT,@b.txt,@dir.txt"},
        {"*.txt", 2, "b.txt"},
        {"*.txt", 18, "a.TXT,b.txt"},
        {"*.txt", 10, "b.txt,sub/d.txt,sub/deep/e.txt"},
        {"*.txt", 42, ".h.txt,.hidden/f.txt,b.txt,sub/d.txt,sub/deep/e.txt"},
        {"*", 4, "dir.txt,sub"},
        {"*", 12, "dir.txt,sub,sub/deep"},
        {"?", 2, "q"},
        {"", 2, "a.TXT,b.txt,c.dat,q"},
        {"*.dat", 10, "c.dat,dir.txt/g.dat"},
    };
    const QString root = folder() + QStringLiteral("/tree/");
    for (const MatchCase& c : cases) {
        // The list is sorted in the script, so the test does not depend on the order in which the
        // folder is read.
        EXPECT_EQ(
            eval(QStringLiteral("var found = []; file.MatchingEntries(found, root, '%1', %2); found.sort().join()")
                     .arg(QString::fromUtf8(c.pattern))
                     .arg(c.options)),
            QString::fromUtf8(c.expect).replace(QLatin1Char('@'), root))
            << c.pattern << " " << c.options;
    }
    // A callback sees the same paths.
    EXPECT_EQ(
        eval(QStringLiteral("var seen = []; file.MatchingEntries(function (p) { seen.push(p); }, root, '*.txt', 10);"
                            "seen.sort().join()")),
        QStringLiteral("b.txt,sub/d.txt,sub/deep/e.txt"));
    // A missing folder lists nothing.
    EXPECT_EQ(eval(QStringLiteral("var none = []; file.MatchingEntries(none, root + '/none', '*'); none.length")),
              QStringLiteral("0"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

TEST_F(FileScript, ACallbackStopsOrFailsTheListing)
{
    // False on the first path ends the listing, also below a sub-folder.
    EXPECT_EQ(eval(QStringLiteral("var calls = 0; file.MatchingEntries(function (p) { ++calls; return false; },"
                                  " root + '/sub', '*.txt', 10); calls")),
              QStringLiteral("1"));
    // Only sub/deep/e.txt matches, so the single call comes from two folders below the root.
    EXPECT_EQ(eval(QStringLiteral("var calls = 0; file.MatchingEntries(function (p) { ++calls; return false; },"
                                  " root, 'e.txt', 10); calls")),
              QStringLiteral("1"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();

    // Three files match, yet the count stays at 1: the first exception ends the listing. Its text
    // reaches the script inside the listing's own error.
    run(QStringLiteral("var thrown = 0; file.MatchingEntries(function (p) { ++thrown; throw new Error('boom'); },"
                       " root, '*.txt', 10);"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].contains(
        QStringLiteral("File::MatchingEntries(): error encountered: Failed to call callback function: Error: boom")))
        << errors().toStdString();
    EXPECT_EQ(eval(QStringLiteral("thrown")), QStringLiteral("1"));

    // The error of the run before is still in the recorder and would make the count below 2.
    recorder.clear();
    // A string is neither an array to fill nor a function to call, so the listing is refused with
    // an error.
    run(QStringLiteral("file.MatchingEntries('not a function', root, '*')"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].contains(vlmr::js::File::NoCallbackText)) << errors().toStdString();
}

} // namespace
} // namespace jstest
