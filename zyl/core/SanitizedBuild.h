#pragma once

// Whether this program was built with AddressSanitizer or ThreadSanitizer.
// Programs that end without their teardown (their files written and closed,
// only memory left) take the normal end there instead, so that the
// sanitizers see the teardown and run their leak checks.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLENVIA_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLENVIA_SANITIZED_BUILD 1
#endif
#endif

namespace zyl {

#ifdef PLENVIA_SANITIZED_BUILD
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

} // namespace zyl
