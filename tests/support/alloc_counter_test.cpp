// The counter behind the tests of frames that allocate nothing sees every form of new, so
// "nothing" is never a count that missed some.
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace {

TEST(AllocationCounter, CountsEveryFormOfNew) {
  constexpr std::align_val_t kWide{64};
  test::CountAllocations count;
  void* p = ::operator new(8);
  ::operator delete(p);
  p = ::operator new[](0);
  ::operator delete[](p);
  p = ::operator new(8, std::nothrow);
  ::operator delete(p, std::nothrow);
  p = ::operator new[](8, std::nothrow);
  ::operator delete[](p, std::nothrow);
  p = ::operator new(72, kWide);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
  ::operator delete(p, 72, kWide);
  p = ::operator new[](0, kWide, std::nothrow);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
  ::operator delete[](p, kWide);
  EXPECT_EQ(count.count(), 6);
  test::CountAllocations none;
  EXPECT_EQ(none.count(), 0);
}

TEST(AllocationCounter, FailsOnlyAllocationsAboveTheLimitWhileItLives) {
  constexpr std::align_val_t kWide{64};
  {
    test::LimitAllocations limit(1024);
    void* small = ::operator new(1024);
    ::operator delete(small);
    // The result is kept, so the compiler cannot leave the call out.
    void* failed = nullptr;
    EXPECT_THROW(failed = ::operator new(1025), std::bad_alloc);
    EXPECT_THROW(failed = ::operator new[](4096, kWide), std::bad_alloc);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(::operator new(1025, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](1025, kWide, std::nothrow), nullptr);
  }
  void* big = ::operator new(1 << 20);
  EXPECT_NE(big, nullptr);
  ::operator delete(big);
}

}  // namespace
