// The members each object of an authoring file may have, by where the object sits, so that
// the parser refuses a misspelt or foreign member as soon as it reads it and the readers of
// the parsed file check against the same lists.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// One step of the way from the top of the file to a value: a member name or an element index.
struct KfImportPathStep {
  bool is_index = false;
  std::string member;
  size_t index = 0;
};

// The names an object may hold, and what the object is called in a message.
struct KfImportMembers {
  std::span<const std::string_view> names;
  std::string_view what;

  bool Has(std::string_view name) const {
    for (std::string_view n : names)
      if (n == name) return true;
    return false;
  }
};

inline constexpr std::string_view kKfImportFileNames[] = {
    "format", "name", "fps", "endFrame", "scaleFactor", "hvFlipForImageOnly", "images", "parts"};
inline constexpr std::string_view kKfImportImageNames[] = {"path"};
inline constexpr std::string_view kKfImportPartNames[] = {
    "name", "type", "parent", "image", "picArea", "origin", "alphaBlend", "inherit", "keys"};
inline constexpr std::string_view kKfImportSettingNames[] = {"use", "rate"};
inline constexpr std::string_view kKfImportKeyNames[] = {"t", "v", "curve"};
inline constexpr std::string_view kKfImportCurveNames[] = {"type", "startT", "startV", "endT",
                                                           "endV"};
inline constexpr std::string_view kKfImportBlendNames[] = {"target", "op", "colors"};
inline constexpr std::string_view kKfImportPaletteNames[] = {"use", "page", "block"};
inline constexpr std::string_view kKfImportUserNames[] = {"num", "rect", "point", "string"};
inline constexpr std::string_view kKfImportSoundNames[] = {"flags",  "soundId", "noteOn",
                                                           "volume", "loopNum", "userData"};

inline constexpr KfImportMembers kKfImportFile{kKfImportFileNames, "the file"};
inline constexpr KfImportMembers kKfImportImage{kKfImportImageNames, "image"};
inline constexpr KfImportMembers kKfImportPart{kKfImportPartNames, "part"};
inline constexpr KfImportMembers kKfImportSetting{kKfImportSettingNames, "setting"};
inline constexpr KfImportMembers kKfImportKey{kKfImportKeyNames, "key"};
inline constexpr KfImportMembers kKfImportCurve{kKfImportCurveNames, "curve"};
inline constexpr KfImportMembers kKfImportBlend{kKfImportBlendNames, "value"};
inline constexpr KfImportMembers kKfImportPalette{kKfImportPaletteNames, "value"};
inline constexpr KfImportMembers kKfImportUser{kKfImportUserNames, "value"};
inline constexpr KfImportMembers kKfImportSound{kKfImportSoundNames, "value"};

// The members allowed in an object reached by path, or none when the names there are not
// fixed (tags, checked by name when the file is read) or the object does not belong there
// (a value of the wrong kind, reported when it is read).
const KfImportMembers* KfImportMembersAt(std::span<const KfImportPathStep> path);
