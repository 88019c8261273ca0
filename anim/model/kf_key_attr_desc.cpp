/*
 * Links attribute ids, four-letter tags, value kinds and casts through one fixed table. Lookups by
 * tag and by id walk it from the front, and the pointers and views they return point into the
 * table itself. CreateAttrValues in kf_part_res.cpp looks up descriptors by id to decide whether
 * an attribute's frames may be interpolated.
 */
#include "anim/model/kf_key_attr_desc.h"

namespace {

using A = KfKeyAttr;
using V = KfKeyValueType;
using C = KfKeyCastType;

// The second column decides interpolation: Param, User and Sound rows (FLPH, FLPV, HIDE, UDAT,
// SNDF) make NeedsInterpolatable false.
std::vector<KfKeyAttrDescManager::Entry> BuildCatalogue() {
  // Sound (14) is entered last, after ORFY.
  return {
      {"POSX", {A::PosX, V::Data, C::Int}},          {"POSY", {A::PosY, V::Data, C::Int}},
      {"ANGL", {A::Angle, V::Data, C::Degree}},      {"SCAX", {A::ScaleX, V::Data, C::Float}},
      {"SCAY", {A::ScaleY, V::Data, C::Float}},      {"TRAN", {A::Trans, V::Data, C::Float}},
      {"PRIO", {A::Prio, V::Data, C::Int}},          {"FLPH", {A::FlipH, V::Param, C::Bool}},
      {"FLPV", {A::FlipV, V::Param, C::Bool}},       {"HIDE", {A::Hide, V::Param, C::Bool}},
      {"PCOL", {A::PartsCol, V::Color, C::Other}},   {"PALT", {A::PartsPal, V::Palette, C::Other}},
      {"VERT", {A::Vertex, V::Vertex, C::Other}},    {"UDAT", {A::User, V::User, C::Other}},
      {"IMGX", {A::ImageOffsetX, V::Data, C::Int}},  {"IMGY", {A::ImageOffsetY, V::Data, C::Int}},
      {"IMGW", {A::ImageOffsetW, V::Data, C::Int}},  {"IMGH", {A::ImageOffsetH, V::Data, C::Int}},
      {"ORFX", {A::OriginOffsetX, V::Data, C::Int}}, {"ORFY", {A::OriginOffsetY, V::Data, C::Int}},
      {"SNDF", {A::Sound, V::Sound, C::Other}},
  };
}

}  // namespace

const std::vector<KfKeyAttrDescManager::Entry>& KfKeyAttrDescManager::Entries() {
  // Built on first use; never changed afterwards.
  static const std::vector<Entry> entries = BuildCatalogue();
  return entries;
}

const KfKeyAttrDesc* KfKeyAttrDescManager::Get(std::string_view tagName) {
  // The whole tag must match, so "POS" or "posx" gives nullptr.
  for (const Entry& e : Entries())
    if (e.Tag == tagName) return &e.Desc;
  return nullptr;
}

const KfKeyAttrDesc* KfKeyAttrDescManager::GetById(KfKeyAttr attr) {
  for (const Entry& e : Entries())
    if (e.Desc.Attr == attr) return &e.Desc;
  return nullptr;
}

// The view refers to the table's own string, so it stays valid after the call.
std::string_view KfKeyAttrDescManager::TagOf(KfKeyAttr attr) {
  for (const Entry& e : Entries())
    if (e.Desc.Attr == attr) return e.Tag;
  return {};
}
