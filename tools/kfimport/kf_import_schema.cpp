/*
 * Finds which member names an object may hold from its place in the authoring file. Places with a
 * fixed layout are matched by step and depth, while the object under a key's "v" depends on the
 * value type of the tag above it. Null tells the parser to check no names there.
 */
#include "tools/kfimport/kf_import_schema.h"

#include "anim/model/kf_key_attr_desc.h"

namespace {

bool IsMember(std::span<const KfImportPathStep> path, size_t i, std::string_view name) {
  return path.size() > i && !path[i].is_index && path[i].member == name;
}
bool IsIndex(std::span<const KfImportPathStep> path, size_t i) {
  return path.size() > i && path[i].is_index;
}

// The object of a structured key value, by the value type of its key list's attribute.
const KfImportMembers* ValueMembers(std::string_view tag) {
  const KfKeyAttrDesc* desc = KfKeyAttrDescManager::Get(tag);
  // A tag without a descriptor is switched on as Num, which has no case here, so it yields null
  // and no null descriptor is read.
  switch (desc ? desc->ValueType : KfKeyValueType::Num) {
    case KfKeyValueType::Color:
      return &kKfImportBlend;
    case KfKeyValueType::Palette:
      return &kKfImportPalette;
    case KfKeyValueType::User:
      return &kKfImportUser;
    case KfKeyValueType::Sound:
      return &kKfImportSound;
    default:
      return nullptr;
  }
}

}  // namespace

const KfImportMembers* KfImportMembersAt(std::span<const KfImportPathStep> path) {
  const size_t n = path.size();
  if (n == 0) return &kKfImportFile;
  if (IsMember(path, 0, "images")) return n == 2 && IsIndex(path, 1) ? &kKfImportImage : nullptr;
  if (!IsMember(path, 0, "parts") || !IsIndex(path, 1)) return nullptr;
  if (n == 2) return &kKfImportPart;
  // parts[i].inherit.TAG
  if (IsMember(path, 2, "inherit"))
    return n == 4 && !path[3].is_index ? &kKfImportSetting : nullptr;
  // parts[i].keys.TAG[k], its curve and its value
  if (!IsMember(path, 2, "keys") || n < 5 || path[3].is_index || !IsIndex(path, 4)) return nullptr;
  // For example, parts[0].keys.POSX[2] has five steps and is the key itself; a sixth step leads
  // into its curve or value.
  if (n == 5) return &kKfImportKey;
  if (n == 6 && IsMember(path, 5, "curve")) return &kKfImportCurve;
  if (n == 6 && IsMember(path, 5, "v")) return ValueMembers(path[3].member);
  return nullptr;
}
