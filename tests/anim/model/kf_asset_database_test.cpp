/*
 * Exercises how animation databases find each other and hold assets. A database on the object made
 * by CreateNewObject becomes the static Instance, and a later one elsewhere shares that database's
 * list, so an asset added through either is found through both. The list refers to animations
 * without keeping them alive, which is why the tests hold the owning pointers themselves. Every
 * test builds its own context and world.
 */
#include "anim/model/kf_asset_database.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

class KfAssetDatabaseTest : public ::testing::Test {
 protected:
  void TearDown() override { world.Clear(); }
  static std::shared_ptr<KfAnimation> Anim(const char* name) {
    auto a = std::make_shared<KfAnimation>();
    a->name = name;
    return a;
  }
  // Declared before world, so it is constructed first and destroyed last.
  engine::OwnContext context;  // the test's own, as a new process has
  engine::World world;
};

TEST_F(KfAssetDatabaseTest, WithoutTheNamedObjectKeepsItsOwnList) {
  engine::LogCapture log;
  auto* db = world.CreateObject("elsewhere")->AddComponent<KfAssetDatabase>();
  EXPECT_EQ(log.Count("Not found KefremDatabase in this scene", engine::LogLevel::Plain), 1);
  EXPECT_FALSE(KfAssetDatabase::Instance);
  EXPECT_TRUE(db->animeList->empty());
  EXPECT_EQ(db->ScaleFactor, 1.0f);
  EXPECT_TRUE(db->AngleCurveParamAsRadian);
}

TEST_F(KfAssetDatabaseTest, LaterDatabasesShareTheInstanceList) {
  engine::GameObject* obj = KfAssetDatabase::CreateNewObject();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->name(), "KefremDatabase");
  auto* first = obj->GetComponent<KfAssetDatabase>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(KfAssetDatabase::Instance.get(), first);
  auto* second = world.CreateObject("other")->AddComponent<KfAssetDatabase>();
  EXPECT_EQ(second->animeList, first->animeList) << "the same list object";
  auto walk = Anim("walk");
  second->AddAnime(walk);
  EXPECT_EQ(first->GetAnime("walk"), walk);
}

TEST_F(KfAssetDatabaseTest, AddAnimeSkipsDuplicatesAndDropsReleasedAssets) {
  auto* db = KfAssetDatabase::CreateNewObject()->GetComponent<KfAssetDatabase>();
  auto a = Anim("a");
  auto b = Anim("b");
  db->AddAnime(a);
  db->AddAnime(b);
  // The same object again is ignored, so the size stays 2.
  db->AddAnime(a);
  EXPECT_EQ(db->animeList->size(), 2u);
  // This was the only owner, so the list entry now reads as null but still takes a slot.
  a.reset();
  EXPECT_EQ(db->GetAnimeArray().size(), 2u);
  EXPECT_EQ(db->GetAnimeArray()[0], nullptr) << "released, still listed until cleanup";
  auto c = Anim("c");
  // Adding is what purges released entries: the null slot goes, b moves to index 0 and c follows
  // it.
  db->AddAnime(c);
  auto list = db->GetAnimeArray();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], b);
  EXPECT_EQ(list[1], c);
}

TEST_F(KfAssetDatabaseTest, GetAnimeIsCaseSensitive) {
  auto* db = KfAssetDatabase::CreateNewObject()->GetComponent<KfAssetDatabase>();
  auto a = Anim("g_1_walk");
  auto dup = Anim("g_1_walk");
  db->AddAnime(a);
  // A second object with an equal name is accepted, since duplicates are judged by object and not
  // by name.
  db->AddAnime(dup);
  EXPECT_EQ(db->GetAnime("g_1_walk"), a) << "the first in list order";
  EXPECT_EQ(db->GetAnime("G_1_walk"), nullptr);
  EXPECT_EQ(db->GetAnime("missing"), nullptr);
}

}  // namespace
