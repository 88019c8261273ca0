/*
 * Checks the resource cache against real files: loading by a path without its extension, sharing,
 * which failures are logged, and unloading. The fixture points Resources at a scratch folder and
 * registers a loader that counts its calls, so a test can tell a cache hit from a second read. The
 * template test at the end stands apart from the fixture and checks when Awake runs during a
 * build.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;
using engine::Resources;

namespace {

struct TextAsset {
  std::string text;
};
// Has no loader. The tests ask for it at a path already loaded as TextAsset, to provoke a type
// mismatch.
struct OtherAsset {};
// An asset that holds another one, as a material holds its texture.
struct HolderAsset {
  std::shared_ptr<TextAsset> inner;
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("nimbet_res_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "se");
    std::ofstream(root_ / "se" / "jump.txt") << "boing";
    Resources::SetRoot(root_.string());
    // The lambda captures the fixture, so this loader must not be called once the fixture is gone.
    Resources::RegisterLoader<TextAsset>("txt", [this](const std::string& file) {
      ++loads_;
      std::ifstream in(file);
      auto a = std::make_shared<TextAsset>();
      std::getline(in, a->text);
      return a;
    });
  }
  void TearDown() override { fs::remove_all(root_); }
  engine::OwnContext context_;  // a resource cache of the test's own
  fs::path root_;
  int loads_ = 0;
};

}  // namespace

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndShares) {
  auto a = Resources::Load<TextAsset>("se/jump");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text, "boing");
  // This compares pointers, not text: a second copy with equal text would fail.
  EXPECT_EQ(Resources::Load<TextAsset>("se/jump"), a);
  EXPECT_EQ(loads_, 1);
}

TEST_F(ResourcesTest, MissingOrMistypedIsAbsentAndLoggedOnce) {
  engine::LogCapture log;
  EXPECT_FALSE(Resources::Load<TextAsset>("se/none"));
  EXPECT_FALSE(Resources::Load<TextAsset>("se/none"));
  EXPECT_EQ(log.Count("se/none", engine::LogLevel::Warning), 1);
  ASSERT_TRUE(Resources::Load<TextAsset>("se/jump"));
  EXPECT_FALSE(Resources::Load<OtherAsset>("se/jump"));
  EXPECT_FALSE(Resources::Load<TextAsset>("../etc/passwd")) << "paths stay inside the root";
}

// A lookup with a fallback (a language variant) says nothing when the variant is not there,
// but still finds it when it is, and still reports a file that is there and cannot be read.
TEST_F(ResourcesTest, LoadIfPresentIsQuietOnlyAboutAMissingFile) {
  engine::LogCapture log;
  EXPECT_FALSE(Resources::LoadIfPresent<TextAsset>("se/none_en"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Resources::LoadIfPresent<TextAsset>("se/jump"), Resources::Load<TextAsset>("se/jump"));
  // The line before has loaded se/jump as text, so this is a type mismatch rather than a missing
  // file and must still warn.
  EXPECT_FALSE(Resources::LoadIfPresent<OtherAsset>("se/jump"));
  EXPECT_EQ(log.Count("se/jump is of another type", engine::LogLevel::Warning), 1);
}

TEST_F(ResourcesTest, UnloadReleasesOnlyUnreferencedAssets) {
  auto held = Resources::Load<TextAsset>("se/jump");
  // The local pointer counts as a use, so nothing is released until it is reset.
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
  held.reset();
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
  ASSERT_TRUE(Resources::Load<TextAsset>("se/jump"));
  EXPECT_EQ(loads_, 2) << "reloaded from the file after release";
}

TEST_F(ResourcesTest, UnloadReleasesAnAssetHeldOnlyByAnotherUnusedOne) {
  // The holder sorts after what it holds, so one pass meets the held asset while it is still
  // referred to.
  fs::create_directories(root_ / "zz");
  // The loader ignores the content; the file only has to exist.
  std::ofstream(root_ / "zz" / "holder.hold") << "";
  Resources::RegisterLoader<HolderAsset>("hold", [](const std::string&) {
    auto h = std::make_shared<HolderAsset>();
    // Loads from inside a loader, so one outer call leaves two assets in the cache.
    h->inner = Resources::Load<TextAsset>("se/jump");
    return h;
  });
  // The returned pointer dies with this statement, leaving the holder with no user outside the
  // cache.
  ASSERT_TRUE(Resources::Load<HolderAsset>("zz/holder")->inner);
  EXPECT_EQ(Resources::loadedCount(), 2);
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 2);
  EXPECT_EQ(Resources::loadedCount(), 0);
}

TEST(Templates, InstantiateBuildsInOneScopeThenAwakens) {
  struct Probe : engine::Component {
    bool sibling_seen = false;
    // The sibling is created after this component is added, so it is found only if Awake waits for
    // the whole build function.
    void Awake() override { sibling_seen = engine::World::Current().Find("sibling") != nullptr; }
  };
  engine::World w;
  engine::World::SetCurrent(&w);
  engine::Templates::Register("prefab/Probe", [](engine::World& world) {
    auto* root = world.CreateObject("probe");
    root->AddComponent<Probe>();
    world.CreateObject("sibling", root);
    return root;
  });
  auto* root = engine::Templates::Instantiate("prefab/Probe", w);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->GetComponent<Probe>()->sibling_seen);
  engine::LogCapture log;
  EXPECT_EQ(engine::Templates::Instantiate("prefab/None", w), nullptr);
  EXPECT_TRUE(log.Contains("prefab/None"));
  engine::Templates::Reset();
}
