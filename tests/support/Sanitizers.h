// Whether this build runs under a sanitizer. QProcess starts its child with a clone call of Qt's own, which stops
// ThreadSanitizer's runtime with a failed check (posix_spawn and fork it follows); both sanitizers bring an
// allocator of their own in place of glibc's.
#pragma once

#include <gtest/gtest.h>

namespace testenv {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// glibc's allocator is not the one in use.
inline constexpr bool kForeignAllocator = kThreadSanitizer || kAddressSanitizer;

} // namespace testenv

// For a test that starts a child through QProcess.
#define VARNETTA_SKIP_QPROCESS_UNDER_TSAN()                                                                         \
    do {                                                                                                              \
        if (testenv::kThreadSanitizer)                                                                                \
            GTEST_SKIP() << "starts a child through QProcess, which ThreadSanitizer cannot follow";                 \
    } while (false)
