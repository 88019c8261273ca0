/*
 * Builds a small world that plays one animation asset, and steers it from the keyboard.
 * BuildKfViewScene creates the sprite, poses it on each frame in turn to get a box around them
 * all, fits the camera to that box, then starts playback and hands the sprite to a KfViewControls.
 * From then on the controls' Update turns key presses into changes of the sprite's state and
 * rewrites the status text from that same state. The status line has its own layer and camera, so
 * that fitting the main camera to the asset doesn't affect it.
 */
#include "tools/kfview/kfview_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/input/input.h"

namespace {

// Layer 5 gives the mask 1 << 5 = 32: the overlay camera draws just this layer and the main camera
// everything but it.
constexpr int kOverlayLayer = 5;

// Four presses of D come back to the start; ReverseRoundTrip takes the default branch to Forward.
KfAnimePlayDirection NextDirection(KfAnimePlayDirection d) {
  switch (d) {
    case KfAnimePlayDirection::Forward:
      return KfAnimePlayDirection::Reverse;
    case KfAnimePlayDirection::Reverse:
      return KfAnimePlayDirection::RoundTrip;
    case KfAnimePlayDirection::RoundTrip:
      return KfAnimePlayDirection::ReverseRoundTrip;
    default:
      return KfAnimePlayDirection::Forward;
  }
}

const char* DirectionName(KfAnimePlayDirection d) {
  switch (d) {
    case KfAnimePlayDirection::Forward:
      return "Forward";
    case KfAnimePlayDirection::Reverse:
      return "Reverse";
    case KfAnimePlayDirection::RoundTrip:
      return "RoundTrip";
    default:
      return "ReverseRoundTrip";
  }
}

// The box around the sprite's mesh over every frame of the asset; the sprite is left paused
// on frame 0.
engine::Bounds AllFramesBox(KfSprite& s) {
  s.Pause();
  engine::Bounds box;
  bool first = true;
  // Without an animation the loop still runs once, for frame 0.
  int end = s.Animation() ? s.Animation()->EndFrame : 0;
  for (int f = 0; f <= end; ++f) {
    s._animeFrame = static_cast<float>(f);
    s.UpdateVertex();
    s.UpdateAlways();
    const engine::Bounds& b = s.bounds();
    // The first frame replaces the default box instead of growing it, so the default's own
    // position never enters the result.
    if (first) {
      box = b;
      first = false;
    } else {
      box.Encapsulate(b.min());
      box.Encapsulate(b.max());
    }
  }
  s._animeFrame = 0;
  s.UpdateVertex();
  return box;
}

}  // namespace

std::string KfViewControls::StatusText(const KfSprite& s) {
  char buf[160];
  int end = s.Animation() ? s.Animation()->EndFrame : 0;
  std::snprintf(buf, sizeof buf, "frame %d / %d  %s  x%.2f%s%s%s",
                static_cast<int>(std::floor(s._animeFrame)), end, DirectionName(s.PlayDirection()),
                s.Speed, s.IsPlaying() ? "" : "  paused", s.hFlip ? "  H" : "",
                s.vFlip ? "  V" : "");
  return buf;
}

void KfViewControls::Update() {
  using engine::Input;
  using engine::KeyCode;
  KfSprite* s = sprite.get();
  if (!s) return;
  if (Input::GetKeyDown(KeyCode::Escape)) engine::Application::Quit();
  if (Input::GetKeyDown(KeyCode::Space)) {
    if (s->IsPlaying())
      s->Pause();
    else
      s->Play();
  }
  // Both arrows pressed in the same update cancel out to 0, and the sprite then isn't paused.
  int step = (Input::GetKeyDown(KeyCode::RightArrow) ? 1 : 0) -
             (Input::GetKeyDown(KeyCode::LeftArrow) ? 1 : 0);
  if (step != 0) {
    s->Pause();
    int lo = s->_startAnimeFrame, hi = s->_endAnimeFrame;
    // Playback can stop between frames, so the position is floored before stepping. Stepping wraps
    // within the sprite's start and end frames: with 0 to 59, right from 59.6 gives 60 and so 0,
    // left from 0.4 gives -1 and so 59.
    int f = static_cast<int>(std::floor(s->_animeFrame)) + step;
    if (f > hi) f = lo;
    if (f < lo) f = hi;
    s->_animeFrame = static_cast<float>(f);
  }
  if (Input::GetKeyDown(KeyCode::H)) s->hFlip = !s->hFlip;
  if (Input::GetKeyDown(KeyCode::V)) s->vFlip = !s->vFlip;
  if (Input::GetKeyDown(KeyCode::D)) s->SetPlayDirection(NextDirection(s->PlayDirection()), true);
  // Equals counts as plus because many keyboards have + on that key with Shift. Speed stays within
  // -8 to 8 and may pass through 0 into negative values.
  if (Input::GetKeyDown(KeyCode::Plus) || Input::GetKeyDown(KeyCode::Equals) ||
      Input::GetKeyDown(KeyCode::KeypadPlus))
    s->Speed = std::min(s->Speed + 0.25f, 8.0f);
  if (Input::GetKeyDown(KeyCode::Minus) || Input::GetKeyDown(KeyCode::KeypadMinus))
    s->Speed = std::max(s->Speed - 0.25f, -8.0f);
  if (engine::TextMesh* t = status.get()) {
    t->text = StatusText(*s);
    // The overlay shows the screen in pixels, origin at the centre.
    if (engine::Camera* c = overlay.get()) {
      float w = static_cast<float>(engine::Device::screenWidth());
      float h = static_cast<float>(engine::Device::screenHeight());
      // A half height of h / 2 makes one unit one pixel. At 540x960 the size is 480 and the text
      // sits at (-262, 472), 8 pixels in from the top left corner. Doing this on every update
      // keeps it there when the window is resized.
      c->orthographicSize = h / 2;
      t->transform().localPosition = {-w / 2 + 8, h / 2 - 8, 0};
    }
  }
}

void FitCamera(engine::Camera& camera, const engine::Bounds& box) {
  float aspect = static_cast<float>(engine::Device::screenWidth()) /
                 static_cast<float>(std::max(engine::Device::screenHeight(), 1));
  // The half height must also hold the box's width. With extents 90 by 100 on a 540x960 screen, 90
  // / 0.5625 = 160 exceeds 100, so the size becomes 176 with the margin. The lower limits avoid
  // division by zero and a zero size for an empty box.
  float half_h = std::max(box.extents.y, box.extents.x / std::max(aspect, 1e-3f));
  camera.orthographicSize = std::max(half_h * 1.1f, 1e-3f);
  engine::Vector3 c = box.center;
  camera.transform().localPosition = {c.x, c.y, box.min().z - 100};
}

KfViewScene BuildKfViewScene(engine::World& world, std::shared_ptr<const KfAnimation> asset,
                             engine::Color background, bool with_status) {
  KfViewScene scene;
  // CreateSceneObject below is given no world, so this one is made current first and the earlier
  // one is put back at the end.
  engine::World* previous = engine::World::HasCurrent() ? &engine::World::Current() : nullptr;
  engine::World::SetCurrent(&world);
  engine::GameObject* cam = world.CreateObject("Main Camera");
  scene.camera = cam->AddComponent<engine::Camera>();
  scene.camera->backgroundColor = background;
  scene.camera->cullingMask = ~(1 << kOverlayLayer);
  scene.camera->farClipPlane = 10000;

  engine::GameObject* obj = KfSprite::CreateSceneObject(asset ? asset->name : "kfview");
  scene.sprite = obj->GetComponent<KfSprite>();
  scene.sprite->SetAnimation(asset);
  // The animation has to be set before this, since the measuring reads its frames, and Play has to
  // follow, since the measuring leaves the sprite paused.
  FitCamera(*scene.camera, AllFramesBox(*scene.sprite));
  scene.sprite->Play();

  engine::GameObject* ctl = world.CreateObject("kfview");
  scene.controls = ctl->AddComponent<KfViewControls>();
  scene.controls->sprite = engine::Ref<KfSprite>(scene.sprite);
  if (with_status) {
    engine::GameObject* ui = world.CreateObject("Overlay Camera");
    ui->transform().localPosition = {0, 0, -10};
    auto* ui_cam = ui->AddComponent<engine::Camera>();
    ui_cam->depth = 1;
    // Clearing depth alone keeps the main camera's picture beneath the text.
    ui_cam->clearFlags = engine::CameraClearFlags::Depth;
    ui_cam->cullingMask = 1 << kOverlayLayer;
    engine::GameObject* label = world.CreateObject("status");
    label->SetLayer(kOverlayLayer);
    auto* text = label->AddComponent<engine::TextMesh>();
    text->characterSize = 20;  // 20 pixels per em
    text->SetColor({1, 1, 1, 1});
    scene.controls->status = engine::Ref<engine::TextMesh>(text);
    scene.controls->overlay = engine::Ref<engine::Camera>(ui_cam);
  }
  // If no world was current before, this one stays current after the return.
  if (previous && previous != &world) engine::World::SetCurrent(previous);
  return scene;
}
