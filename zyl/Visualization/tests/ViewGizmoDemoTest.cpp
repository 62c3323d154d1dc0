// The developer program gizmodemo runs under an X server (the test run's, or
// a virtual one of its own) and shows its docked toolbar with an open
// flyout: its screenshot is not blank.
#include "GizmoTestSupport.h"

#include <QImage>

#include "ScratchFolder.h"
#include "WindowToolTestSupport.h"

#include <gtest/gtest.h>
#include "TestPaths.h"

TEST(GizmoDemo, ShowsADockedToolbarWithAnOpenFlyoutUnderX)
{
    gizmotest::Application();
    plenviatest::ScratchFolder dir("gizmodemo");
    const QString shot = QString::fromStdString(dir.file("demo.png"));
    const windowtooltest::Run run = windowtooltest::RunTool(QString::fromStdString(GIZMODEMO_PROGRAM),
                                                            {"--frames", "12", "--screenshot", shot}, 180000);
    if (!run.started)
        GTEST_SKIP() << "no X display and no xvfb-run";
    const std::string output = run.output + run.errors;
    ASSERT_TRUE(run.finished) << output;
    ASSERT_TRUE(run.normalExit) << output;
    ASSERT_EQ(run.exitCode, 0) << output;

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << output;
    EXPECT_EQ(image.width(), 720);
    EXPECT_EQ(image.height(), 480);
    // Not blank: the clear colour in the top-left corner, the toolbar's dark
    // plate (dimmed over it) along the bottom edge, and the flyout's green
    // icons above the toolbar.
    const QColor clear = image.pixelColor(5, 5);
    int toolbar = 0, flyout = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == clear)
                continue;
            if (y > 480 - 54)
                ++toolbar;
            else if (c.green() > 150 && c.red() < c.green() - 40)
                ++flyout;
        }
    EXPECT_GT(toolbar, 5000) << "the toolbar along the bottom edge";
    EXPECT_GT(flyout, 300) << "the open flyout's green icons";
}
