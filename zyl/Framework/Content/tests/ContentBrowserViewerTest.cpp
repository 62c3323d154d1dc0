// content-browser-viewer, run as a user would: the test libraries in each of
// the three views, as a picture, with nothing left in the user's folders.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include "ScratchFolder.h"
#include "TestPaths.h"
#include "ZylApplication.h"

namespace {

TEST(ContentBrowserViewer, ShowsTheTestLibrariesInEveryView)
{
    plenviatest::ScratchFolder home("content-viewer-home");
    const QString base = QString::fromStdString(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", base);
    env.insert("XDG_CONFIG_HOME", base + "/config");
    env.insert("XDG_DATA_HOME", base + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove(zyl::ZylApplication::MachineSettingsDirVariable);

    for (const char* view : {"tree", "column", "list"}) {
        SCOPED_TRACE(view);
        const QString picture = base + QStringLiteral("/%1.png").arg(view);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(base);
        process.start(QString::fromStdString(plenvia_test::Program("content-browser-viewer")),
                      {"--view", view, "--select", "Library-1:Library-1-0:Barrier-1", "--screenshot", picture});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Test libraries: 21 libraries, 42 contents; view: %1").arg(view)))
            << out.toStdString();
        QImage image(picture);
        ASSERT_FALSE(image.isNull());
        // A drawn window, not a blank one.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 20);
    }
    // The test libraries went with the window; no folder was made in the
    // working folder.
    const QString userData = base + QStringLiteral("/Documents/Plenvia Models");
    EXPECT_TRUE(QDir(userData).entryList({"contentbrowsertest-*"}, QDir::AllEntries).isEmpty());
    EXPECT_EQ(QDir(base).entryList({"*undefined*", "contentbrowsertest*"}, QDir::AllEntries).size(), 0);
    // Bad arguments.
    QProcess bad;
    bad.setProcessEnvironment(env);
    bad.start(QString::fromStdString(plenvia_test::Program("content-browser-viewer")), {"--view", "grid"});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 64);
}

} // namespace
