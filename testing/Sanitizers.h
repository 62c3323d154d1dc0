#pragma once

// Whether this program was built with AddressSanitizer or ThreadSanitizer.
// Their shadow memory, quarantine and slower code make bounds on time and
// resident memory meaningless, and AddressSanitizer ends the process on an
// impossible allocation instead of failing it: tests of such bounds skip
// themselves there (GTEST_SKIP) and still run in the normal build.

namespace plenvia_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLENVIA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLENVIA_TEST_SANITIZED 1
#endif
#endif

#ifdef PLENVIA_TEST_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// How many random samples a test checks against a brute-force answer: a
// quarter of n under a sanitizer, where the brute force takes most of the
// test's time; the structure under test is built at its full size either way.
constexpr int SampleCount(int n)
{
    return kSanitized ? (n + 3) / 4 : n;
}

} // namespace plenvia_test

// Skips the current test in a sanitizer build, with the reason.
#define PLENVIA_SKIP_WHEN_SANITIZED(reason)                                   \
    do {                                                                      \
        if (plenvia_test::kSanitized)                                         \
            GTEST_SKIP() << "not meaningful under a sanitizer: " << (reason); \
    } while (0)
