#include "FrameworkTestApp.h"

#include "ScratchFolder.h"
#include "TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>

namespace {

struct DemoRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with a fresh user's home and without a screen.
DemoRun RunDemo(const QString& program, const plenviatest::ScratchFolder& home)
{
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
    process.setWorkingDirectory(base);
    process.start(program, QStringList());
    DemoRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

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
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString base = QString::fromStdString(home.path());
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
    EXPECT_EQ(user.value("UserResourcePath").toString(), base + "/Documents/Plenvia Models");
    EXPECT_EQ(user.value("FRX/SessionStartCount").toLongLong(), 1);
    EXPECT_EQ(user.value("FRX/SessionCleanCloseCount").toLongLong(), 1);
}

// Copied into an empty folder the program finds no identity.ini.
TEST(FrameworkDemo, WithoutIdentityFileExits255)
{
    plenviatest::ScratchFolder home("framework-demo-home");
    plenviatest::ScratchFolder empty("framework-demo-alone");
    const QString copy = QString::fromStdString(empty.file("framework-demo"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(plenvia_test::Program("framework-demo")), copy));
    const DemoRun run = RunDemo(copy, home);
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_TRUE(run.err.contains("The application settings could not be loaded.")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home.file("config/Plenvia/Plenvia.ini"))));
}
