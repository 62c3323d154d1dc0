// The counts of features that a generation left out, as the log says them
// at the end of a run: one feature is "1 feature of", more are counted in
// the plural, each class and fault a line of its own.
#include <gtest/gtest.h>

#include "LeftOutFeatures.h"
#include "Log.h"
#include "LogCollector.h"

#include <algorithm>

namespace {

TEST(LeftOutFeatures, TheCountsAtTheEndSayOneFeatureInTheSingular)
{
    SmartCity::LeftOutFeatures::Report();
    zyl::LogCollector said(zyl::LogLevel::Warn);
    SmartCity::LeftOutFeatures::Warn(L"Buildings", 7, L"has no footprint area; it is left out.");
    for (int64_t id : {3, 4, 4})
        SmartCity::LeftOutFeatures::Warn(L"Trees", id, L"has no geometry; it is left out.");
    EXPECT_EQ(3, SmartCity::LeftOutFeatures::Report());
    const std::vector<std::wstring> lines = said.messages(zyl::LogLevel::Warn);
    for (const wchar_t* line : {L"1 feature of Buildings: has no footprint area; it is left out.",
                                L"2 features of Trees: has no geometry; it is left out."})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << lines.size() << " lines";
}

} // namespace
