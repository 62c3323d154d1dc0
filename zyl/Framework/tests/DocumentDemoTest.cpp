#include "FrameworkTestApp.h"

#include "ScratchFolder.h"
#include "TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program of the build with a fresh user's home and without a screen.
ProgramRun RunDemoProgram(const QString& program, const QString& home, const QStringList& arguments,
                          int timeoutMs = 120000)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove(zyl::ZylApplication::MachineSettingsDirVariable);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList DemoLines(const QString& out, const QString& label)
{
    QStringList found;
    for (const QString& line : out.split('\n'))
        if (line.startsWith(label))
            found.append(line.mid(label.size()).trimmed());
    return found;
}

QString FrameworkDemo()
{
    return QString::fromStdString(plenvia_test::Program("framework-demo"));
}

} // namespace

// The demonstration city, made by plenvia-city from its demonstration
// data, opens as a document, is selected by an expression and is copied
// under a new name, which opens as the second document.
TEST(DocumentDemo, OpensSelectsAndCopiesTheDemonstrationCity)
{
    plenviatest::ScratchFolder scratch("document-demo");
    const QString home = QString::fromStdString(scratch.path());
    const QString city = QString::fromStdString(PLENVIA_CITY_PROGRAM);
    ASSERT_EQ(RunDemoProgram(city, home, {"demo-data", home + "/data"}).exitCode, 0);
    ASSERT_EQ(
        RunDemoProgram(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Demo City"})
            .exitCode,
        0);
    ASSERT_EQ(
        RunDemoProgram(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif", home + "/data/city.gpkg"})
            .exitCode,
        0);

    const ProgramRun run = RunDemoProgram(FrameworkDemo(), home,
                                          {"--open", home + "/city.sqlite", "--select", "RoofHeight > 0", "--save-as",
                                           home + "/copies", "Demo Copy", "--csv", home + "/buildings.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(DemoLines(run.out, "Document:"), QStringList({"Demo City"}));
    EXPECT_EQ(DemoLines(run.out, "Selection applied:"), QStringList({"true"}));
    const QStringList selected = DemoLines(run.out, "Selected:");
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected[0].startsWith("Buildings: ")) << selected[0].toStdString();
    EXPECT_GT(selected[0].mid(11).toInt(), 0);
    EXPECT_EQ(DemoLines(run.out, "Copy:"), QStringList({"Demo Copy"}));
    EXPECT_EQ(DemoLines(run.out, "Copy description:"), QStringList({"A copy of Demo City"}));
    EXPECT_EQ(DemoLines(run.out, "Documents:"), QStringList({"1", "2"}));
    EXPECT_TRUE(QFileInfo::exists(home + "/copies/Demo Copy.sqlite"));
    EXPECT_TRUE(QFileInfo(home + "/copies/Demo Copy.files").isDir());
    // The docked data table shows the buildings; --csv writes them, one
    // line per building after the header.
    const QStringList table = DemoLines(run.out, "Data table:");
    ASSERT_EQ(table.size(), 1);
    const int rows = table[0].section(' ', 0, 0).toInt();
    EXPECT_GT(rows, 0) << table[0].toStdString();
    EXPECT_EQ(DemoLines(run.out, "Data table title:"),
              QStringList({QStringLiteral("Data Table - Buildings (%1)").arg(rows)}));
    QFile csv(home + "/buildings.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_GE(csv.readAll().count('\n'), rows);
}

TEST(DocumentDemo, RefusesMissingValuesAndMissingModels)
{
    plenviatest::ScratchFolder scratch("document-demo");
    const QString home = QString::fromStdString(scratch.path());
    EXPECT_EQ(RunDemoProgram(FrameworkDemo(), home, {"--open"}).exitCode, 64);
    EXPECT_EQ(RunDemoProgram(FrameworkDemo(), home, {"--save-as", home, "Copy"}).exitCode, 64);
    EXPECT_EQ(RunDemoProgram(FrameworkDemo(), home, {"--open", home + "/missing.sqlite"}).exitCode, 1);
}
