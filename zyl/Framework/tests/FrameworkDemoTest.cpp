/*
 * Runs the framework-demo program as a separate process and judges it by its exit code, its two
 * output streams and the files it leaves behind. The tests start it through RunDemo, which gives
 * it a scratch home folder, and pick single values out of the report with Line. Settings and
 * screenshots are read only after the process has ended, when their content is final. The mapping
 * test first prepares a city model with another program and a GeoPackage with a helper, then hands
 * both to the demo.
 */
#include "FrameworkTestApp.h"
#include "MappingTestSupport.h"

#include "ScratchFolder.h"
#include "TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

namespace {

// An exit code of -1 with empty texts means that the program did not end normally. A normal exit
// on Linux reports 0 to 255, so the two cannot be confused.
struct DemoRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with a fresh user's home and without a screen.
DemoRun RunDemo(const QString& program, const plenviatest::ScratchFolder& home,
                const QStringList& arguments = QStringList())
{
    // The copy of the current environment keeps things such as library paths; only the variables
    // below differ for the child, and the test process itself is not changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString base = QString::fromStdString(home.path());
    env.insert("HOME", base);
    env.insert("XDG_CONFIG_HOME", base + "/config");
    env.insert("XDG_DATA_HOME", base + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The machine store beside the program, as installed.
    env.remove(zyl::ZylApplication::MachineSettingsDirVariable);
    QProcess process;
    process.setProcessEnvironment(env);
    // Files that the program writes with a relative path land in the scratch home rather than in
    // the folder the tests were started from.
    process.setWorkingDirectory(base);
    process.start(program, arguments);
    DemoRun run;
    // A program that cannot start, runs longer than 60 seconds or crashes leaves the defaults in
    // place. The QProcess destructor then kills a process that is still running, so a hanging demo
    // does not outlive its test.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // QProcess buffers both streams while it waits, so nothing is lost by reading them after the
    // end. They stay separate because tests check that a message went to one and not the other.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Returns what follows the label on the first line that starts with it, without the padding used
// to align the report: "Locale:   en-US (id 1033)" gives "en-US (id 1033)". The "<missing>" answer
// keeps an absent line apart from a line with an empty value.
QString Line(const QString& out, const QString& label)
{
    for (const QString& line : out.split('\n')) {
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed();
    }
    return QStringLiteral("<missing>");
}

} // namespace

TEST(FrameworkDemo, PrintsTheFoldersOfAFreshUser)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    const DemoRun run = RunDemo(QString::fromStdString(plenvia_test::Program("framework-demo")), home);
    // Stops here on failure, since the values below would only add misleading errors; the
    // program's error text goes into the message.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString base = QString::fromStdString(home.path());
    // The canonical path resolves symbolic links, so the comparison also holds in a build folder
    // that links to its resources.
    const QString resources = QFileInfo(QString::fromStdString(plenvia_test::Program("resources"))).canonicalFilePath();
    EXPECT_EQ(Line(run.out, "Resource folder:"), resources + "/") << run.out.toStdString();
    EXPECT_EQ(Line(run.out, "Assets folder:"), resources + "/assets/");
    EXPECT_EQ(Line(run.out, "User data folder:"), base + "/Documents/Plenvia Models/");
    EXPECT_EQ(Line(run.out, "Data source folder:"), base + "/Documents");
    EXPECT_EQ(Line(run.out, "Locale:"), QStringLiteral("en-US (id 1033)"));
    EXPECT_EQ(Line(run.out, "Length unit:"), QStringLiteral("Meters (m)"));
    EXPECT_EQ(Line(run.out, "Recent coordinate systems:"), QStringLiteral("LL84"));
    EXPECT_EQ(Line(run.out, "Recent models:"), QStringLiteral("(empty)"));
    // The user store of the fresh user now holds the folders and the counts.
    QSettings user(base + "/config/Plenvia/Plenvia.ini", QSettings::IniFormat);
    // The report above shows this folder with a closing slash, while the store keeps it without
    // one.
    EXPECT_EQ(user.value("UserResourcePath").toString(), base + "/Documents/Plenvia Models");
    // One run adds one to both counters. A run that started but did not shut down properly would
    // leave the second behind the first.
    EXPECT_EQ(user.value("FRX/SessionStartCount").toLongLong(), 1);
    EXPECT_EQ(user.value("FRX/SessionCleanCloseCount").toLongLong(), 1);
}

// Copied into an empty folder the program finds no identity.ini.
TEST(FrameworkDemo, WithoutIdentityFileExits255)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    // A second scratch folder keeps the copied program apart from the home, so nothing but the
    // program itself lies beside it.
    plenviatest::ScratchFolder empty("framework-demo-alone");
    const QString copy = QString::fromStdString(empty.file("framework-demo"));
    // QFile::copy carries the permissions over, which keeps the copy executable.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(plenvia_test::Program("framework-demo")), copy));
    const DemoRun run = RunDemo(copy, home);
    // This 255 comes from a normal exit; a crash or a timeout would show as -1 from RunDemo.
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_TRUE(run.err.contains("The application settings could not be loaded.")) << run.err.toStdString();
    // A start that fails this early must not leave a user store behind.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.file("config/Plenvia/Plenvia.ini"))));
}

// The widgets' window, drawn into a file.
TEST(FrameworkDemo, WidgetsWindowIsDrawn)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    const QString shot = QString::fromStdString(home.file("widgets.png"));
    const DemoRun run = RunDemo(QString::fromStdString(plenvia_test::Program("framework-demo")), home,
                                {QStringLiteral("--widgets"), QStringLiteral("--screenshot"), shot});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QImage image(shot);
    // QImage is null both when the file is missing and when it cannot be decoded, so this covers
    // the whole way from drawing to saving.
    ASSERT_FALSE(image.isNull());
    // Lower bounds are used because the exact size may shift with fonts and style.
    EXPECT_GE(image.width(), 1000);
    EXPECT_GE(image.height(), 600);
}

// --command posts the command, which runs through the stand-in document's
// undo/redo manager; it is then undone and redone.
TEST(FrameworkDemo, RunsACommandWithUndoAndRedo)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    const DemoRun run = RunDemo(QString::fromStdString(plenvia_test::Program("framework-demo")), home,
                                {"--command", "Command.Demo.Counter"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    QStringList lines;
    for (const QString& line : run.out.split('\n')) {
        // Only the lines about the command are kept, as the usual report is printed too. The added
        // space makes the label match whole: "Undo: " does not match "Undo result: true", so a
        // line is taken at most once.
        for (const char* label :
             {"Command:", "Result:", "Counter:", "Undo:", "Undo result:", "Redo:", "Redo result:"}) {
            if (line.startsWith(QLatin1String(label) + QLatin1Char(' ')))
                lines.append(line.simplified());
        }
    }
    // The order is part of the check. The counter reads 0 before the command and 1 after it, goes
    // back to 0 with undo and returns to 1 with redo. simplified() has reduced the aligning spaces
    // to one.
    EXPECT_EQ(lines, QStringList({"Command: Command.Demo.Counter", "Counter: 0", "Result: true", "Counter: 1",
                                  "Undo: Undo Increment the counter", "Undo result: true", "Counter: 0",
                                  "Redo: Redo Increment the counter", "Redo result: true", "Counter: 1"}))
        << run.out.toStdString();
}

// An unknown command fails with status 1; a missing name is a usage error.
TEST(FrameworkDemo, CommandFailures)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    const QString program = QString::fromStdString(plenvia_test::Program("framework-demo"));
    const DemoRun unknown = RunDemo(program, home, {"--command", "Command.Demo.Nothing"});
    EXPECT_EQ(unknown.exitCode, 1);
    // The failure is reported on standard output as a result, whereas the usage error below goes
    // to standard error. The pattern allows any number of aligning spaces.
    EXPECT_TRUE(unknown.out.contains(QRegularExpression("Result: +false"))) << unknown.out.toStdString();
    const DemoRun missing = RunDemo(program, home, {"--command"});
    EXPECT_EQ(missing.exitCode, 64);
    EXPECT_TRUE(missing.err.contains("--command needs a command name.")) << missing.err.toStdString();
}

// --file-filters prints the registry's filters, one a line, besides the
// usual report.
TEST(FrameworkDemo, PrintsTheFileFilters)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    const DemoRun run = RunDemo(QString::fromStdString(plenvia_test::Program("framework-demo")), home,
                                {QStringLiteral("--file-filters")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList types, categories;
    // The numbers 17 and 21 are the lengths of the two labels, "File type filter:" and "File
    // category filter:". A label that is reworded needs its number changed as well.
    for (const QString& line : run.out.split('\n')) {
        if (line.startsWith(QStringLiteral("File type filter:")))
            types.append(line.mid(17).trimmed());
        if (line.startsWith(QStringLiteral("File category filter:")))
            categories.append(line.mid(21).trimmed());
    }
    // The counts are asserted before first() and last() are called, because those are not allowed
    // on an empty list.
    ASSERT_EQ(types.size(), 31) << run.out.toStdString();
    EXPECT_EQ(types.first(), QStringLiteral("Arc/Info Binary Grid Files (*.adf)"));
    EXPECT_TRUE(types.contains(QStringLiteral("SHP Files (*.shp)")));
    EXPECT_EQ(types.last(), QStringLiteral("All Files (*.*)"));
    ASSERT_EQ(categories.size(), 8);
    EXPECT_EQ(categories.first(), QStringLiteral("SQLite Files (*.db *.sqlite)"));
    EXPECT_EQ(categories.last(), QStringLiteral("Texture Files (*.img *.jp2 *.jpg *.png *.tif)"));
    // The space after "*.ybx" requires at least one more pattern in the list.
    EXPECT_TRUE(Line(run.out, "Model files filter:").startsWith(QStringLiteral("3D Model Files (*.ybx ")));
    // Without the option no filter is printed.
    const DemoRun plain = RunDemo(QString::fromStdString(plenvia_test::Program("framework-demo")), home);
    EXPECT_FALSE(plain.out.contains(QStringLiteral("File type filter:")));
}

TEST(FrameworkDemo, WithoutA3DMouseDaemonTellsSoAndEndsWithoutAMessage)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    const DemoRun run = RunDemo(QString::fromStdString(plenvia_test::Program("framework-demo")), home,
                                {QStringLiteral("--space-mouse"), QStringLiteral("--seconds"), QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString state = Line(run.out, "3D mouse:");
    // The outcome depends on the hardware of the machine, so with a device attached the test is
    // skipped rather than failed.
    if (state == QStringLiteral("3D mouse present"))
        GTEST_SKIP() << "a 3D mouse is attached to this machine";
    EXPECT_TRUE(state.startsWith(QStringLiteral("no 3D mouse"))) << run.out.toStdString();
    // Neither the daemon library nor the program says anything else about it.
    EXPECT_FALSE(run.err.contains(QStringLiteral("spnav"), Qt::CaseInsensitive)) << run.err.toStdString();
    // The state line read above comes from standard output, so this text on standard error would
    // be a second message.
    EXPECT_FALSE(run.err.contains(QStringLiteral("3D mouse"), Qt::CaseInsensitive)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("SpaceMouse"))) << run.err.toStdString();
}

// --mapping: the configurations of both layers of a GeoPackage go to the
// buildings, their columns are mapped by name, and the mapping editors show
// the values.
TEST(FrameworkDemo, ShowsTheMappingEditorsOfAVectorFile)
{
    plenviatest::ScratchFolder home("framework-demo-mapping");
    const QString model = QString::fromStdString(home.file("city.sqlite"));
    QProcess city;
    // The model has to exist before the demo can open it. This tool is started directly and so
    // inherits the test program's own environment, not the one RunDemo builds.
    city.start(QString::fromStdString(plenvia_test::Program("plenvia-city")),
               {QStringLiteral("create"), model, QStringLiteral("--crs"), QStringLiteral("EPSG:32632")});
    ASSERT_TRUE(city.waitForFinished(60000));
    ASSERT_EQ(city.exitCode(), 0) << city.readAllStandardError().toStdString();
    const std::string package = home.file("sources.gpkg");
    // The helper returns an error text; comparing it with an empty string prints the reason when
    // writing fails.
    ASSERT_EQ(mappingtest::WriteTwoLayerPackage(package), std::string());
    const QString shot = QString::fromStdString(home.file("mapping.png"));
    const DemoRun run =
        RunDemo(QString::fromStdString(plenvia_test::Program("framework-demo")), home,
                {QStringLiteral("--mapping"), QString::fromStdString(package), QStringLiteral("--mapping-model"), model,
                 QStringLiteral("--mapping-class"), QStringLiteral("Buildings"), QStringLiteral("--screenshot"), shot});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Both layers must be assigned to the class given with --mapping-class, so one line is
    // expected for "blocks" and one for "towers".
    EXPECT_TRUE(run.out.contains(QStringLiteral("blocks -> Buildings"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("towers -> Buildings")));
    EXPECT_EQ(Line(run.out, QStringLiteral("Target type:")), QStringLiteral("208"));
    EXPECT_TRUE(Line(run.out, QStringLiteral("Source table:")).startsWith(QStringLiteral("CommonProperties")));
    // Shows a match by name that ignores case: the target Name took the source column name.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Name = name"))) << run.out.toStdString();
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1000);
}
