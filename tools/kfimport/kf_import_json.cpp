#include "tools/kfimport/kf_import_json.h"

#include <optional>
#include <set>
#include <vector>

using nlohmann::json;

namespace {

// One step of the way from the top of the file to a value: a member name or an element index.
struct PathStep {
  bool is_index = false;
  std::string member;
  size_t index = 0;
};

// An object or array that the parser has opened and not yet closed.
struct OpenValue {
  bool is_object = false;
  std::set<std::string, std::less<>> names;
  PathStep current;
  size_t elements = 0;
};

struct DuplicateMember {
  std::vector<PathStep> path;  // down to the object that holds the member twice
  std::string name;
};

const json* PartAt(const json& root, size_t i) {
  const json* parts = KfImportMember(root, "parts");
  if (!parts || !parts->is_array() || i >= parts->size()) return nullptr;
  return &(*parts)[i];
}

// The place of the report: the part, the tag (of a key list or an inheritance setting) and the
// key that the path leads into; the duplicated name is the tag itself when it names a key list.
KfImportPlace PlaceOf(KfImportPlace at, const json& root, const DuplicateMember& d) {
  const auto& p = d.path;
  auto member = [&](size_t i, std::string_view name) {
    return p.size() > i && !p[i].is_index && p[i].member == name;
  };
  if (member(0, "images") && p.size() > 1 && p[1].is_index)
    at.tag = "image " + std::to_string(p[1].index);
  if (!member(0, "parts") || p.size() < 2 || !p[1].is_index) return at;
  at.part = static_cast<int>(p[1].index);
  const json* part = PartAt(root, p[1].index);
  const json* name = part && part->is_object() ? KfImportMember(*part, "name") : nullptr;
  if (name && name->is_string()) at.part_name = name->get<std::string>();
  const bool in_keys = member(2, "keys"), in_inherit = member(2, "inherit");
  if (!in_keys && !in_inherit) return at;
  const std::string tag = p.size() > 3 && !p[3].is_index ? p[3].member : d.name;
  at.tag = in_keys ? tag : "inherit " + tag;
  if (in_keys && p.size() > 4 && p[4].is_index) at.key = static_cast<int>(p[4].index);
  return at;
}

}  // namespace

json KfImportParse(const KfImportPlace& at, std::string_view text) {
  std::vector<OpenValue> open;
  std::optional<DuplicateMember> duplicate;
  auto enter_element = [&open] {
    if (open.empty() || open.back().is_object) return;
    open.back().current.is_index = true;
    open.back().current.index = open.back().elements++;
  };
  json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        enter_element();
        open.emplace_back().is_object = event == json::parse_event_t::object_start;
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!open.empty()) open.pop_back();
        break;
      case json::parse_event_t::key: {
        OpenValue& object = open.back();
        const std::string& name = parsed.get_ref<const std::string&>();
        if (!object.names.insert(name).second && !duplicate) {
          duplicate.emplace();
          for (size_t i = 0; i + 1 < open.size(); ++i) duplicate->path.push_back(open[i].current);
          duplicate->name = name;
        }
        object.current = PathStep{false, name, 0};
        break;
      }
      case json::parse_event_t::value:
        enter_element();
        break;
    }
    return true;
  };
  json root;
  try {
    root = json::parse(text, watch);
  } catch (const json::parse_error& e) {
    at.Fail(std::string("not valid JSON: ") + e.what());
  }
  if (duplicate) PlaceOf(at, root, *duplicate).Fail("duplicate member \"" + duplicate->name + "\"");
  return root;
}

void KfImportKnownMembers(const KfImportPlace& at, const json& object,
                          std::initializer_list<std::string_view> names, std::string_view what) {
  for (const auto& [name, value] : object.items()) {
    bool known = false;
    for (std::string_view n : names) known = known || n == name;
    if (!known) at.Fail("unknown member \"" + name + "\" in " + std::string(what));
  }
}

std::string KfImportPlace::Text() const {
  std::string s = file;
  if (part >= 0) s += ": part " + std::to_string(part) + " '" + part_name + "'";
  if (!tag.empty()) s += ": " + tag;
  if (key >= 0) s += ": key " + std::to_string(key);
  return s;
}

void KfImportPlace::Fail(std::string_view what) const {
  throw KfImportError(Text() + ": " + std::string(what));
}

const json* KfImportMember(const json& object, std::string_view name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

const json& KfImportRequired(const KfImportPlace& at, const json& object, std::string_view name) {
  const json* m = KfImportMember(object, name);
  if (!m) at.Fail("missing \"" + std::string(name) + "\"");
  return *m;
}

void KfImportExpectObject(const KfImportPlace& at, const json& v, std::string_view what) {
  if (!v.is_object()) at.Fail(std::string(what) + " must be an object");
}

void KfImportExpectArray(const KfImportPlace& at, const json& v, std::string_view what,
                         size_t exact_size) {
  if (!v.is_array()) at.Fail(std::string(what) + " must be an array");
  if (exact_size != 0 && v.size() != exact_size)
    at.Fail(std::string(what) + " must have " + std::to_string(exact_size) + " elements");
}

int64_t KfImportInteger(const KfImportPlace& at, const json& v, std::string_view what, int64_t lo,
                        int64_t hi) {
  bool in_range = false;
  int64_t n = 0;
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    in_range = u <= static_cast<uint64_t>(hi);
    n = in_range ? static_cast<int64_t>(u) : 0;
  } else if (v.is_number_integer()) {
    n = v.get<int64_t>();
    in_range = n >= lo && n <= hi;
  } else {
    at.Fail(std::string(what) + " must be an integer");
  }
  if (!in_range || n < lo)
    at.Fail(std::string(what) + " " + v.dump() + " out of range [" + std::to_string(lo) + ", " +
            std::to_string(hi) + "]");
  return n;
}

float KfImportNumber(const KfImportPlace& at, const json& v, std::string_view what) {
  if (!v.is_number()) at.Fail(std::string(what) + " must be a number");
  double d = v.get<double>();
  if (!(d >= -kKfImportMaxMagnitude && d <= kKfImportMaxMagnitude))
    at.Fail(std::string(what) + " " + v.dump() + " out of range");
  return static_cast<float>(d);
}

bool KfImportBool(const KfImportPlace& at, const json& v, std::string_view what) {
  if (!v.is_boolean()) at.Fail(std::string(what) + " must be true or false");
  return v.get<bool>();
}

std::string KfImportString(const KfImportPlace& at, const json& v, std::string_view what) {
  if (!v.is_string()) at.Fail(std::string(what) + " must be a string");
  return v.get<std::string>();
}
