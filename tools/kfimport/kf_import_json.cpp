#include "tools/kfimport/kf_import_json.h"

#include <optional>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

// Deeper than any authoring file goes (a colour of a blend key sits nine levels down); the
// limit keeps hostile nesting from exhausting the stack of whatever walks the parsed value.
constexpr size_t kMaxDepth = 32;

// Builds the parsed value from the parser's events while it keeps track of where it is, so
// that a member named twice, a member the schema does not know, or nesting past kMaxDepth
// stops the parse where it is seen. A fault inside a part lets the parser run on, building
// nothing, to the end of that part, only to learn the part's name for the message.
class ImportSax {
 public:
  explicit ImportSax(const KfImportPlace& at) : at_(at) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool v) { return Value(v); }
  bool number_integer(json::number_integer_t v) { return Value(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
  bool number_float(json::number_float_t v, const std::string&) { return Value(v); }
  bool string(std::string& v) { return Value(std::move(v)); }
  bool binary(json::binary_t&) { return true; }  // text JSON has none
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& name);
  bool parse_error(std::size_t, const std::string&, const json::exception& e) {
    if (fault_.empty()) fault_ = at_.Text() + ": not valid JSON: " + e.what();
    return false;
  }

  json& root() { return root_; }
  // The fault that stopped the parse, as the message to report; empty when there was none.
  const std::string& fault() const { return fault_; }

 private:
  // An object or array that the parser has opened and not yet closed.
  struct OpenValue {
    bool is_object = false;
    json* value = nullptr;  // null while skipping to the end of a faulty part
    const KfImportMembers* members = nullptr;
    KfImportPathStep current;
    size_t elements = 0;
  };

  std::vector<KfImportPathStep> PathOf(size_t depth) const;
  void EnterElement();
  json* Insert(json&& v);
  bool Value(json&& v);
  bool Open(bool is_object);
  bool Close();
  // Records the fault about member name (empty for none) of the value open at depth; false
  // when the parse stops at once.
  bool Fail(size_t depth, std::string_view name, std::string what, bool at_once = false);
  bool Finish();

  KfImportPlace at_;
  json root_;
  std::vector<OpenValue> open_;
  std::string fault_;
  // While skipping: the message waiting for the part's name, and where it goes.
  std::optional<KfImportPlace> pending_;
  std::string pending_what_;
};

// The place of a report about the value reached by path: the part, the tag (of a key list or
// an inheritance setting) and the key that the path leads into; name is the member the report
// is about, which is itself the tag when it names a key list.
KfImportPlace PlaceOf(KfImportPlace at, const std::vector<KfImportPathStep>& p,
                      std::string_view name) {
  auto member = [&](size_t i, std::string_view m) {
    return p.size() > i && !p[i].is_index && p[i].member == m;
  };
  if (member(0, "images") && p.size() > 1 && p[1].is_index)
    at.tag = "image " + std::to_string(p[1].index);
  if (!member(0, "parts") || p.size() < 2 || !p[1].is_index) return at;
  at.part = static_cast<int>(p[1].index);
  const bool in_keys = member(2, "keys"), in_inherit = member(2, "inherit");
  if (!in_keys && !in_inherit) return at;
  const std::string tag = p.size() > 3 && !p[3].is_index ? p[3].member : std::string(name);
  at.tag = in_keys ? tag : "inherit " + tag;
  if (in_keys && p.size() > 4 && p[4].is_index) at.key = static_cast<int>(p[4].index);
  return at;
}

std::vector<KfImportPathStep> ImportSax::PathOf(size_t depth) const {
  std::vector<KfImportPathStep> path;
  for (size_t i = 0; i < depth && i < open_.size(); ++i) path.push_back(open_[i].current);
  return path;
}

void ImportSax::EnterElement() {
  if (open_.empty() || open_.back().is_object) return;
  OpenValue& array = open_.back();
  array.current.is_index = true;
  array.current.index = array.elements++;
}

json* ImportSax::Insert(json&& v) {
  EnterElement();
  if (open_.empty()) {
    root_ = std::move(v);
    return &root_;
  }
  OpenValue& top = open_.back();
  if (!top.value) {
    // Skipping: only the name of the faulty part is wanted.
    if (pending_ && open_.size() == 3 && top.current.member == "name" && v.is_string() &&
        pending_->part_name.empty())
      pending_->part_name = v.get<std::string>();
    return nullptr;
  }
  if (top.is_object) {
    json& slot = (*top.value)[top.current.member];
    slot = std::move(v);
    return &slot;
  }
  top.value->push_back(std::move(v));
  return &top.value->back();
}

bool ImportSax::Value(json&& v) {
  Insert(std::move(v));
  return true;
}

bool ImportSax::Open(bool is_object) {
  if (open_.size() >= kMaxDepth) {
    EnterElement();
    return Fail(open_.size(), "", "nested deeper than " + std::to_string(kMaxDepth) + " levels",
                true);
  }
  json* value = Insert(is_object ? json::object() : json::array());
  const KfImportMembers* members = nullptr;
  if (is_object && value) members = KfImportMembersAt(PathOf(open_.size()));
  open_.push_back(OpenValue{is_object, value, members, {}, 0});
  return true;
}

bool ImportSax::Close() {
  if (!open_.empty()) open_.pop_back();
  // The faulty part has ended: its name is known now.
  if (pending_ && open_.size() <= 2) return Finish();
  return true;
}

bool ImportSax::key(std::string& name) {
  OpenValue& top = open_.back();
  top.current = KfImportPathStep{false, name, 0};
  if (!top.value) return true;
  const size_t depth = open_.size() - 1;
  if (top.value->contains(name)) return Fail(depth, name, "duplicate member \"" + name + "\"");
  if (top.members && !top.members->Has(name))
    return Fail(depth, name,
                "unknown member \"" + name + "\" in " + std::string(top.members->what));
  return true;
}

bool ImportSax::Fail(size_t depth, std::string_view name, std::string what, bool at_once) {
  if (pending_) {
    // A fault while skipping to the end of a faulty part: the first one is reported.
    if (!at_once) return true;
    return Finish();
  }
  KfImportPlace place = PlaceOf(at_, PathOf(depth), name);
  // In a part: take its name when it was read already.
  const json* part = place.part >= 0 && open_.size() > 2 ? open_[2].value : nullptr;
  const json* part_name = part ? KfImportMember(*part, "name") : nullptr;
  if (part_name && part_name->is_string()) place.part_name = part_name->get<std::string>();
  if (place.part < 0 || at_once || !place.part_name.empty()) {
    fault_ = place.Text() + ": " + what;
    return false;
  }
  // Else look out for it on the way to the end of the part.
  pending_ = place;
  pending_what_ = std::move(what);
  for (size_t i = 2; i < open_.size(); ++i) open_[i].value = nullptr;
  return true;
}

bool ImportSax::Finish() {
  fault_ = pending_->Text() + ": " + pending_what_;
  pending_.reset();
  return false;
}

}  // namespace

json KfImportParse(const KfImportPlace& at, std::string_view text) {
  ImportSax sax(at);
  const bool ok = json::sax_parse(text, &sax);
  if (!sax.fault().empty()) throw KfImportError(sax.fault());
  if (!ok) at.Fail("not valid JSON");
  return std::move(sax.root());
}

std::string KfImportBrief(const json& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) return "an array";
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

void KfImportKnownMembers(const KfImportPlace& at, const json& object,
                          const KfImportMembers& members) {
  for (const auto& [name, value] : object.items())
    if (!members.Has(name))
      at.Fail("unknown member \"" + name + "\" in " + std::string(members.what));
}

std::string KfImportPlace::Text() const {
  std::string s = file;
  if (part >= 0) s += ": part " + std::to_string(part);
  if (part >= 0 && !part_name.empty()) s += " '" + part_name + "'";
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
