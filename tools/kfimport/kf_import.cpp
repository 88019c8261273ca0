/*
 * Builds an animation asset from JSON authoring text and the PNG files it names. Images are read
 * before parts, because parts refer to them by index. Parts take two passes: first the fields and
 * keys of all of them, then, once the total table size is accepted, their tracks and geometry. A
 * fault is raised through a KfImportPlace, which knows the file, part and tag, and KfImportText
 * turns the exception into an error string and a null result. RunKfImport encodes the animation,
 * decodes the bytes again as a check, and only then writes the file.
 */
#include "tools/kfimport/kf_import.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "anim/io/kfa_format.h"
#include "anim/io/kfa_reader.h"
#include "anim/io/kfa_writer.h"
#include "anim/model/kf_key_attr_desc.h"
#include "anim/model/kf_part_res.h"
#include "engine/core/log.h"
#include "tools/kfimport/kf_import_json.h"
#include "tools/kfimport/kf_import_keys.h"
#include "tools/kfimport/png_info.h"

using nlohmann::json;

namespace {

// Bounds the picture area and origin coordinates in both directions.
constexpr int64_t kMax = kKfImportMaxMagnitude;
// 64 MiB, or 67,108,864 bytes. Only KfImportFile applies it; text handed straight to KfImportText
// is not measured.
constexpr size_t kMaxJsonBytes = 64u << 20;

// A stamp that changes when the authoring text does, so that re-imports are detected while
// the same input always gives the same bytes (FNV-1a, 64 bits).
int64_t ContentStamp(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  // The cast makes the stamp the same everywhere: where char is signed, a byte such as 0xE9 would
  // otherwise be sign-extended and change the hash.
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<int64_t>(h);
}

void ReadImages(const KfImportPlace& at, const json& root, const std::string& base_dir,
                KfAnimation& anim) {
  const json* images = KfImportMember(root, "images");
  if (!images) return;
  KfImportExpectArray(at, *images, "images");
  if (images->size() > kKfaMaxImages) at.Fail("too many images");
  for (size_t i = 0; i < images->size(); ++i) {
    // Places are copied before they are narrowed, so the caller's place keeps its own tag for
    // later messages.
    KfImportPlace here = at;
    here.tag = "image " + std::to_string(i);
    KfImportExpectObject(here, (*images)[i], "image");
    KfImportKnownMembers(here, (*images)[i], kKfImportImage);
    auto image = std::make_shared<KfImageFile>();
    image->path = KfImportString(here, KfImportRequired(here, (*images)[i], "path"), "path");
    // This has to precede the join below, because joining an absolute path to base_dir would
    // discard base_dir.
    if (!KfaIsSafeImagePath(image->path))
      here.Fail("path \"" + image->path + "\" must be relative and stay in the file's folder");
    std::string why;
    auto info = ReadPngInfo((std::filesystem::path(base_dir) / image->path).string(), &why);
    if (!info) here.Fail("cannot read PNG \"" + image->path + "\": " + why);
    image->width = info->width;
    image->height = info->height;
    image->bpp = info->bpp;
    // The position in this list is the number that a part's "image" member refers to.
    anim.ImageList.push_back(std::move(image));
  }
}

// Starts from the V400 defaults and replaces only the tags that are listed. A listed tag must give
// both use and rate, so no setting is half default.
void ReadInherit(const KfImportPlace& at, const json& part, KfPartRes& res) {
  res.InheritState.Initialize(static_cast<int32_t>(KfAnimeFormatVersion::V400), false);
  const json* inherit = KfImportMember(part, "inherit");
  if (!inherit) return;
  KfImportExpectObject(at, *inherit, "inherit");
  for (const auto& [tag, setting] : inherit->items()) {
    KfImportPlace here = at;
    here.tag = "inherit " + tag;
    const KfKeyAttrDesc* desc = KfKeyAttrDescManager::Get(tag);
    if (!desc) here.Fail("unknown tag");
    KfImportExpectObject(here, setting, "setting");
    KfImportKnownMembers(here, setting, kKfImportSetting);
    KfInheritanceParam p;
    p.Use = KfImportBool(here, KfImportRequired(here, setting, "use"), "use");
    p.Rate = KfImportNumber(here, KfImportRequired(here, setting, "rate"), "rate");
    res.InheritState.Values[static_cast<size_t>(desc->Attr)] = p;
  }
}

// Members left out keep the values KfPartRes starts with. Given ones must be complete: [0, 0, 32,
// 16] sets left 0, top 0, right 32 and bottom 16.
void ReadGeometryFields(const KfImportPlace& at, const json& part, KfPartRes& res) {
  if (const json* a = KfImportMember(part, "picArea")) {
    KfImportExpectArray(at, *a, "picArea", 4);
    int32_t* edges[] = {&res.PicArea.Left, &res.PicArea.Top, &res.PicArea.Right,
                        &res.PicArea.Bottom};
    for (size_t i = 0; i < 4; ++i)
      *edges[i] = static_cast<int32_t>(KfImportInteger(at, (*a)[i], "picArea", -kMax, kMax));
  }
  if (const json* o = KfImportMember(part, "origin")) {
    KfImportExpectArray(at, *o, "origin", 2);
    res.OriginX = static_cast<int32_t>(KfImportInteger(at, (*o)[0], "origin", -kMax, kMax));
    res.OriginY = static_cast<int32_t>(KfImportInteger(at, (*o)[1], "origin", -kMax, kMax));
  }
}

void ReadPartFields(const KfImportPlace& at, const json& part, int index, int image_count,
                    KfPartRes& res) {
  // A part's id is its position in the array, which is also what "parent" refers to.
  res.MyId = index;
  if (const json* t = KfImportMember(part, "type"))
    res.Type = KfImportEnum<KfPartType>(at, *t, "type");
  // Sprites take part 0 as the root of the tree and give it no image.
  if (index == 0 && res.Type != KfPartType::Root) at.Fail("part 0 must be of type Root");
  // Every type other than Root and Null takes its picture from an image.
  res.SrcObjType = res.Type == KfPartType::Root   ? KfSourceObjectType::Root
                   : res.Type == KfPartType::Null ? KfSourceObjectType::Null
                                                  : KfSourceObjectType::Anim;
  const json& parent = KfImportRequired(at, part, "parent");
  res.ParentId = static_cast<int32_t>(KfImportInteger(at, parent, "parent", -1, INT32_MAX));
  // Part 3 may name -1, 0, 1 or 2, and part 0 only -1. As parents come earlier, the tree can have
  // no cycle, and ReadParts can use ParentId as an index without another check.
  if (res.ParentId >= index)
    at.Fail("parent " + std::to_string(res.ParentId) + " is not before the part");
  const json* image = KfImportMember(part, "image");
  // Without this member SrcObjId keeps its initial value, which is still checked against the image
  // count for every part but the root.
  if (image)
    res.SrcObjId = static_cast<int32_t>(KfImportInteger(at, *image, "image", 0, INT32_MAX));
  // The root draws nothing, so its default image need not exist.
  if ((index != 0 || image) && res.SrcObjId >= image_count)
    at.Fail("image " + std::to_string(res.SrcObjId) + " out of range (" +
            std::to_string(image_count) + " images)");
  ReadGeometryFields(at, part, res);
  if (const json* b = KfImportMember(part, "alphaBlend"))
    res.AlphaBlendType = KfImportEnum<KfAlphaBlendOperation>(at, *b, "alphaBlend");
  ReadInherit(at, part, res);
}

void ReadPartKeys(const KfImportPlace& at, const json& part, KfPartRes& res) {
  const json* keys = KfImportMember(part, "keys");
  if (!keys) return;
  KfImportExpectObject(at, *keys, "keys");
  // The JSON library keeps object members sorted by name, so tags are read in that order and not
  // in the order of the text.
  for (const auto& [tag, list] : keys->items()) {
    KfImportPlace here = at;
    here.tag = tag;
    const KfKeyAttrDesc* desc = KfKeyAttrDescManager::Get(tag);
    if (!desc) here.Fail("unknown tag");
    KfImportKeys(here, desc->Attr, list, res);
  }
}

// Precomputes the tracks and the geometry. The model reports its own faults to the log; any
// error line written while building rejects the file.
void BuildPart(const KfImportPlace& at, const KfAnimation& anim, KfPartRes& res) {
  // The capture has to exist before the tracks are built, as it is how errors that are logged
  // rather than thrown are noticed.
  engine::LogCapture log;
  try {
    // EndFrame is the last frame itself, so an EndFrame of 0 still means one frame.
    res.CreateAttrValues(anim.EndFrame + 1);
  } catch (const KfTypeError& e) {
    at.Fail(std::string("cannot build the tracks: ") + e.what());
  }
  for (const auto& line : log.lines())
    if (line.level == engine::LogLevel::Error) at.Fail("cannot build the tracks: " + line.text);
  // The index can be out of range only for a root that names no image; its imageFile is then left
  // unset.
  if (res.SrcObjId < static_cast<int32_t>(anim.ImageList.size()))
    res.imageFile = anim.ImageList[static_cast<size_t>(res.SrcObjId)];
  // Corners are stored for these two types only; the other types leave OrgVertices as it was.
  if (res.Type == KfPartType::Normal || res.Type == KfPartType::Bound) {
    auto corners = res.GetVertices(res.PicArea.WH());
    res.OrgVertices.assign(corners.begin(), corners.end());
  }
  // The root draws nothing; every other part keeps the texture coordinates of its picture.
  if (res.imageFile && res.MyId != 0) res.CalcUVs(0, 0, 0, 0);
}

// The value tables of the parts as keyed: a file with more entries than an asset may hold (at
// four bytes an entry, the bound on an asset's size before its tables were stored as runs;
// and the reader's bound on frame values) is refused before any is built.
void CheckTableSize(const KfImportPlace& at, const KfAnimation& anim,
                    const std::vector<std::shared_ptr<KfPartRes>>& parts) {
  const int32_t frames = anim.EndFrame + 1;
  // Counted in 64 bits, so that many parts with many frames cannot wrap the sum and slip under the
  // limits.
  uint64_t entries = 0;
  for (const auto& res : parts)
    for (int32_t a = 0; a < kKfKeyAttrNum; ++a)
      entries += static_cast<uint64_t>(res->ValueCountOf(static_cast<KfKeyAttr>(a), frames));
  const uint64_t bytes = entries * 4;
  const std::string need = std::to_string(parts.size()) + " parts of " + std::to_string(frames) +
                           " frames need " + std::to_string(entries) + " table entries";
  // Two separate limits apply: 5,000 entries count as 20,000 bytes here, and as 5,000 against the
  // limit on frame values below.
  if (bytes > kKfaMaxFileBytes)
    at.Fail(need + ", at least " + std::to_string(bytes) + " bytes; an asset holds at most " +
            std::to_string(kKfaMaxFileBytes) + " bytes");
  // The reader makes every entry, however few bytes the runs that stand for them take.
  if (entries > kKfaMaxFrameValues)
    at.Fail(need + "; an asset holds at most " + std::to_string(kKfaMaxFrameValues));
}

void ReadParts(const KfImportPlace& at, const json& root,
               const std::shared_ptr<KfAnimation>& anim) {
  const json& parts = KfImportRequired(at, root, "parts");
  KfImportExpectArray(at, parts, "parts");
  if (parts.empty()) at.Fail("parts must hold at least the root");
  if (parts.size() > kKfaMaxParts) at.Fail("too many parts");
  // Every part's keys first, so the size of the whole asset is known before anything is built.
  std::vector<std::shared_ptr<KfPartRes>> read;
  // The second pass runs after the loop that knows the part, so each place is kept for BuildPart
  // to report faults against the right one.
  std::vector<KfImportPlace> places;
  for (size_t i = 0; i < parts.size(); ++i) {
    KfImportPlace here = at;
    here.part = static_cast<int>(i);
    KfImportExpectObject(here, parts[i], "part");
    auto res = std::make_shared<KfPartRes>();
    res->AnimeRes = anim;
    // The name is read ahead of the other members so that later messages about this part can
    // include it.
    res->Name = KfImportString(here, KfImportRequired(here, parts[i], "name"), "name");
    here.part_name = res->Name;
    KfImportKnownMembers(here, parts[i], kKfImportPart);
    ReadPartFields(here, parts[i], static_cast<int>(i), static_cast<int>(anim->ImageList.size()),
                   *res);
    ReadPartKeys(here, parts[i], *res);
    read.push_back(std::move(res));
    places.push_back(std::move(here));
  }
  CheckTableSize(at, *anim, read);
  for (size_t i = 0; i < read.size(); ++i) {
    BuildPart(places[i], *anim, *read[i]);
    // Counts direct children only. The parent is always earlier in the list, so it has already
    // been built when its count goes up.
    if (read[i]->ParentId >= 0) ++read[static_cast<size_t>(read[i]->ParentId)]->ChildNum;
    anim->PartList.push_back(read[i]);
  }
}

std::shared_ptr<KfAnimation> Import(const KfImportPlace& at, std::string_view text,
                                    const std::string& base_dir) {
  const json root = KfImportParse(at, text);
  KfImportExpectObject(at, root, "the file");
  KfImportKnownMembers(at, root, kKfImportFile);
  const json& format = KfImportRequired(at, root, "format");
  // A format that is not a string compares unequal too, so it gets the same message.
  if (format != "kfanim/1") at.Fail("format must be \"kfanim/1\", not " + KfImportBrief(format));
  auto anim = std::make_shared<KfAnimation>();
  anim->name = KfImportString(at, KfImportRequired(at, root, "name"), "name");
  anim->FPS =
      static_cast<int32_t>(KfImportInteger(at, KfImportRequired(at, root, "fps"), "fps", 1, 1000));
  // The upper bound is one less than the frame limit because frames are counted from 0 to EndFrame
  // inclusive.
  anim->EndFrame = static_cast<int32_t>(KfImportInteger(at, KfImportRequired(at, root, "endFrame"),
                                                        "endFrame", 0, kKfaMaxFrames - 1));
  if (const json* s = KfImportMember(root, "scaleFactor")) {
    // The flag records that the member was present, whatever its value, so an explicit 1 differs
    // from leaving it out.
    anim->UseScaleFactor = true;
    anim->ScaleFactor = KfImportNumber(at, *s, "scaleFactor");
  }
  if (const json* h = KfImportMember(root, "hvFlipForImageOnly"))
    anim->hvFlipForImageOnly = KfImportBool(at, *h, "hvFlipForImageOnly");
  // Only the file name is stored, so the folder it was imported from does not affect the asset.
  anim->OriginalPath = std::filesystem::path(at.file).filename().string();
  // The import time is a stamp of the text instead of a clock reading. It covers the JSON only,
  // not the contents of the images.
  anim->SetImportedTime(ContentStamp(text));
  ReadImages(at, root, base_dir, *anim);
  ReadParts(at, root, anim);
  // Runs last, when PartList is complete.
  anim->BuildTracks();
  return anim;
}

}  // namespace

// The label appears in messages and gives the asset its original file name, while base_dir is
// where image paths start. error must not be null and is written only on failure.
std::shared_ptr<KfAnimation> KfImportText(std::string_view text, const std::string& file_label,
                                          const std::string& base_dir, std::string* error) {
  KfImportPlace at;
  at.file = file_label;
  try {
    return Import(at, text, base_dir);
  } catch (const KfImportError& e) {
    *error = e.what();
  } catch (const std::exception& e) {
    // Nothing else is expected; report it the same way rather than let it escape.
    *error = at.Text() + ": " + e.what();
  }
  return nullptr;
}

std::shared_ptr<KfAnimation> KfImportFile(const std::string& json_path, std::string* error) {
  std::error_code ec;
  const auto status = std::filesystem::status(json_path, ec);
  if (!ec && !std::filesystem::is_regular_file(status)) {
    // A FIFO or a device would block the read or never end.
    *error = json_path + ": not a regular file";
    return nullptr;
  }
  // If the status call failed, the size is not asked for, so the first error code survives for the
  // message below.
  auto size = ec ? 0 : std::filesystem::file_size(json_path, ec);
  if (ec) {
    *error = json_path + ": cannot read: " + ec.message();
    return nullptr;
  }
  // Checked before reading, so an oversized file is never loaded into memory.
  if (size > kMaxJsonBytes) {
    *error = json_path + ": file is too large";
    return nullptr;
  }
  std::ifstream in(json_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests the input stream, which has failed if the file could not be opened. An empty file sets
  // the fail bit on text instead, so it goes on to the parser as empty text.
  if (!in) {
    *error = json_path + ": cannot read";
    return nullptr;
  }
  std::string base = std::filesystem::path(json_path).parent_path().string();
  // "art/a.json" gives "art", so its image "b.png" is looked up as "art/b.png". A bare "a.json"
  // has no parent folder and uses the current one.
  return KfImportText(text.str(), json_path, base.empty() ? "." : base, error);
}

// Returns 0 or 1 for use as an exit code; message is set only when the result is 1.
int RunKfImport(const std::string& json_path, const std::string& out_path, std::string* message) {
  std::shared_ptr<KfAnimation> anim = KfImportFile(json_path, message);
  if (!anim) return 1;
  std::string error;
  auto bytes = EncodeKfa(*anim, &error);
  // The reader must accept what was written; a fault here is the importer's, not the file's.
  if (bytes && !DecodeKfa(*bytes, &error)) bytes.reset();
  // A failed encoding and a failed check both arrive here with no bytes and the reason in error.
  if (!bytes) {
    *message = json_path + ": the built asset is not valid: " + error;
    return 1;
  }
  // Nothing has touched out_path up to here, so an import that fails earlier leaves an existing
  // asset as it was.
  if (!WriteFileAtomically(out_path, *bytes, &error)) {
    *message = error;
    return 1;
  }
  return 0;
}
