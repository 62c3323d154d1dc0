// The developer program tileview flies over the test tile source under an X
// server (the test run's, or a virtual one of its own): 500 frames without a
// failed consistency check, finer tiles near the eye than far away, and a
// screenshot that is not blank.
#include <QImage>

#include <map>
#include <sstream>

#include "ScratchFolder.h"
#include "WindowToolTestSupport.h"

#include <gtest/gtest.h>
#include "TestPaths.h"

TEST(TileView, FliesOverTheTestTilesWithFinerTilesNearTheEye)
{
    plenviatest::ScratchFolder dir("tileview");
    const QString shot = QString::fromStdString(dir.file("view.png"));
    const windowtooltest::Run run = windowtooltest::RunTool(QString::fromStdString(TILEVIEW_PROGRAM),
                                                            {"--frames", "500", "--screenshot", shot}, 600000);
    if (!run.started)
        GTEST_SKIP() << "no X display and no xvfb-run";
    const std::string& output = run.output;
    const std::string& errors = run.errors;
    ASSERT_TRUE(run.finished) << output << errors;
    ASSERT_TRUE(run.normalExit) << output << errors;
    ASSERT_EQ(run.exitCode, 0) << output << errors;

    std::map<std::string, long> report;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.rfind(' ');
        if (space != std::string::npos)
            report[line.substr(0, space)] = std::strtol(line.c_str() + space + 1, nullptr, 10);
    }
    EXPECT_EQ(report["frames"], 500) << output;
    EXPECT_EQ(report["inconsistencies"], 0) << output;
    EXPECT_GT(report["finest level"], report["coarsest level"]) << output;
    EXPECT_LT(report["finest distance"], report["coarsest distance"]) << output;
    EXPECT_EQ(errors.find("LOD consistency check failed"), std::string::npos);

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << output;
    // The ground covers the lower half of the view.
    int ground = 0;
    const QColor corner = image.pixelColor(2, 2);
    for (int y = image.height() / 2; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ground += image.pixelColor(x, y) != corner;
    EXPECT_GT(ground, image.width() * image.height() / 4);
}
