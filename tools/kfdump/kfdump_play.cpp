// kfdump ASSET.kfa --play [options]: a headless sprite playing the asset, one JSON line for
// the state after the options and one per playback step.
#include "tools/kfdump/kfdump_play.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "anim/bind/kf_image_materials.h"
#include "anim/bind/kf_shader_manager.h"
#include "anim/model/kf_animation.h"
#include "anim/player/kf_sprite.h"
#include "engine/core/log.h"
#include "engine/core/play_mode.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/shader.h"
#include "tools/kfdump/kfdump_json.h"

namespace {

// An empty optional leaves the sprite's own setting alone, which differs from passing a zero. Only
// dt has a default here, because every step needs a frame time.
struct PlayOptions {
  float dt = 1.0f / 60.0f;
  std::optional<int64_t> steps;
  std::optional<float> speed;
  std::optional<KfAnimePlayDirection> dir;
  std::optional<int32_t> count;
  bool hflip = false;
  bool vflip = false;
  std::optional<float> start, end, frame;
};

// The whole string has to be the number: "1.5x" fails because parsing stops before the x.
// from_chars ignores the locale and takes no leading space or plus sign, but it does accept "inf"
// and "nan", so the finite test is needed as well.
bool ParseFloat(const std::string& s, float* out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, *out);
  return ec == std::errc() && p == e && std::isfinite(*out);
}

template <class I>
bool ParseInt(const std::string& s, I* out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, *out);
  return ec == std::errc() && p == e;
}

// Empty on success, else the message for stderr.
std::string ParseOptions(const std::vector<std::string>& args, PlayOptions* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--hflip") {
      o->hflip = true;
      continue;
    }
    if (a == "--vflip") {
      o->vflip = true;
      continue;
    }
    const bool takesValue = a == "--dt" || a == "--steps" || a == "--speed" || a == "--dir" ||
                            a == "--count" || a == "--start" || a == "--end" || a == "--frame";
    if (!takesValue) return "unknown option " + a;
    if (i + 1 >= args.size()) return a + " needs a value";
    // The next argument is taken as the value whatever it looks like, so "--speed -1" works. A
    // repeated option overwrites the earlier one.
    const std::string& v = args[++i];
    float f = 0;
    bool ok = true;
    if (a == "--dt") {
      ok = ParseFloat(v, &f) && f >= 0;
      // The field is set before ok is looked at. That does no harm, as the caller gives up on any
      // error message and never uses these options.
      o->dt = f;
    } else if (a == "--steps") {
      int64_t n = 0;
      ok = ParseInt(v, &n) && n >= 0;
      o->steps = n;
    } else if (a == "--speed") {
      ok = ParseFloat(v, &f);
      o->speed = f;
    } else if (a == "--dir") {
      o->dir = KfEnumParse<KfAnimePlayDirection>(v);
      ok = o->dir.has_value();
    } else if (a == "--count") {
      int32_t n = 0;
      ok = ParseInt(v, &n);
      o->count = n;
    } else {
      // The last branch serves --start, --end and --frame. An option added to takesValue without a
      // branch of its own would end up here and set the frame.
      ok = ParseFloat(v, &f);
      (a == "--start" ? o->start : a == "--end" ? o->end : o->frame) = f;
    }
    if (!ok) return "bad value for " + a + ": " + v;
  }
  return {};
}

// One key callback seen during a step; kind points to a string literal, so copies need no
// ownership.
struct Event {
  int32_t part;
  const char* kind;
  int32_t frame;
};

// The frame of the key that holds value, found by identity in the part's key list.
template <class Key>
int32_t KeyFrameOf(const std::vector<Key>& keys, const KfAttrValueInterface& value) {
  // Comparing addresses keeps two keys with equal contents at different frames apart. Both sides
  // are compared as the same base type, and keys without a value are skipped.
  for (const Key& k : keys)
    if (k.Value && static_cast<const KfAttrValueInterface*>(k.Value.get()) == &value)
      return k._Time;
  // No key holds this object; -1 cannot be mistaken for the first frame, 0.
  return -1;
}

void WriteVec3s(KfdumpJsonWriter& j, const std::vector<engine::Vector3>& v) {
  j.BeginArray();
  for (const auto& p : v) {
    j.BeginArray();
    j.Float(p.x);
    j.Float(p.y);
    j.Float(p.z);
    j.EndArray();
  }
  j.EndArray();
}

void WriteVec2s(KfdumpJsonWriter& j, const std::vector<engine::Vector2>& v) {
  j.BeginArray();
  for (const auto& p : v) {
    j.BeginArray();
    j.Float(p.x);
    j.Float(p.y);
    j.EndArray();
  }
  j.EndArray();
}

void WriteColors(KfdumpJsonWriter& j, const std::vector<engine::Color>& v) {
  j.BeginArray();
  for (const auto& c : v) {
    j.BeginArray();
    for (float ch : {c.r, c.g, c.b, c.a}) j.Float(ch);
    j.EndArray();
  }
  j.EndArray();
}

// For sub-mesh j: the index of the part drawn there, or -1 when it draws nothing.
void WriteSubmeshes(KfdumpJsonWriter& j, const KfSprite& s) {
  j.BeginArray();
  const engine::Mesh* mesh = s.mesh();
  const int n = mesh ? mesh->subMeshCount() : 0;
  for (int k = 0; k < n; ++k) {
    int32_t part = -1;
    // A sub-mesh without triangles stays at -1 even if a part is assigned to it. Part 0, the root,
    // is never reported, and if several parts share the sub-mesh the last one in the list wins.
    if (!mesh->GetTriangles(k).empty())
      for (const auto& p : s.GetParts())
        if (p && p->_index != 0 && p->_subMeshIndex == k) part = p->_index;
    j.Int(part);
  }
  j.EndArray();
}

std::string StateLine(int64_t step, const KfSprite& s, int finishedCalls,
                      const std::vector<Event>& events) {
  // Without a mesh the arrays are printed empty, so every line has the same members.
  static const std::vector<engine::Vector3> kNoVec3;
  static const std::vector<engine::Vector2> kNoVec2;
  static const std::vector<engine::Color> kNoColor;
  const engine::Mesh* mesh = s.mesh();
  KfdumpJsonWriter j;
  j.BeginObject();
  j.Key("step");
  j.Int(step);
  j.Key("frame");
  j.Float(s._animeFrame);
  j.Key("playing");
  j.Bool(s.IsPlaying());
  j.Key("finished");
  j.Bool(s.IsAnimationFinished());
  j.Key("finishedCalls");
  j.Int(finishedCalls);
  j.Key("events");
  j.BeginArray();
  for (const Event& e : events) {
    j.BeginObject();
    j.Key("part");
    j.Int(e.part);
    j.Key("kind");
    j.String(e.kind);
    j.Key("frame");
    j.Int(e.frame);
    j.EndObject();
  }
  j.EndArray();
  j.Key("vertices");
  WriteVec3s(j, mesh ? mesh->vertices() : kNoVec3);
  j.Key("uvs");
  WriteVec2s(j, mesh ? mesh->uv() : kNoVec2);
  j.Key("colors");
  WriteColors(j, mesh ? mesh->colors() : kNoColor);
  j.Key("extras");
  WriteVec2s(j, mesh ? mesh->uv2() : kNoVec2);
  j.Key("submeshes");
  WriteSubmeshes(j, s);
  j.EndObject();
  return j.text();
}

// The order here is fixed, whatever the order on the command line. The direction resets the play,
// so the starting frame has to come after it.
void ApplyOptions(KfSprite& s, const PlayOptions& o) {
  if (o.start) s.SetStartFrame(*o.start);
  if (o.end) s.SetEndFrame(*o.end);
  if (o.dir) s.SetPlayDirection(*o.dir);
  if (o.count) s.PlayCount = *o.count;
  if (o.speed) s.Speed = *o.speed;
  if (o.hflip) s.hFlip = true;
  if (o.vflip) s.vFlip = true;
  if (o.frame) s.SetAnimFrame(*o.frame);
}

// Steps of one pass of the play range (there and back for round trips) at the given frame
// time; the range's frame count when the frame never moves.
int64_t StepsOfOnePass(const KfSprite& s, const KfAnimation& anim, float dt) {
  // Frames advanced per step, without sign, as reverse play covers the same distance. At 30 fps,
  // speed 1 and dt 1/60 this is about 0.5, so a range of 10 frames takes 20 steps, or 40 for a
  // round trip.
  const double perStep = std::fabs(static_cast<double>(s.Speed) * dt * anim.FPS);
  // Both ends belong to the range: 0 to 9 is 10 frames. An end before the start still counts as
  // one frame.
  const int32_t range = std::max(1, s._endAnimeFrame - s._startAnimeFrame + 1);
  const double frames = range * (s.IsRoundTrip() ? 2.0 : 1.0);
  // A dt or speed of zero would divide by zero. The negated test also catches NaN.
  if (!(perStep > 0)) return static_cast<int64_t>(frames);
  // The cap bounds the run for tiny steps and keeps the value within what the cast can hold.
  return static_cast<int64_t>(std::min(std::ceil(frames / perStep), 1e7));
}

}  // namespace

KfaReadOptions PrepareKfdumpPlay() {
  // Names already registered are left alone, so a second call does not replace them.
  for (const std::string& name : KfShaderManager::AllShaderNames())
    if (!engine::Shader::Find(name))
      engine::Shader::Register(std::make_shared<engine::Shader>(name));
  KfaReadOptions options;
  options.bind_image = &KfPrepareMaterials;
  return options;
}

int RunKfdumpPlay(const std::shared_ptr<KfAnimation>& anim,
                  const std::vector<std::string>& options) {
  PlayOptions o;
  const std::string error = ParseOptions(options, &o);
  if (!error.empty()) {
    std::fprintf(stderr, "kfdump: %s\n", error.c_str());
    return 2;
  }
  engine::PlayMode::Set(true);
  engine::World world;
  engine::World::SetCurrent(&world);
  engine::Time::Reset();

  KfSprite* sprite = KfSprite::CreateSceneObject("kfdump")->GetComponent<KfSprite>();
  sprite->PlayAtStart = true;
  sprite->SetAnimation(anim);
  ApplyOptions(*sprite, o);

  // The callbacks below fill this vector through a reference. They are attached after the options
  // are applied, so whatever happens while applying them is not recorded and the line for step 0
  // has no events.
  std::vector<Event> events;
  for (const auto& p : sprite->GetParts()) {
    KfPart* part = p.get();
    part->AddOnUserDataKey([&events](KfPart& pt, const KfAttrValueInterface& v) {
      events.push_back({pt._index, "user", KeyFrameOf(pt._res->UserKeys, v)});
    });
    part->AddOnSoundKey([&events](KfPart& pt, const KfAttrValueInterface& v) {
      events.push_back({pt._index, "sound", KeyFrameOf(pt._res->SoundKeys, v)});
    });
  }
  int finishedCalls = 0;
  sprite->AnimationFinished = [&finishedCalls](KfSprite&) { ++finishedCalls; };

  // The default count reads the sprite's range, direction and speed, so it has to be worked out
  // after ApplyOptions.
  const int64_t steps = o.steps ? *o.steps : StepsOfOnePass(*sprite, *anim, o.dt);
  std::string line = StateLine(0, *sprite, finishedCalls, events);
  std::fprintf(stdout, "%s\n", line.c_str());
  for (int64_t step = 1; step <= steps; ++step) {
    // Events belong to one step and are dropped before the next, while finishedCalls keeps
    // counting over the whole run.
    events.clear();
    // The clock moves first, so that the update sees this step's frame time.
    engine::Time::BeginFrame(o.dt);
    sprite->UpdateAlways();
    line = StateLine(step, *sprite, finishedCalls, events);
    std::fprintf(stdout, "%s\n", line.c_str());
  }
  sprite->AnimationFinished = nullptr;
  // The world is emptied while events and finishedCalls still exist, because the callbacks hold
  // references to them and locals declared after the world are destroyed before it.
  world.Clear();
  // The current world is a local, so its address must not stay set after the return.
  engine::World::SetCurrent(nullptr);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
