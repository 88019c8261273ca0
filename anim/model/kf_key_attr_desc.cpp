/*
 * Turns the attribute table into one shared list and answers lookups in it by tag or by attribute,
 * each with a linear scan.
 */
#include "anim/model/kf_key_attr_desc.h"

#include <algorithm>

namespace {

std::vector<KfKeyAttrDescManager::Entry> BuildCatalogue() {
  std::vector<KfKeyAttrDescManager::Entry> entries;
  for (const KfAttrInfo& a : kKfAttrInfo)
    entries.push_back({std::string(a.Tag), KfKeyAttrDesc(a.Attr, a.ValueType, a.CastType)});
  // Sound (14) is entered last, after ORFY.
  const auto sound = entries.begin() + KfIndex(KfKeyAttr::Sound);
  // Moves Sound to the end and every later entry one place down, so from position 14 on an entry's
  // position no longer equals its attribute number: 15 sits at 14. Lookups therefore compare Attr
  // instead of indexing.
  std::rotate(sound, sound + 1, entries.end());
  return entries;
}

}  // namespace

const std::vector<KfKeyAttrDescManager::Entry>& KfKeyAttrDescManager::Entries() {
  // Built on first use; never changed afterwards.
  static const std::vector<Entry> entries = BuildCatalogue();
  return entries;
}

const KfKeyAttrDesc* KfKeyAttrDescManager::Get(std::string_view tagName) {
  for (const Entry& e : Entries())
    if (e.Tag == tagName) return &e.Desc;
  return nullptr;
}

const KfKeyAttrDesc* KfKeyAttrDescManager::GetById(KfKeyAttr attr) {
  for (const Entry& e : Entries())
    if (e.Desc.Attr == attr) return &e.Desc;
  return nullptr;
}

std::string_view KfKeyAttrDescManager::TagOf(KfKeyAttr attr) {
  for (const Entry& e : Entries())
    if (e.Desc.Attr == attr) return e.Tag;
  return {};
}
