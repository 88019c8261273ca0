// Checked reads of authoring JSON values. Every failure throws KfImportError with a message
// that names where it happened (file, part, tag, key), so the caller reports it as one line.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "anim/model/kf_enums.h"
#include "tools/kfimport/kf_import_schema.h"

class KfImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where in the authoring file a value sits: "walk.kfanim.json: part 1 'body': POSX: key 2".
struct KfImportPlace {
  std::string file;
  int part = -1;
  std::string part_name;
  std::string tag;
  int key = -1;

  std::string Text() const;
  [[noreturn]] void Fail(std::string_view what) const;
};

// Numbers the importer accepts for coordinates, plain values and curve parameters.
inline constexpr int64_t kKfImportMaxMagnitude = 1 << 24;

// The parsed file, in time linear in its length. Fails, naming the part and tag where it
// happened, with "not valid JSON: ..." on a syntax error, with "duplicate member" when an
// object names a member twice (the parser would otherwise keep only the last of the two), with
// "unknown member" as soon as an object of the file's schema names a member it does not have,
// and with "nested deeper than 32 levels" on nesting no authoring file has.
nlohmann::json KfImportParse(const KfImportPlace& at, std::string_view text);

// Fails with "unknown member \"x\" in <what>" when object has a member not in members, so that
// a misspelt optional member is reported rather than silently taking its default.
void KfImportKnownMembers(const KfImportPlace& at, const nlohmann::json& object,
                          const KfImportMembers& members);

// A short description of a value for a message: scalars as written (cut after 40 characters),
// "an object" or "an array" for the rest.
std::string KfImportBrief(const nlohmann::json& v);

// A member of an object, or nullptr when absent.
const nlohmann::json* KfImportMember(const nlohmann::json& object, std::string_view name);
// The member, failing with "missing <name>" when absent.
const nlohmann::json& KfImportRequired(const KfImportPlace& at, const nlohmann::json& object,
                                       std::string_view name);

void KfImportExpectObject(const KfImportPlace& at, const nlohmann::json& v, std::string_view what);
void KfImportExpectArray(const KfImportPlace& at, const nlohmann::json& v, std::string_view what,
                         size_t exact_size = 0);
// An integer (written without fraction or exponent) in [lo, hi].
int64_t KfImportInteger(const KfImportPlace& at, const nlohmann::json& v, std::string_view what,
                        int64_t lo, int64_t hi);
// Any number within +-kKfImportMaxMagnitude, as a float.
float KfImportNumber(const KfImportPlace& at, const nlohmann::json& v, std::string_view what);
bool KfImportBool(const KfImportPlace& at, const nlohmann::json& v, std::string_view what);
std::string KfImportString(const KfImportPlace& at, const nlohmann::json& v, std::string_view what);

// The enumeration member of that name (Num excluded), failing with "unknown <what> <name>".
template <class E>
E KfImportEnum(const KfImportPlace& at, const nlohmann::json& v, std::string_view what) {
  std::string name = KfImportString(at, v, what);
  std::optional<E> e = KfEnumParse<E>(name);
  if (!e) at.Fail("unknown " + std::string(what) + " \"" + name + "\"");
  return *e;
}
