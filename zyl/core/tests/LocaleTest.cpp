/*
 * Tests a scope guard that puts the process's C locale back when it ends, and a small store for
 * the application's language. The guard remembers the locale name at construction; the tests
 * change the locale while it is alive and compare the name afterwards, and a log capture shows
 * whether a warning was written. Locale and language are process-wide state, so the fixture and
 * the last test put their starting values back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "LocaleGuard.h"
#include "LocaleSettings.h"
#include "LogCapture.h"

using zyltest::LogCapture;

namespace {

const char* const kGerman = "de_DE.UTF-8";
const char* const kWarning = "LocaleGuard: Locale was reset.";

std::string currentLocale()
{
    // A null locale argument only queries. The name is copied into a string because a later
    // setlocale call may overwrite the returned buffer.
    return std::setlocale(LC_ALL, nullptr);
}

// Starts each test from the "C" locale and leaves it there.
class LocaleGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::setlocale(LC_ALL, "C");
        // Setting the locale is the probe for whether it is installed, so it has to be undone
        // before the test body runs.
        if (!std::setlocale(LC_ALL, kGerman))
            GTEST_SKIP() << kGerman << " is not installed";
        std::setlocale(LC_ALL, "C");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

size_t countWarnings(const LogCapture& capture)
{
    size_t n = 0;
    for (const auto& e : capture.events())
        n += (e.level == zyl::LogLevel::Warn && e.message == kWarning) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(LocaleGuardTest, UnchangedLocaleDoesNothing)
{
    LogCapture capture;
    {
        zyl::LocaleGuard guard(false);
    }
    EXPECT_EQ(currentLocale(), "C");
    EXPECT_TRUE(capture.events().empty());
}

TEST_F(LocaleGuardTest, ChangedLocaleIsRestoredWarningOnlyWhenNotSilent)
{
    for (const bool silent : {false, true}) {
        LogCapture capture;
        {
            zyl::LocaleGuard guard(silent);
            ASSERT_NE(std::setlocale(LC_ALL, kGerman), nullptr);
        }
        EXPECT_EQ(currentLocale(), "C") << "silent " << silent;
        EXPECT_EQ(countWarnings(capture), silent ? 0u : 1u) << "silent " << silent;
    }
}

TEST_F(LocaleGuardTest, ExplicitResetThenDestructionWarnsOnce)
{
    LogCapture capture;
    {
        zyl::LocaleGuard guard(false);
        std::setlocale(LC_ALL, kGerman);
        guard.resetLocale();
        EXPECT_EQ(currentLocale(), "C");
    }
    EXPECT_EQ(countWarnings(capture), 1u);
}

TEST_F(LocaleGuardTest, MixedCategoriesAreRestoredExactly)
{
    std::setlocale(LC_ALL, kGerman);
    std::setlocale(LC_NUMERIC, "C");
    const std::string mixed = currentLocale();
    {
        zyl::LocaleGuard guard;
        std::setlocale(LC_ALL, "C");
    }
    EXPECT_EQ(currentLocale(), mixed);
    // The decimal point is the C one, the rest German.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST_F(LocaleGuardTest, CopyRestoresTheSameLocale)
{
    zyl::LocaleGuard original;
    std::setlocale(LC_ALL, kGerman);
    {
        zyl::LocaleGuard copy(original);
        std::setlocale(LC_NUMERIC, "C");
    }
    // The copy restored the name the original saved, not the one at copy time.
    EXPECT_EQ(currentLocale(), "C");
}

TEST(LocaleSettings, AppLangStartsAsEnAndKeepsACopy)
{
    EXPECT_STREQ(zyl::LocaleSettings::AppLang(), L"en");
    wchar_t lang[] = L"de";
    zyl::LocaleSettings::SetAppLang(lang);
    // If only the pointer were kept, this write would turn the stored "de" into "xe".
    lang[0] = L'x';
    EXPECT_STREQ(zyl::LocaleSettings::AppLang(), L"de");
    // A null language reads back as an empty string, not as a null pointer.
    zyl::LocaleSettings::SetAppLang(nullptr);
    EXPECT_STREQ(zyl::LocaleSettings::AppLang(), L"");
    zyl::LocaleSettings::SetAppLang(L"en");
}
