// framework-demo docks the Properties panel beside the demonstration city:
// an edit typed into the panel and written with Update changes the selected
// buildings of the model file.

#include "FrameworkTestApp.h"

#include "ScratchFolder.h"
#include "TestPaths.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// One finished child process. exitCode stays -1, with both texts empty, when the program does not
// start, crashes or runs out of time, so comparing it with 0 covers those cases too.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun RunTool(const QString& program, const QString& home, const QStringList& arguments)
{
    // The child gets a copy of this process's environment in which home, config and data all lie
    // below the given folder, so runs that share a home share their files.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // An inherited value of this variable would otherwise pass to the child with the copied
    // environment.
    env.remove(zyl::ZylApplication::MachineSettingsDirVariable);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home);
    process.start(program, arguments);
    ToolRun run;
    // Waits at most three minutes. waitForFinished also returns false for a program that could not
    // be started.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Returns the trimmed rest of each line that begins with the label, in output order: "Selected in
// all: 12" gives "12". Without a matching line the list is empty.
QStringList PanelLines(const QString& out, const QString& label)
{
    QStringList found;
    for (const QString& line : out.split('\n'))
        if (line.startsWith(label))
            found.append(line.mid(label.size()).trimmed());
    return found;
}

} // namespace

TEST(PropertyPanelDemo, AnEditInThePanelChangesTheSelectedBuildings)
{
    plenviatest::ScratchFolder scratch("property-panel-demo");
    const QString home = QString::fromStdString(scratch.path());
    const QString city = QString::fromStdString(PLENVIA_CITY_PROGRAM);
    // The three city runs build on each other: demo-data fills the data folder, create makes the
    // model file, and import reads city.gpkg from the first into the second.
    ASSERT_EQ(RunTool(city, home, {"demo-data", home + "/data"}).exitCode, 0);
    ASSERT_EQ(
        RunTool(city, home, {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Demo City"}).exitCode,
        0);
    ASSERT_EQ(RunTool(city, home, {"import", home + "/city.sqlite", home + "/data/city.gpkg"}).exitCode, 0);

    const QString demo = QString::fromStdString(plenvia_test::Program("framework-demo"));
    const ToolRun run = RunTool(demo, home,
                                {"--open", home + "/city.sqlite", "--select", "RoofHeight > 10", "--property",
                                 "Name=Edited in the panel", "--property", "RoofHeight=33.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList selected = PanelLines(run.out, "Selected in all:");
    ASSERT_EQ(selected.size(), 1);
    // toInt gives 0 for text that is not a number, so the check below refuses that as well as an
    // empty selection.
    const int count = selected.front().toInt();
    ASSERT_GT(count, 0);
    EXPECT_EQ(PanelLines(run.out, "Properties:"), QStringList({QStringLiteral("Buildings (%1)").arg(count)}));
    EXPECT_EQ(PanelLines(run.out, "Property shown:"), QStringList({"Edited in the panel", "33.5"}));
    // One arg call replaces both %1, so a count of 7 gives "7 of 7 selected features". The line is
    // expected twice, once for each --property.
    const QString all = QStringLiteral("%1 of %1 selected features").arg(count);
    EXPECT_EQ(PanelLines(run.out, "Property in the database:"), QStringList({all, all}));

    // Opened again, the model holds the values.
    const ToolRun again = RunTool(demo, home, {"--open", home + "/city.sqlite", "--select", "RoofHeight = 33.5"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The counts can be equal because a building that already stood at 33.5 was above 10 and so
    // part of the first selection.
    EXPECT_EQ(PanelLines(again.out, "Selected in all:"), QStringList({QString::number(count)}));
}
