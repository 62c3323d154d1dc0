// The dialog tests run on Qt's offscreen platform with one application
// object for the whole program.

#include <QApplication>

#include <clocale>
#include <cstdlib>

#include "SuiteShards.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
