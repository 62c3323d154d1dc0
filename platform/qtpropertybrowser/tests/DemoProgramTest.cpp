#include "PropertyBrowserTestSupport.h"

#include "RunProgram.h"
#include "ScratchFolder.h"
#include "TestPaths.h"

#include <QImage>

#include <gtest/gtest.h>

// The developer program draws its window, a tree browser on the left and a
// group-box browser on the right, into a picture.
TEST(PropertyBrowserDemo, ScreenshotShowsBothBrowsers)
{
    // The program inherits the off-screen platform chosen here.
    pbtest::EnsureGuiApp();
    plenviatest::ScratchFolder scratch("propertybrowser-demo");
    const std::string file = scratch.file("demo.png");

    const int status = plenviatest::RunProgram({plenvia_test::Program("propertybrowser-demo"), "--screenshot", file});

    ASSERT_EQ(status, 0);
    const QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    const int half = image.width() / 2;
    EXPECT_GT(pbtest::DistinctColours(image.copy(0, 0, half, image.height())), 4);
    EXPECT_GT(pbtest::DistinctColours(image.copy(half, 0, image.width() - half, image.height())), 4);
}
