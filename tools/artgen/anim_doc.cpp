/*
 * Builds kfanim/1 animation documents in memory and writes them as JSON. SetKey fills a part's
 * tracks in time order, and ToJson walks the parts and asks CurveOf how each key moves to its
 * successor. EvalNumber computes a track's value at a time straight from the keys, using the same
 * HermiteHandles as the written curves so that both describe the same motion.
 */
#include "tools/artgen/anim_doc.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

double Round4(double v) {
  return std::round(v * 10000.0) / 10000.0;
}

// Hermite slope handles: the runtime takes StartV - start and EndV - end as the slopes.
void HermiteHandles(Ease e, double s, double v, double* start_v, double* end_v) {
  // Going from 0 to 10, Out gives handles 20 and 10, so slopes 20 and 0: a fast start and a soft
  // landing. In gives 0 and 20, slopes 0 and 10 doubled to 10 - 0 = 10 past the end value.
  double d = v - s;
  switch (e) {
    case Ease::Out:
      *start_v = s + 2.0 * d;
      *end_v = v;
      break;
    case Ease::In:
      *start_v = s;
      *end_v = v + 2.0 * d;
      break;
    // Both slopes are zero, for a soft start and stop. Step and Linear never get here, as both
    // callers deal with them first.
    default:
      *start_v = s;
      *end_v = v;
      break;
  }
}

// Cubic through s at t = 0 and e at t = 1, with t as the fraction of the span. With the Out
// handles for 0 to 10, t = 0.5 gives 5 + 0.125 * 20 = 7.5.
double Hermite(double t, double s, double e, double sv, double ev) {
  double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * s + (3 * t2 - 2 * t3) * e + (t3 - 2 * t2 + t) * (sv - s) +
         (t3 - t2) * (ev - e);
}

// Returns null when no curve should be written: for a Step key, for the last key, and for
// booleans, which cannot be blended.
Json CurveOf(const AnimKey& k, const AnimKey* next) {
  if (k.ease == Ease::Step || !next) return Json();  // no curve member: held until the next key
  // Structured values (colour blends) move linearly; Hermite handles are numbers.
  if (k.ease == Ease::Linear || !k.v.is_number() || !next->v.is_number())
    return k.v.is_boolean() ? Json() : Json{{"type", "Linear"}};
  double s = k.v.get<double>(), v = next->v.get<double>(), sv, ev;
  HermiteHandles(k.ease, s, v, &sv, &ev);
  return Json{{"type", "Hermite"}, {"startV", Round4(sv)}, {"endV", Round4(ev)}};
}

}  // namespace

// Keeps each track sorted by time with one key per time; setting a time again replaces its value
// and ease. CurveOf and EvalNumber depend on that order. Only a bare floating-point value is
// rounded: integers stay integers, and numbers inside arrays or objects are left alone.
void PartDoc::SetKey(const std::string& tag, int t, Json v, Ease ease) {
  if (v.is_number_float()) v = Round4(v.get<double>());
  auto& list = keys[tag];
  auto it = std::lower_bound(list.begin(), list.end(), t,
                             [](const AnimKey& k, int tt) { return k.t < tt; });
  if (it != list.end() && it->t == t) {
    it->v = std::move(v);
    it->ease = ease;
  } else {
    list.insert(it, AnimKey{t, std::move(v), ease});
  }
}

std::string AnimDoc::ToJson() const {
  Json j;
  j["format"] = "kfanim/1";
  j["name"] = name;
  j["fps"] = fps;
  j["endFrame"] = end_frame;
  Json imgs = Json::array();
  for (const std::string& p : images) imgs.push_back(Json{{"path", p}});
  j["images"] = imgs;
  Json parts_json = Json::array();
  for (const PartDoc& p : parts) {
    Json pj;
    pj["name"] = p.name;
    pj["type"] = p.type;
    pj["parent"] = p.parent;
    if (p.type == "Normal") {
      pj["image"] = p.image;
      // The format takes the right and bottom edges here, not a width and height.
      pj["picArea"] = {p.pic.x, p.pic.y, p.pic.right(), p.pic.bottom()};
      pj["origin"] = {p.origin_x, p.origin_y};
      pj["alphaBlend"] = p.alpha_blend;
    }
    Json keys_json = Json::object();
    for (const auto& [tag, list] : p.keys) {
      Json lj = Json::array();
      for (std::size_t i = 0; i < list.size(); ++i) {
        // The ease belongs to the span after a key, so the last key has no next and gets no curve.
        const AnimKey* next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        Json kj{{"t", list[i].t}, {"v", list[i].v}};
        Json curve = CurveOf(list[i], next);
        if (!curve.is_null()) kj["curve"] = curve;
        lj.push_back(kj);
      }
      keys_json[tag] = lj;
    }
    pj["keys"] = keys_json;
    parts_json.push_back(pj);
  }
  j["parts"] = parts_json;
  return j.dump(1) + "\n";
}

double EvalNumber(const std::vector<AnimKey>& keys, double t, double fallback) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().t) return keys.front().v.get<double>();
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    const AnimKey& a = keys[i];
    const AnimKey& b = keys[i + 1];
    // A time exactly on a key belongs to the span that starts there. A span that gets past this
    // line has a.t < b.t, so the division below cannot be by zero.
    if (t >= b.t) continue;
    double s = a.v.get<double>(), e = b.v.get<double>();
    double u = (t - a.t) / static_cast<double>(b.t - a.t);
    if (a.ease == Ease::Step) return s;
    if (a.ease == Ease::Linear) return s + (e - s) * u;
    double sv, ev;
    HermiteHandles(a.ease, s, e, &sv, &ev);
    return Hermite(u, s, e, sv, ev);
  }
  // Reached for a time at or after the last key, whose value is held.
  return keys.back().v.get<double>();
}

}  // namespace artgen
