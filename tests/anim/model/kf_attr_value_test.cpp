/*
 * Exercises a slot that either holds a value of its own or refers to a key by index; writing one
 * switches the slot away from the other.
 */
#include "anim/model/kf_attr_value.h"

#include <gtest/gtest.h>

namespace {

TEST(KfAttrValue, FreshSlotRefersToTheFirstKey) {
  KfFloatAttrValue s;
  EXPECT_FALSE(s.HasValue());
  EXPECT_EQ(s.RefKeyIndex(), 0);
  EXPECT_EQ(s.Value(), 0.0f);
}

TEST(KfAttrValue, ValueWriteAndRefKeyIndexWrite) {
  KfIntAttrValue s;
  s.SetValue(42);
  EXPECT_TRUE(s.HasValue());
  EXPECT_EQ(s.RefKeyIndex(), -1);
  s.SetRefKeyIndex(3);
  EXPECT_FALSE(s.HasValue());
  EXPECT_EQ(s.Value(), 42) << "the old value stays";
}

TEST(KfAttrValue, SetValueChecksTheKind) {
  KfBoolAttrValue b;
  KfAttrValue& slot = b;
  // An int is not converted to a bool. The failed write leaves the slot as it was, still without a
  // value.
  EXPECT_THROW(slot.SetValue(KfValue(int32_t{1})), KfTypeError);
  EXPECT_FALSE(b.HasValue());
  slot.SetValue(KfValue(true));
  EXPECT_TRUE(b.HasValue());
  EXPECT_TRUE(b.Value());

  KfVertexAttrValue v;
  auto vert = std::make_shared<KfVertexKeyValue>(4);
  v.SetValue(KfValue(KfObject(vert)));
  EXPECT_EQ(v.Value(), vert);
  EXPECT_THROW(v.SetValue(KfValue(KfObject(std::make_shared<KfPoint>()))), KfTypeError);
  EXPECT_EQ(v.Value(), vert);
}

}  // namespace
