// A small main screen built in code for the ending and book tests: the scene manager with
// its ending background, the texts in a temporary resources root, and screen templates for
// the ending, the book and the confirmation made of plain objects.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "anim/player/kf_sprite.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/store/memory_store.h"
#include "engine/store/store.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_sprite.h"
#include "game/data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/manager.h"
#include "shell/query.h"
#include "shell/text_tables.h"
#include "shell/web_mediator.h"
#include "tests/anim/player/kf_anim_builder.h"

namespace screens_test {

// Supplies a gtest fixture that runs screens frame by frame at a fixed time step against an
// in-memory store and generated texts. SetUp writes the text files and registers three templates,
// two of which call back into the fixture, so instantiating one of those builds a bare object tree
// and leaves a pointer to its main component in ending_ or book_. BuildManager is a separate call,
// which lets a test fill the store before the manager reads it. Step and RunTo then advance the
// shared world, and TearDown clears it before deleting the folder.
inline constexpr float kDt = 1.0f / 60.0f;

// A folder of this test program's own under the temporary folder: runs of the same tests in
// other processes at the same time do not share it.
inline std::string OwnTempDir(const std::string& name) {
  // In process 123 the name "x" gives "x_123" under the temporary folder.
  return ::testing::TempDir() + "/" + name + "_" + std::to_string(::getpid());
}

// "<lang><i>" for line i of a language: every line tells its language and index.
inline std::string Lines(const std::string& lang, int n) {
  // Lines("ja", 2) gives ["ja0","ja1"], and n = 0 gives an empty array. The language is not
  // escaped, so it must hold no quotes or backslashes.
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ",\"" : "\"") + lang + std::to_string(i) + "\"";
  return s + "]";
}

// Rows of cells "<lang><row>.<cell>\n", the last written cell without a break, then "".
inline std::string Rows(const std::string& lang, int cells, int written) {
  // With 8 cells and 3 written, row 0 for "ja" is "ja0.0\n", "ja0.1\n", "ja0.2" and then five
  // empty strings.
  std::string s = "[";
  for (int r = 0; r < 13; ++r) {
    s += r ? ",[" : "[";
    for (int c = 0; c < cells; ++c) {
      std::string cell;
      // The doubled backslash puts the two characters \n into the file, which JSON reads as a line
      // break; a raw break inside a string would be invalid JSON.
      if (c < written)
        cell = lang + std::to_string(r) + "." + std::to_string(c) + (c + 1 < written ? "\\n" : "");
      s += (c ? ",\"" : "\"") + cell + "\"";
    }
    s += "]";
  }
  return s + "]";
}

// Registers the clip under its full path but names it after the last segment, so "a/b/c" is loaded
// as "a/b/c" and reported by Shown as "c". A path without a slash is used whole, because npos + 1
// wraps to 0.
inline std::shared_ptr<KfAnimation> AddAnim(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  kf_test::AnimBuilder b(30, 9, name);
  b.AddPart("body", KfPartType::Normal, 0);
  auto a = b.Build();
  engine::Resources::Add<KfAnimation>(path, a);
  return a;
}

// A null sprite and a sprite without an animation both give the empty string, so a test can
// compare names without checking pointers first.
inline std::string Shown(const KfSprite* s) {
  return s && s->Animation() ? s->Animation()->name : "";
}

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Store::SetCurrent(store_);
    engine::Device::SetLanguage("ja");
    root_ = OwnTempDir(std::string("screens_test_") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by an interrupted run could carry the same name; it
    // is emptied before the new texts are written.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "/text");
    engine::Resources::SetRoot(root_);
    // Each language gets 21 lines, numbered 0 to 20.
    WriteText("text/ending.json", "{\"ja\":" + Lines("ja", 21) + ",\"en\":" + Lines("en", 21) +
                                      ",\"es\":" + Lines("es", 21) + "}");
    // The languages differ in shape on purpose of coverage: Japanese fills 3 of 8 cells, English
    // all 8, and Spanish has rows of 10.
    WriteText("text/book.json", "{\"ja\":" + Rows("ja", 8, 3) + ",\"en\":" + Rows("en", 8, 8) +
                                    ",\"es\":" + Rows("es", 10, 10) + "}");
    // The builder captures the fixture so that it can record the component it makes; it must not
    // be called once the fixture is gone.
    engine::Templates::Register("prefab/Ending",
                                [this](engine::World& w) { return BuildEnding(w); });
    engine::Templates::Register("prefab/Book", [this](engine::World& w) { return BuildBook(w); });
    engine::Templates::Register("prefab/Query", [](engine::World& w) {
      engine::GameObject* q = w.CreateObject("Query");
      q->AddComponent<Query>();
      return q;
    });
  }
  void TearDown() override {
    world_.Clear();
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, so leftover
    // files do not fail a test.
    std::filesystem::remove_all(root_, ec);
  }

  // The folder must already exist, since a failed open is not reported. The temporary stream
  // closes at the end of the statement, so the file is complete on return.
  void WriteText(const std::string& rel, const std::string& text) {
    std::ofstream(root_ + "/" + rel, std::ios::binary) << text;
  }

  // The scene manager (its creation step loads the saved progress) and its ending background.
  void BuildManager() {
    // The scope holds back the manager's creation step until the end of the function, so ending_bg
    // is already set when that step runs.
    engine::World::BuildScope scope(world_);
    engine::GameObject* o = world_.CreateObject("Manager");
    manager_ = o->AddComponent<Manager>();
    ending_bg_ = world_.CreateObject("ending_bg");
    ending_bg_->SetActive(false);
    manager_->ending_bg = ending_bg_->SelfRef();
  }

  // Children are made in world_, whatever world a builder was given, so the templates are only fit
  // for instantiating in world_.
  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    return world_.CreateObject(name, parent);
  }
  engine::TextMesh* TextChild(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<engine::TextMesh>();
  }
  engine::UISprite* SpriteChild(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<engine::UISprite>();
  }
  KfSprite* AnimChild(engine::GameObject* parent, const std::string& name) {
    // The factory makes the object together with its sprite, so it is attached to the parent
    // afterwards instead of going through Child.
    engine::GameObject* o = KfSprite::CreateSceneObject(name);
    o->transform().SetParent(&parent->transform(), false);
    return o->GetComponent<KfSprite>();
  }

  engine::GameObject* BuildEnding(engine::World& w) {
    engine::GameObject* root = w.CreateObject("Ending");
    Ending* e = root->AddComponent<Ending>();
    auto* audio = root->AddComponent<engine::AudioSource>();
    audio->SetLoop(true);
    e->clip_ending_1 = Clip("ending_1");
    e->clip_ending_2 = Clip("ending_2");
    e->black_panel = Child(root, "black_panel")->SelfRef();
    // The text hangs under its panel, not under the root, so it goes with the panel when that is
    // switched; the last panel is built the same way.
    e->ending_text = TextChild(e->black_panel.get(), "ending_text")->SelfRef<engine::TextMesh>();
    e->last_panel = Child(root, "last_panel")->SelfRef();
    e->ending_2_text = TextChild(e->last_panel.get(), "ending_2_text")->SelfRef<engine::TextMesh>();
    e->sprite = AnimChild(root, "ending_sprite")->SelfRef<KfSprite>();
    // Each pair holds the address of a reference field, so the assignment in the loop fills the
    // component itself and not a copy.
    for (auto [ref, name] :
         {std::pair{&e->icon_retry, "icon_retry"}, std::pair{&e->icon_nimbet, "icon_nimbet"},
          std::pair{&e->icon_tweet, "icon_tweet"}}) {
      engine::GameObject* icon = Child(root, name);
      SpriteChild(icon, "Background");
      *ref = icon->SelfRef();
    }
    e->update_info = Child(root, "update_info")->SelfRef();
    // No field keeps this sprite; it can be reached only through the update_info object.
    AnimChild(e->update_info.get(), "update_info_run_kfa");
    // Holds the latest ending built; a second instantiation replaces the pointer.
    ending_ = e;
    return root;
  }

  engine::GameObject* BuildBook(engine::World& w) {
    engine::GameObject* root = w.CreateObject("Book");
    Book* b = root->AddComponent<Book>();
    b->current = SpriteChild(root, "current")->SelfRef<engine::UISprite>();
    b->vol_sprite = SpriteChild(root, "b_vol")->SelfRef<engine::UISprite>();
    b->retry = Child(root, "b_retry")->SelfRef();
    b->nimbet = Child(root, "nimbet")->SelfRef();
    // Only this sprite has its automatic start turned off; the book's other two animated sprites
    // keep their default.
    AnimChild(b->nimbet.get(), "sprite")->PlayAtStart = false;
    b->desc = TextChild(root, "desc")->SelfRef<engine::TextMesh>();
    b->status = TextChild(root, "status")->SelfRef<engine::TextMesh>();
    b->comp = TextChild(root, "comp")->SelfRef<engine::TextMesh>();
    b->comp_gauge = AnimChild(root, "comp_gauge")->SelfRef<KfSprite>();
    b->turn = TextChild(root, "turn")->SelfRef<engine::TextMesh>();
    b->counter = TextChild(root, "counter")->SelfRef<engine::TextMesh>();
    b->update_info = Child(root, "update_info")->SelfRef();
    b->prev = SpriteChild(root, "b_prev")->SelfRef<engine::UISprite>();
    b->next = SpriteChild(root, "b_next")->SelfRef<engine::UISprite>();
    b->back = SpriteChild(root, "b_back")->SelfRef<engine::UISprite>();
    b->optout =
        Child(root, "b_optout")->AddComponent<engine::UIButton>()->SelfRef<engine::UIButton>();
    b->info_botton = AnimChild(root, "info_botton")->SelfRef<KfSprite>();
    book_ = b;
    return root;
  }

  // A looping clip of one second of silence.
  static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    // 8000 zeroed samples on one channel at 8000 per second make the one second.
    return std::make_shared<engine::AudioClip>(name, 8000, 1, std::vector<std::int16_t>(8000));
  }

  // Step(60) advances about one second; zero or a negative count runs nothing.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.RunFrame(kDt);
  }
  // Runs frames until t seconds of game time have passed since `since`.
  void RunTo(double since, double t) {
    while (engine::Time::time() - since < t - 1e-9) world_.RunFrame(kDt);
  }

  // Declared before the world, so it is built first and destroyed last, and the world never
  // outlives it.
  engine::OwnContext context_;  // the test's own, as a new process has
  engine::World world_;
  // Shared with the engine's current store, so a test can write saved values here before
  // BuildManager and read back what the screens saved.
  std::shared_ptr<engine::MemoryStore> store_ = std::make_shared<engine::MemoryStore>();
  std::string root_;
  // This and the pointers below do not own their objects. They stay null until the matching
  // builder has run and must not be used after the world is cleared.
  Manager* manager_ = nullptr;
  engine::GameObject* ending_bg_ = nullptr;
  Ending* ending_ = nullptr;
  Book* book_ = nullptr;
};

}  // namespace screens_test
