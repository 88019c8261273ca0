#include "anim/model/kf_inline_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "anim/model/kf_value_records.h"

namespace {

using Points = KfInlineArray<KfPoint, 4>;

// Point i is (i, -i); a record made by resizing is (0, 0).
void Number(Points& a, size_t from) {
  for (size_t i = from; i < a.size(); ++i)
    a[i] = KfPoint(static_cast<int32_t>(i), -static_cast<int32_t>(i));
}

std::vector<int32_t> Xs(const Points& a) {
  std::vector<int32_t> xs;
  for (const KfPoint& p : a) xs.push_back(p.X);
  return xs;
}

// Growing and shrinking across the inline capacity keeps the leading records and makes the
// new ones zero, whichever side of the capacity each size lies on.
TEST(KfInlineArray, ResizeKeepsLeadingRecordsAcrossTheCapacity) {
  struct Case {
    const char* name;
    size_t first, second;
  } cases[] = {{"InlineGrow", 2, 4}, {"InlineShrink", 4, 1}, {"Spill", 3, 7},
               {"HeapGrow", 5, 9},   {"HeapShrink", 9, 6},   {"BackInline", 7, 2},
               {"BackToEmpty", 6, 0}};
  for (const Case& c : cases) {
    Points a(c.first);
    Number(a, 0);
    a.resize(c.second);
    ASSERT_EQ(a.size(), c.second) << c.name;
    for (size_t i = 0; i < c.second; ++i) {
      const int32_t want = i < c.first ? static_cast<int32_t>(i) : 0;
      EXPECT_EQ(a[i].X, want) << c.name << " " << i;
      EXPECT_EQ(a[i].Y, -want) << c.name << " " << i;
    }
  }
}

// Records that were dropped come back as zero records when the array grows again.
TEST(KfInlineArray, RegrowingGivesZeroRecords) {
  Points a(4);
  Number(a, 0);
  a.resize(1);
  a.resize(3);
  EXPECT_EQ(Xs(a), (std::vector<int32_t>{0, 0, 0}));
  a.resize(6);
  Number(a, 0);
  a.resize(2);
  a.resize(4);
  EXPECT_EQ(Xs(a), (std::vector<int32_t>{0, 1, 0, 0}));
}

TEST(KfInlineArray, AppendingPastTheCapacityKeepsEveryRecord) {
  Points a;
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(a.emplace_back(i, 2 * i).Y, 2 * i);
  a.push_back(KfPoint(6, 12));
  EXPECT_EQ(Xs(a), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(a.back().Y, 12);
  EXPECT_THROW(a.at(7), std::out_of_range);
}

// Copies of inline and spilled arrays are independent of their source.
TEST(KfInlineArray, CopiesAreIndependent) {
  for (size_t n : {size_t{3}, size_t{8}}) {
    Points a(n);
    Number(a, 0);
    Points b = a;
    b[1].X = 100;
    b.resize(n + 1);
    EXPECT_EQ(a.size(), n);
    EXPECT_EQ(a[1].X, 1) << n;
    EXPECT_EQ(b[1].X, 100) << n;
    Points c = std::move(b);
    EXPECT_EQ(c.size(), n + 1) << n;
    EXPECT_EQ(c[n - 1].X, static_cast<int32_t>(n - 1)) << n;
  }
}

}  // namespace
