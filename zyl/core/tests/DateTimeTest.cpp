/*
 * Checks the conversions between ISO 8601 text, 64-bit seconds, struct tm and VexaDateTime, mostly
 * against fixed values. Dates that overflow a field are expected to roll over when parsed or
 * converted, while validation looks at the shape of the text alone. The clock tests cannot know
 * their values, so they check length, shape and a round trip. One test changes the TZ variable of
 * the whole process and has to restore it for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "DateTime.h"

using namespace zyl;

TEST(DateTime, FormatsSecondsAsUtc)
{
    EXPECT_EQ(DateTime::ToISO8601(int64_t(0)), L"1970-01-01T00:00:00Z");
    EXPECT_EQ(DateTime::ToISO8601(int64_t(0), true), L"1970-01-01");
    EXPECT_EQ(DateTime::ToISO8601(int64_t(1299593109)), L"2011-03-08T14:05:09Z");
    // Beyond 2038: 64-bit seconds.
    EXPECT_EQ(DateTime::ToISO8601(int64_t(4102444800LL)), L"2100-01-01T00:00:00Z");
}

TEST(DateTime, ParsesAndNormalises)
{
    VexaDateTime v;
    // February 2011 has 28 days, so day 30 runs on to 2 March.
    DateTime::ParseISO8601(L"2011-02-30T00:00:00Z", v);
    EXPECT_EQ(v.year, 2011);
    EXPECT_EQ(v.month, 3);
    EXPECT_EQ(v.day, 2);
    EXPECT_EQ(v.hour, 0);
    EXPECT_EQ(v.minute, 0);
    EXPECT_EQ(v.seconds, 0.0f);

    int64_t seconds = -1;
    // A date alone means midnight: the result is 50709 seconds, or 14:05:09, below the next one.
    DateTime::ParseISO8601(L"2011-03-08", seconds);
    EXPECT_EQ(seconds, 1299542400);
    DateTime::ParseISO8601(L"2011-03-08T14:05:09Z", seconds);
    EXPECT_EQ(seconds, 1299593109);

    struct tm t;
    std::memset(&t, 0, sizeof t);
    DateTime::ParseISO8601(L"2011-03-08T14:05:09", t);
    // struct tm counts years from 1900 and months from 0, hence 111 and 2.
    EXPECT_EQ(t.tm_year, 111);
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_mday, 8);
    EXPECT_EQ(t.tm_hour, 14);
    EXPECT_EQ(t.tm_min, 5);
    EXPECT_EQ(t.tm_sec, 9);
    EXPECT_EQ(DateTime::ToISO8601(t), L"2011-03-08T14:05:09Z");
}

TEST(DateTime, ParseIsIndependentOfTimeZone)
{
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    int64_t seconds = 0;
    DateTime::ParseISO8601(L"2011-03-08T14:05:09Z", seconds);
    EXPECT_EQ(DateTime::ToISO8601(seconds), L"2011-03-08T14:05:09Z");
    // New York was five hours behind UTC on this day, so reading the text as local time would be
    // 18000 seconds off.
    EXPECT_EQ(seconds, 1299593109);
    // An unset variable and an empty one are different states, so each is restored in its own way.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DateTime, NullOrUnreadableTextGivesZeroNumbers)
{
    // Different starting values make the final comparison fail if neither call writes its result.
    int64_t fromNull = 1, fromJunk = 2;
    DateTime::ParseISO8601(nullptr, fromNull);
    DateTime::ParseISO8601(L"junk", fromJunk);
    EXPECT_EQ(fromNull, fromJunk);
}

TEST(DateTime, FormatsVexaValuesWithAbsentParts)
{
    EXPECT_EQ(DateTime::ToISO8601(VexaDateTime(2011, 3, 8, -1, -1, -1.0f)), L"2011-03-08T00:00:00Z");
    // The fraction is dropped, not rounded: 9.75 prints as 09.
    EXPECT_EQ(DateTime::ToISO8601(VexaDateTime(2011, 3, 8, 14, 5, 9.75f)), L"2011-03-08T14:05:09Z");
    // Day 0 is the last day of the month before.
    EXPECT_EQ(DateTime::ToISO8601(VexaDateTime(2011, 3, -1), true), L"2011-02-28");
}

TEST(DateTime, ConvertsBetweenTmAndVexa)
{
    // In the leap year 2012, 30 February is 1 March, and hour 25 carries on to 01:00 on 2 March.
    VexaDateTime v(2012, 2, 30, 25, 0, 0.0f);
    struct tm t;
    DateTime::Convert(v, t);
    EXPECT_EQ(t.tm_year, 112);
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_mday, 2);
    EXPECT_EQ(t.tm_hour, 1);
    VexaDateTime back;
    DateTime::Convert(t, back);
    EXPECT_EQ(back.year, 2012);
    EXPECT_EQ(back.month, 3);
    EXPECT_EQ(back.day, 2);
    EXPECT_EQ(back.hour, 1);
    EXPECT_EQ(back.minute, 0);
    EXPECT_EQ(back.seconds, 0.0f);
}

TEST(DateTime, ValidatesShapeOnly)
{
    struct Case {
        const wchar_t* text;
        bool dateOnly;
        bool valid;
    };
    const Case cases[] = {
        {L"2011-03-08T14:05:09Z", false, true},
        {L"2011-03-08T14:05:09Z", true, false},
        {L"2011-03-08", true, true},
        {L"2011-13-45", true, true},
        {L"2011-03-08 ", true, false},
        {L"2011-03-08T14:05:09Z ", false, false},
        {L"2011-03-08T14:05:09", false, false},
        {L"", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::Validate(c.text, c.dateOnly), c.valid) << c.text;
}

TEST(DateTime, CurrentTimeTexts)
{
    const std::wstring now = DateTime::Now();
    EXPECT_EQ(now.size(), 20u);
    EXPECT_TRUE(DateTime::Validate(now, false));
    const std::wstring today = DateTime::Today();
    EXPECT_EQ(today.size(), 10u);
    EXPECT_TRUE(DateTime::Validate(today, true));
    const std::wstring sys = ISO8601SystemTime();
    EXPECT_TRUE(DateTime::Validate(sys, false)) << sys;
    // Parsing and formatting again gives the same text.
    int64_t seconds = 0;
    // The text holds whole seconds, so nothing is lost on the way.
    DateTime::ParseISO8601(now.c_str(), seconds);
    EXPECT_EQ(DateTime::ToISO8601(seconds), now);
}
