#pragma once

// Which sanitizer instruments this build, whichever compiler built it: GCC
// defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang answers
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KORVOIT_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define KORVOIT_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(KORVOIT_ADDRESS_SANITIZER)
#define KORVOIT_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer) && !defined(KORVOIT_THREAD_SANITIZER)
#define KORVOIT_THREAD_SANITIZER 1
#endif
#endif
