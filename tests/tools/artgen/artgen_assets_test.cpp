// The game's assets as the build made them in build/assets, loaded the way the game loads
// them: every resource of the list, and the shapes the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "anim/bind/kfa_loader.h"
#include "anim/model/kf_part_res.h"
#include "app/main_scene.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_loader.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_atlas_loader.h"
#include "tools/artgen/resource_list.h"

namespace {

using artgen::ResourceEntry;
using artgen::ResourceKind;

// Resources is shared by the whole program, so each test sets it up anew and resets it afterwards.
// The reset comes before the root and the loaders are set, so that nothing from an earlier test
// mixes with them.
class GameAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::Reset();
    engine::Resources::SetRoot(ARTGEN_ASSET_DIR);
    RegisterKfaLoader();
    engine::RegisterUiAtlasLoader();
    engine::RegisterAudioClipLoaders();
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs over a list that
    // could not be read.
    ASSERT_TRUE(artgen::ReadResourceList(ARTGEN_RESOURCE_LIST, &list, &error)) << error;
  }
  void TearDown() override { engine::Resources::Reset(); }
  // Gives null for an animation that is not there. Some tests below count on that to find out
  // which optional poses a set lacks.
  std::shared_ptr<KfAnimation> Anim(const std::string& name) {
    return engine::Resources::Load<KfAnimation>("kfpj/Export/assets/" + name);
  }
  std::vector<ResourceEntry> list;
};

// The kind of an entry decides which type its path is loaded as and what must hold. A failed
// ASSERT ends the whole test, while a failed EXPECT lets the remaining entries be checked.
TEST_F(GameAssets, EveryListedResourceLoads) {
  int anims = 0, sprites = 0;
  // Counted and compared only in builds with sound, hence the attribute.
  [[maybe_unused]] int clips = 0;
  for (const ResourceEntry& e : list) {
    SCOPED_TRACE("resource list line " + std::to_string(e.line) + ": " + e.path);
    switch (e.kind) {
      case ResourceKind::Anim: {
        auto a = engine::Resources::Load<KfAnimation>(e.path);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->FPS, 30);
        for (const auto& image : a->ImageList) EXPECT_TRUE(image && image->texture) << image->path;
        ++anims;
        break;
      }
      // An entry of this kind passes only when the load finds nothing, so art that turns up under
      // such a path fails the test.
      case ResourceKind::Absent:
        EXPECT_FALSE(engine::Resources::Load<KfAnimation>(e.path));
        break;
      case ResourceKind::Atlas:
        EXPECT_TRUE(engine::Resources::Load<engine::UIAtlas>(e.path));
        break;
      // Here the path names the atlas and e.sprite the picture inside it, so many entries may
      // share one path.
      case ResourceKind::Sprite: {
        auto atlas = engine::Resources::Load<engine::UIAtlas>(e.path);
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(atlas->GetSprite(e.sprite)) << e.sprite;
        ++sprites;
        break;
      }
      case ResourceKind::Clip:
#if ARTGEN_HAS_SOUND
        EXPECT_TRUE(engine::Resources::Load<engine::AudioClip>(e.path));
        ++clips;
#endif
        break;
    }
  }
  // The loop passes trivially over an empty or shortened list. These floors make sure that it had
  // something to check.
  EXPECT_GT(anims, 100);
  EXPECT_GT(sprites, 60);
#if ARTGEN_HAS_SOUND
  EXPECT_EQ(clips, 8);
#endif
}

// The names the main scene loads its art by are the names the art is made under.
// Every picture the game loads ships with its packed twin, which the loaders read in its
// place and which decodes to the very RGBA bytes of the PNG.
TEST_F(GameAssets, EveryPictureHasAPackedTwinOfTheSamePixels) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ARTGEN_ASSET_DIR)) {
    if (entry.path().extension() != ".png") continue;
    const std::string png = entry.path().string();
    SCOPED_TRACE(png);
    // The picture is decoded by two roads: ReadPicture and DecodePicture go through the packed
    // twin, as the packed flag confirms, and LoadPng gives the reference to compare with.
    auto picture = engine::Texture::ReadPicture(png);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->packed);
    auto packed = engine::Texture::DecodePicture(*picture);
    auto decoded = engine::Texture::LoadPng(png);
    ASSERT_TRUE(packed && decoded);
    EXPECT_EQ(packed->width, decoded->width);
    EXPECT_EQ(packed->height, decoded->height);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel arrays.
    EXPECT_TRUE(packed->pixels == decoded->pixels);
    ++pictures;
  }
  EXPECT_GE(pictures, 16) << "the UI atlas and the animations' sheets";
}

TEST_F(GameAssets, TheMainSceneFindsItsArt) {
  EXPECT_TRUE(engine::Resources::Load<KfAnimation>(main_scene::kGaugeAnimation));
  auto atlas = engine::Resources::Load<engine::UIAtlas>(main_scene::kAtlas);
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(atlas->GetSprite(main_scene::kBackgroundSprite));
  for (const char* clip : {main_scene::kMusic, main_scene::kClipMix, main_scene::kClipTouch,
                           main_scene::kClipAttack, main_scene::kClipPull})
    EXPECT_TRUE(engine::Resources::Load<engine::AudioClip>(clip)) << clip;
}

// EndFrame is the number of the last frame, counted from 0, so 100 stands for frames 0 to 100.
// Changing the length of a gauge means changing the number here and wherever the game counts on
// it.
TEST_F(GameAssets, GaugesHaveTheFramesTheGameCounts) {
  struct Case {
    const char* name;
    int end_frame;
  } cases[] = {
      {"x_exp_gauge_run_kfa", 299},
      {"x_comp_gauge_run_kfa", 100},
      {"x_comp_gauge_run_en_kfa", 100},
      {"x_comp_gauge_run_es_kfa", 100},
  };
  for (const Case& c : cases) {
    auto a = Anim(c.name);
    ASSERT_TRUE(a) << c.name;
    EXPECT_EQ(a->EndFrame, c.end_frame) << c.name;
  }
}

// Every form is built of parts the runtime moves, not one picture; every play set has the
// poses the game cannot do without, and some sets lack the optional ones.
TEST_F(GameAssets, FormsAreRiggedAndSetsCarryTheirPoses) {
  for (int n = 1; n <= 13; ++n) {
    auto a = Anim("g_" + std::to_string(n) + "_stay_1_run_kfa");
    ASSERT_TRUE(a) << n;
    int drawn = 0;
    // Only parts of type Normal count as drawn. The comparison adds 1 or 0 for each part.
    for (const auto& p : a->PartList) drawn += p->Type == KfPartType::Normal;
    EXPECT_GE(drawn, 6) << "form " << n;
  }
  // Only forms 1 to 11 are held to a full set of poses; for 12 and 13 this test asks for stay_1
  // alone.
  int without_stay_3 = 0, without_attack_2 = 0;
  for (int n = 1; n <= 11; ++n) {
    std::string set = "g_" + std::to_string(n) + "_";
    for (const char* pose : {"stay_1", "stay_2", "walk", "attack_1", "mix", "trans"})
      EXPECT_TRUE(Anim(set + pose + "_run_kfa")) << set << pose;
    without_stay_3 += !Anim(set + "stay_3_run_kfa");
    without_attack_2 += !Anim(set + "attack_2_run_kfa");
  }
  // At least one set must lack each optional pose, so a missing pose remains a case that really
  // occurs in the assets.
  EXPECT_GT(without_stay_3, 0);
  EXPECT_GT(without_attack_2, 0);
  for (const char* food : {"g_1_down_run_kfa", "g_1_damage_run_kfa"}) EXPECT_TRUE(Anim(food));
}

// A looping animation joins without a hitch: from its last frame back to frame 0 nothing moves
// further than it moves between two frames inside the loop.
TEST_F(GameAssets, LoopsJoinWithoutAJump) {
  // Candidates, not all of which need exist: 6 names here, 13 * 4 = 52 poses of the forms and 2 *
  // 3 = 6 endings make 64.
  std::vector<std::string> loops = {"g_1_down_run_kfa",      "g_1_damage_run_kfa",
                                    "x_botton_info_run_kfa", "update_info_2_run_kfa",
                                    "ending_2_run_kfa",      "ending_3_run_kfa"};
  for (int n = 1; n <= 13; ++n)
    for (const char* pose : {"stay_1", "stay_2", "stay_3", "walk"})
      loops.push_back("g_" + std::to_string(n) + "_" + pose + "_run_kfa");
  for (const char* way : {"A", "B"})
    for (int step = 1; step <= 3; ++step)
      loops.push_back(std::string("ending_") + way + "_" + std::to_string(step) + "_run_kfa");
  int checked = 0;
  for (const std::string& name : loops) {
    auto a = Anim(name);
    if (!a) continue;  // a pose some sets leave out
    ++checked;
    const int last = a->EndFrame;
    for (const auto& p : a->PartList) {
      // One animated value of a part. The slack is in the value's own unit and allows a small step
      // at the seam even where the value stands still inside the loop; angle marks values that
      // wrap at 360.
      struct Track {
        const char* what;
        std::function<double(int)> at;
        double slack;
        bool angle;
      } tracks[] = {
          {"x", [&](int f) { return p->PosX(f); }, 1.0, false},
          {"y", [&](int f) { return p->PosY(f); }, 1.0, false},
          {"angle", [&](int f) { return p->Angle(f); }, 0.5, true},
          {"scale x", [&](int f) { return p->ScaleX(f); }, 0.003, false},
          {"scale y", [&](int f) { return p->ScaleY(f); }, 0.003, false},
      };
      for (const Track& t : tracks) {
        // Angles are compared the short way round: 359 and 1 differ by 358, and 360 - 358 = 2 is
        // the smaller gap.
        auto gap = [&](double a, double b) {
          double d = std::abs(a - b);
          return t.angle ? std::min(d, std::abs(360 - std::fmod(d, 360.0))) : d;
        };
        double inside = 0;
        // Takes the largest step between neighbouring frames, up to the one that ends at the last
        // frame. The step from the last frame back to 0 is left out, as it is the one being
        // judged.
        for (int f = 0; f < last; ++f) inside = std::max(inside, gap(t.at(f), t.at(f + 1)));
        // If x moves at most 4 between frames, the seam may jump by up to 4 * 1.5 + 1 = 7.
        EXPECT_LE(gap(t.at(last), t.at(0)), inside * 1.5 + t.slack)
            << name << " part " << p->Name << " " << t.what << " jumps at the loop";
      }
    }
  }
  // Of the 64 candidates at least 51 must load, so the skip above cannot hide a wholesale loss of
  // animations.
  EXPECT_GT(checked, 50);
}

TEST_F(GameAssets, ButtonsAreLargeEnoughAndSpeakTheirLanguage) {
  auto atlas = engine::Resources::Load<engine::UIAtlas>("ui/main");
  ASSERT_TRUE(atlas);
  int buttons = 0;
  for (const auto& [name, sprite] : atlas->sprites()) {
    // rfind with position 0 can match only at the start of the name, so each of these is a prefix
    // test.
    bool button = name.rfind("b_", 0) == 0 || name.rfind("icon_", 0) == 0 ||
                  name.rfind("bt_", 0) == 0 || name.rfind("screenshot", 0) == 0;
    if (!button) continue;
    ++buttons;
    EXPECT_GE(sprite.pixels.height, 64) << name;
    EXPECT_GE(sprite.pixels.width, 64) << name;
  }
  EXPECT_GT(buttons, 30);
  // The words differ between the variants, so the pictures do.
  ASSERT_TRUE(atlas->texture()->EnsurePixels());
  // The lambda below reads tex.pixels directly, so the pixels must have been made available first;
  // the ASSERT above leaves the test if they were not.
  const auto& tex = *atlas->texture();
  // Copies a sprite's rectangle out of the atlas row by row, four bytes a pixel. A name the atlas
  // lacks gives an empty vector, which the asserts below report as a missing variant.
  auto pixels = [&](const std::string& name) {
    const engine::UIAtlasSprite* s = atlas->GetSprite(name);
    std::vector<std::uint8_t> out;
    if (!s) return out;
    const int x0 = static_cast<int>(s->pixels.x), y0 = static_cast<int>(s->pixels.y);
    const int w = static_cast<int>(s->pixels.width), h = static_cast<int>(s->pixels.height);
    for (int y = y0; y < y0 + h; ++y) {
      // Byte offset of the row's first pixel: in an atlas 1024 wide, x0 = 10 and y = 2 give (2 *
      // 1024 + 10) * 4 = 8232.
      std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.width) +
                        static_cast<std::size_t>(x0)) *
                       4;
      out.insert(out.end(), tex.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                 tex.pixels.begin() + static_cast<std::ptrdiff_t>(at + std::size_t(w) * 4));
    }
    return out;
  };
  // Every picture with words comes in the three languages: Spanish players never see English.
  int variants = 0;
  for (const auto& [name, sprite] : atlas->sprites()) {
    // The length is tested first because size() - 3 would wrap round for a shorter name.
    if (name.size() < 3 || name.compare(name.size() - 3, 3, "_en") != 0) continue;
    const std::string base = name.substr(0, name.size() - 3);
    // The English name came from the atlas itself, so only the other two can be missing.
    auto ja = pixels(base), en = pixels(base + "_en"), es = pixels(base + "_es");
    ASSERT_FALSE(ja.empty()) << base;
    ASSERT_FALSE(es.empty()) << base << " has no Spanish variant";
    // Variants of different sizes give vectors of different lengths and so count as different too.
    EXPECT_NE(ja, en) << base;
    if (base != "b_no") {  // "No" is the Spanish word too
      EXPECT_NE(en, es) << base;
    }
    EXPECT_NE(ja, es) << base;
    ++variants;
  }
  EXPECT_GE(variants, 15);
}

// An animation made in English is made in Spanish too.
TEST_F(GameAssets, EveryEnglishAnimationHasASpanishOne) {
  int english = 0;
  for (const ResourceEntry& e : list) {
    const std::string suffix = "_en_kfa";
    // As above, the length test guards the subtraction on the next line, which would otherwise
    // wrap and make compare throw.
    if (e.kind != ResourceKind::Anim || e.path.size() < suffix.size() ||
        e.path.compare(e.path.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    ++english;
    // A path ending in x_comp_gauge_run_en_kfa becomes one ending in x_comp_gauge_run_es_kfa. It
    // is loaded directly and not looked up in the list, so the animation itself has to be there.
    const std::string spanish = e.path.substr(0, e.path.size() - suffix.size()) + "_es_kfa";
    EXPECT_TRUE(engine::Resources::Load<KfAnimation>(spanish)) << spanish;
  }
  EXPECT_GE(english, 3);
}

}  // namespace
