// The behaviour every store shares, run against each implementation.
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "store_test_util.h"

namespace engine {
namespace {

struct MemoryMaker {
  std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryStore>(); }
};

struct SqliteMaker {
  // The folder lives as long as the maker, so it must outlast the store opened inside it.
  store_test::ScratchDir dir;
  std::unique_ptr<KeyValueStore> Make() { return SqliteStore::Open(dir.File("prefs.sqlite")); }
};

template <typename Maker>
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = maker.Make();
    ASSERT_NE(store, nullptr);
  }
  // Declared before store on purpose: members are destroyed in reverse order, so the store closes
  // its file before the maker removes the folder.
  Maker maker;
  std::unique_ptr<KeyValueStore> store;
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker>;
// Each test below runs once per maker, so an expectation has to hold for both stores.
TYPED_TEST_SUITE(KeyValueStoreTest, Makers);

TYPED_TEST(KeyValueStoreTest, AbsentKeysReadAsDefaults) {
  KeyValueStore& s = *this->store;
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_EQ(s.GetInt("missing", -7), -7);
  EXPECT_EQ(s.GetString("missing"), "");
  EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
  EXPECT_FALSE(s.HasKey("missing"));
}

TYPED_TEST(KeyValueStoreTest, ValuesReadBackBeforeAndAfterFlush) {
  KeyValueStore& s = *this->store;
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  s.SetInt("min", kMin);
  s.SetInt("max", kMax);
  s.SetString("text", "もぐもぐ 'quoted' \"x\"");
  s.SetString("empty", "");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "unflushed" : "flushed");
    // The default of 1 differs from the stored value, so a failed lookup cannot pass for a hit.
    EXPECT_EQ(s.GetInt("min", 1), kMin);
    EXPECT_EQ(s.GetInt("max"), kMax);
    EXPECT_EQ(s.GetString("text"), "もぐもぐ 'quoted' \"x\"");
    EXPECT_TRUE(s.HasKey("empty"));
    // A stored empty string is a value, not an absent key, so the default is not returned.
    EXPECT_EQ(s.GetString("empty", "dflt"), "");
    // Four keys wait on the first pass; the flush that ends it brings the count to 0 for the
    // second.
    EXPECT_EQ(s.pending_count(), pass == 0 ? 4 : 0);
    ASSERT_TRUE(s.Flush());
  }
}

TYPED_TEST(KeyValueStoreTest, KeyOfTheOtherKindReadsAsDefault) {
  KeyValueStore& s = *this->store;
  s.SetString("k", "12");
  // Nothing is converted between kinds: "12" is not parsed as 12, and the caller's default of 5
  // comes back.
  EXPECT_EQ(s.GetInt("k", 5), 5);
  s.SetInt("k", 12);  // replaces the string
  EXPECT_EQ(s.GetInt("k"), 12);
  EXPECT_EQ(s.GetString("k", "none"), "none");
  EXPECT_TRUE(s.HasKey("k"));
}

TYPED_TEST(KeyValueStoreTest, DeleteRemovesFlushedAndUnflushedKeys) {
  KeyValueStore& s = *this->store;
  s.SetInt("flushed", 1);
  ASSERT_TRUE(s.Flush());
  s.SetInt("new", 2);
  s.DeleteKey("flushed");
  s.DeleteKey("new");
  s.DeleteKey("never");
  EXPECT_FALSE(s.HasKey("flushed"));
  EXPECT_FALSE(s.HasKey("new"));
  EXPECT_EQ(s.GetInt("flushed", -1), -1);
  // The deletions of "flushed" and "new" both count as pending, even though "new" never reached a
  // flush. Deleting "never", which did not exist, adds nothing.
  EXPECT_EQ(s.pending_count(), 2);
  EXPECT_TRUE(s.Flush());
  EXPECT_FALSE(s.HasKey("flushed"));
}

}  // namespace
}  // namespace engine
