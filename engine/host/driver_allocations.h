// In sanitizer builds, what SDL and the GL driver allocate while they start and compile
// (some of it never freed) is theirs, not a leak of ours: a scope that hides those
// allocations from the leak checker. Nothing in other builds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define NIMBET_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBET_LEAK_CHECKER 1
#endif
#endif

#if NIMBET_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

#if NIMBET_LEAK_CHECKER
struct DriverAllocations {
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};
#else
struct DriverAllocations {
  DriverAllocations() {}  // user-provided, so a scope of it is no unused variable
};
#endif

}  // namespace engine
