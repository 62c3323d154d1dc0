// The about dialog: the product line and the about page of one locale.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "AboutDialog.h"
#include "ScratchFolder.h"

// The word size is passed in as a number, so the 32-bit line can be checked by a 64-bit test
// program too. The parts are joined by single blanks and the size closes the line in brackets.
TEST(AboutDialog, ProductLine)
{
    EXPECT_EQ(zyl::AboutDialog::ProductLine("Org", "App 2012", "1.0", 64), "Org App 2012 1.0 (64-bit)");
    EXPECT_EQ(zyl::AboutDialog::ProductLine("Velmora", "Plenvia 2012", "0.1.0.0", 32),
              "Velmora Plenvia 2012 0.1.0.0 (32-bit)");
}

TEST(AboutDialog, ReadsThePageOfTheLocaleOnly)
{
    plenviatest::ScratchFolder dir("plenvia-about");
    const QString folder = QString::fromStdString(dir.path());
    QDir(folder).mkpath("de-DE/html");
    QDir(folder).mkpath("en-US/html");
    {
        // The inner block ends the life of both files, which flushes and closes them before
        // AboutPage reads the folders.
        QFile de(folder + "/de-DE/html/about.html");
        ASSERT_TRUE(de.open(QIODevice::WriteOnly));
        // The literal is split because "b" and "e" are hex digits and would otherwise continue the
        // \x9c escape. The two bytes are the UTF-8 form of one capital U umlaut.
        de.write("<p>\xc3\x9c"
                 "ber Plenvia</p>");
        QFile en(folder + "/en-US/html/about.html");
        ASSERT_TRUE(en.open(QIODevice::WriteOnly));
        en.write("<p>About Plenvia</p>");
    }
    EXPECT_EQ(zyl::AboutDialog::AboutPage(folder, "de-DE"), QString::fromUtf8("<p>\xc3\x9c"
                                                                              "ber Plenvia</p>"));
    EXPECT_EQ(zyl::AboutDialog::AboutPage(folder, "en-US"), "<p>About Plenvia</p>");
    // No fallback to another language.
    EXPECT_TRUE(zyl::AboutDialog::AboutPage(folder, "fr-FR").isEmpty());
}

TEST(AboutDialog, ShowsTheApplicationsProductLine)
{
    zyl::AboutDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "About Plenvia 2012");
    // The version between the two checked ends is left open, so a new version number does not
    // break this test.
    EXPECT_TRUE(dialog.ProductText().startsWith("Velmora Plenvia 2012 "));
    EXPECT_TRUE(dialog.ProductText().endsWith("(64-bit)"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
}
