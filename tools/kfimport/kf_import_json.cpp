#include "tools/kfimport/kf_import_json.h"

using nlohmann::json;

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
