/*
 * Drives the importer that turns a JSON authoring file into an animation asset. Tests of content
 * call KfImportFile or KfImportText and inspect the animation in memory, while tests of files call
 * RunKfImport, which returns an exit code, fills a message and writes the .kfa. Most inputs are
 * the shared kWalk text, used as it stands or with one edit, and each test has its own Scratch
 * directory for inputs, images and outputs. The refusal tests pin the wording of the messages,
 * including the file, part, tag and key they point at, so a change of wording in the importer has
 * to be made here too.
 */
#include "tools/kfimport/kf_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "anim/io/kfa_reader.h"
#include "anim/model/kf_part_res.h"
#include "anim/model/kf_part_track.h"
#include "tests/tools/kfimport/kf_import_test_files.h"
#include "tools/kfdump/kf_dump.h"

using nlohmann::json;

namespace {

using kfimport_test::kWalk;
using kfimport_test::Scratch;

// Leaves walk.kfanim.json in the scratch directory, so a test can afterwards run RunKfImport on
// the same file, as the round trip test does.
std::shared_ptr<KfAnimation> ImportWalk(const Scratch& s, std::string* error) {
  return KfImportFile(s.Write("walk.kfanim.json", kWalk), error);
}

TEST(KfImport, BuildsWhatTheAuthoringFileSays) {
  Scratch s;
  std::string error;
  auto anim = ImportWalk(s, &error);
  ASSERT_TRUE(anim) << error;
  EXPECT_EQ(anim->name, "g_1_walk");
  EXPECT_EQ(anim->FPS, 30);
  EXPECT_EQ(anim->EndFrame, 11);
  EXPECT_EQ(anim->ScaleFactor, 1.0f);
  EXPECT_FALSE(anim->hvFlipForImageOnly);
  ASSERT_EQ(anim->ImageList.size(), 1u);
  EXPECT_EQ(anim->ImageList[0]->width, 128);
  EXPECT_EQ(anim->ImageList[0]->height, 128);
  EXPECT_EQ(anim->ImageList[0]->bpp, 32);
  ASSERT_EQ(anim->PartList.size(), 4u);
  ASSERT_NE(anim->Tracks(), nullptr);  // an imported asset comes with its per-frame records

  const KfPartRes& root = *anim->PartList[0];
  // Only direct children count: the animation has three parts besides the root, but the arm hangs
  // under part 1.
  EXPECT_EQ(root.ChildNum, 2);
  EXPECT_TRUE(root.UVs.empty());
  EXPECT_TRUE(root.OrgVertices.empty());

  const KfPartRes& body = *anim->PartList[1];
  EXPECT_EQ(body.MyId, 1);
  EXPECT_EQ(body.AlphaBlendType, KfAlphaBlendOperation::Mix);
  EXPECT_EQ(body.FrameNum, 12);
  EXPECT_EQ(body._hasAttrFlags, KfKeyAttrFlags::AllMask);
  EXPECT_TRUE(body.HasTrancparency);
  EXPECT_TRUE(body.Inherits(KfKeyAttr::Hide));
  EXPECT_TRUE(body.Inherits(KfKeyAttr::Trans));
  EXPECT_FALSE(body.Inherits(KfKeyAttr::FlipH));
  // The picture area is 64 x 32 in a 128 x 128 image, hence 64 / 128 = 0.5 across and 32 / 128 =
  // 0.25 down. The v axis has 1 at the upper edge, so the lower edge is 1 - 0.25 = 0.75. The order
  // of the corners is the same as in OrgVertices below.
  const std::vector<engine::Vector2> uvs = {{0, 1}, {0.5f, 1}, {0.5f, 0.75f}, {0, 0.75f}};
  EXPECT_EQ(body.UVs, uvs);
  const std::vector<engine::Vector3> corners = {
      {-32, 16, 0}, {32, 16, 0}, {32, -16, 0}, {-32, -16, 0}};
  EXPECT_EQ(body.OrgVertices, corners);
  // An omitted curve is a None curve, null is none at all.
  ASSERT_TRUE(body.PosXKeys[1]._Curve);
  EXPECT_EQ(body.PosXKeys[1]._Curve->Type, KfInterpolationType::None);
  EXPECT_FALSE(body.ScaleXKeys[0]._Curve);
  EXPECT_EQ(body.AngleKeys[0]._Curve->StartT, 1.0f);
  EXPECT_EQ(body.AngleKeys[0]._Curve->EndV, -2.0f);
  EXPECT_EQ(body.HideKeys[0]._ValueType, KfKeyValueType::Param);
  EXPECT_EQ(body.PartsColKeys[0]._ValueType, KfKeyValueType::Color);
  // The tracks: 0 -> 5 over ten frames, halves to even; Hide from frame 1; constants in one slot.
  const int32_t posx[] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 5};
  // The exact value at frame f is f / 2 up to frame 10. The halves show the rounding: 0.5 gives 0,
  // 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4. Frame 11 lies past the last key and holds its value,
  // 5.
  for (int32_t f = 0; f < 12; ++f) EXPECT_EQ(body.PosX(f), posx[f]) << f;
  EXPECT_TRUE(body.Hide(0));
  EXPECT_FALSE(body.Hide(1));
  EXPECT_EQ(body.ImageOffsetHValues.size(), 1u);
  EXPECT_EQ(body.User(3)->Num, 5);
  // The value is above 2147483647, the largest signed 32-bit number, so it survives only if it
  // stays unsigned on the way from the JSON.
  EXPECT_EQ(body.Sound(7)->UserData, 4000000000u);

  // A part with no optional members takes the defaults.
  const KfPartRes& arm = *anim->PartList[2];
  EXPECT_EQ(arm.Type, KfPartType::Normal);
  EXPECT_EQ(arm.SrcObjId, 0);
  EXPECT_EQ(arm.AlphaBlendType, KfAlphaBlendOperation::Non);
  EXPECT_EQ(arm._hasAttrFlags, KfKeyAttrFlags::None);
  EXPECT_EQ(arm.UVs[1], engine::Vector2(0.75f, 1));
  EXPECT_EQ(anim->PartList[3]->Type, KfPartType::Null);
  EXPECT_TRUE(anim->PartList[3]->OrgVertices.empty());
}

TEST(KfImport, EveryKeyHasItsOwnValueObject) {
  Scratch s;
  std::string text = kWalk;
  json j = json::parse(text);
  // Both keys below get a copy of this one value. Their content is therefore equal, and only the
  // identity of the objects can tell them apart.
  json same = {{"target", "Overall"}, {"op", "Mix"}, {"colors", {{1, 2, 3, 4}}}};
  j["parts"][1]["keys"]["PCOL"] = {{{"t", 0}, {"v", same}}, {{"t", 4}, {"v", same}}};
  std::string error;
  auto anim = KfImportText(j.dump(), "same.kfanim.json", s.Path(""), &error);
  ASSERT_TRUE(anim) << error;
  const KfPartRes& body = *anim->PartList[1];
  EXPECT_NE(body.PartsColKeys[0].Value, body.PartsColKeys[1].Value);
  // Distinct objects are never alike, so the track has a slot per frame.
  EXPECT_EQ(body.PartsColValues.size(), 12u);
}

TEST(KfImport, RoundTripThroughTheAssetGivesTheSameDump) {
  Scratch s;
  std::string error;
  auto direct = ImportWalk(s, &error);
  ASSERT_TRUE(direct) << error;
  std::string message;
  ASSERT_EQ(RunKfImport(s.Path("walk.kfanim.json"), s.Path("walk.kfa"), &message), 0) << message;
  // Reading the written file back brings the encoder and the reader into the comparison, while the
  // direct import has passed through neither.
  auto read = ReadKfaFile(s.Path("walk.kfa"));
  ASSERT_TRUE(read);
  const std::string dump = KfDumpAsset(*read);
  // Comparing the dump texts compares every member the dump prints in one step, without a deep
  // equality for the animation types.
  EXPECT_EQ(dump, KfDumpAsset(*direct));
  // And the dump shows the values the accessors compute.
  json j = json::parse(dump);
  const json& body = j["parts"][1];
  for (int32_t f = 0; f < 12; ++f) {
    EXPECT_EQ(body["frames"]["POSX"][f], direct->PartList[1]->PosX(f));
    // JSON numbers are parsed as double, and a decimal such as 0.1 read as double differs from
    // 0.1f widened to double. Narrowing back to float first makes the comparison exact.
    EXPECT_EQ(body["frames"]["TRAN"][f].get<float>(), direct->PartList[1]->Trans(f));
  }
  EXPECT_EQ(j["parts"][2]["frames"], json::object());
}

TEST(KfImport, TheSameInputGivesTheSameBytes) {
  Scratch s;
  std::string message;
  s.Write("walk.kfanim.json", kWalk);
  ASSERT_EQ(RunKfImport(s.Path("walk.kfanim.json"), s.Path("a.kfa"), &message), 0) << message;
  ASSERT_EQ(RunKfImport(s.Path("walk.kfanim.json"), s.Path("b.kfa"), &message), 0) << message;
  std::ifstream a(s.Path("a.kfa"), std::ios::binary), b(s.Path("b.kfa"), std::ios::binary);
  std::string ta((std::istreambuf_iterator<char>(a)), {}),
      tb((std::istreambuf_iterator<char>(b)), {});
  // Two files that could not be read would both give empty strings and compare equal, so emptiness
  // is ruled out first.
  EXPECT_FALSE(ta.empty());
  EXPECT_EQ(ta, tb);
}

// One way to break the valid kWalk file. The name becomes the test's name suffix, so it has to be
// unique and made of characters gtest accepts. The change edits the parsed JSON in place, and the
// message is a part of the expected text, not the whole of it.
struct Violation {
  const char* name;
  std::function<void(json&)> change;
  std::string message;
};

// Returns a reference into j, so callers edit the document itself. Part 1 is the body. Indexing
// the result with a tag that is absent creates it, which is how the UnknownTag case adds POSZ.
json& Keys(json& j) {
  return j["parts"][1]["keys"];
}

class KfImportRejects : public testing::TestWithParam<Violation> {};

// Sets up the images, applies the parameter's change to kWalk, runs the whole import and then
// checks three things: exit code 1, a message that starts with the input path and contains the
// expected text, and an unchanged directory.
TEST_P(KfImportRejects, WithTheFilePartAndTagAndWritesNothing) {
  Scratch s;
  s.Write("bad.png", "not a png at all");
  std::vector<uint8_t> tiny(4 * 4 * 4, 0);
  engine::Texture::SavePng(s.Path("cut.png"), 4, 4, tiny);
  // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep an intact header and
  // only the first 7 bytes of what follows. The file thus passes as a PNG and fails later than
  // bad.png does.
  std::filesystem::resize_file(s.Path("cut.png"), 40);
  json j = json::parse(kWalk);
  GetParam().change(j);
  // A change that sets the document to null stands for text that is not JSON at all, since a json
  // value cannot hold broken syntax.
  const std::string in = s.Write("walk.kfanim.json", j.is_null() ? "{ nope" : j.dump(1));
  // The list is taken after the input and the images are written, so any difference at the end
  // comes from the importer. That covers a temporary file left behind as well as walk.kfa.
  const auto before = s.Files();
  std::string message;
  EXPECT_EQ(RunKfImport(in, s.Path("walk.kfa"), &message), 1);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(message.rfind(in + ": ", 0), 0u) << message;
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  EXPECT_EQ(s.Files(), before);
}

// Each case makes one kind of mistake in an otherwise valid file, so the message cannot come from
// another rule. Expected texts that begin with the tag leave out the part prefix and do not check
// it. The last lambda names the tests after the cases, so a failure reads as Rules/KfImportRejects
// with the case's name.
INSTANTIATE_TEST_SUITE_P(
    Rules, KfImportRejects,
    testing::Values(
        Violation{"NotJson", [](json& j) { j = nullptr; }, "not valid JSON"},
        Violation{"Format", [](json& j) { j["format"] = "kfanim/2"; },
                  "format must be \"kfanim/1\""},
        Violation{"NoParts", [](json& j) { j.erase("parts"); }, "missing \"parts\""},
        Violation{"EndFrame", [](json& j) { j["endFrame"] = -1; }, "endFrame -1 out of range"},
        Violation{"UnknownTag", [](json& j) { Keys(j)["POSZ"] = json::array(); },
                  "part 1 'body': POSZ: unknown tag"},
        Violation{"LowerCaseTag", [](json& j) { Keys(j)["posx"] = Keys(j)["POSX"]; },
                  "part 1 'body': posx: unknown tag"},
        Violation{"UnknownInheritTag",
                  [](json& j) {
                    j["parts"][1]["inherit"]["XXXX"] = {{"use", true}, {"rate", 1}};
                  },
                  "part 1 'body': inherit XXXX: unknown tag"},
        Violation{"RootType", [](json& j) { j["parts"][0].erase("type"); },
                  "part 0 'root': part 0 must be of type Root"},
        Violation{"PartType", [](json& j) { j["parts"][2]["type"] = "Square"; },
                  "part 2 'arm': unknown type \"Square\""},
        Violation{"AlphaBlend", [](json& j) { j["parts"][1]["alphaBlend"] = "Num"; },
                  "part 1 'body': unknown alphaBlend \"Num\""},
        Violation{"CurveType", [](json& j) { Keys(j)["POSX"][0]["curve"]["type"] = "Cubic"; },
                  "part 1 'body': POSX: key 0: unknown curve type \"Cubic\""},
        Violation{"BlendName", [](json& j) { Keys(j)["PCOL"][0]["v"]["op"] = "Screen"; },
                  "PCOL: key 0: unknown op \"Screen\""},
        Violation{"IntegerKind", [](json& j) { Keys(j)["POSX"][0]["v"] = 1.5; },
                  "POSX: key 0: value must be an integer"},
        Violation{"BoolKind", [](json& j) { Keys(j)["HIDE"][0]["v"] = 0; },
                  "HIDE: key 0: value must be true or false"},
        Violation{"NumberKind", [](json& j) { Keys(j)["ANGL"][1]["v"] = "45"; },
                  "ANGL: key 1: value must be a number"},
        Violation{"ObjectKind", [](json& j) { Keys(j)["PALT"][0]["v"] = 3; },
                  "PALT: key 0: value must be an object"},
        Violation{"Corners", [](json& j) { Keys(j)["VERT"][1]["v"].erase(0); },
                  "VERT: key 1: value must have 4 elements"},
        Violation{"SoundField", [](json& j) { Keys(j)["SNDF"][0]["v"].erase("soundId"); },
                  "SNDF: key 0: missing \"soundId\""},
        Violation{"ColorChannel", [](json& j) { Keys(j)["PCOL"][0]["v"]["colors"][0][1] = 256; },
                  "PCOL: key 0: color 256 out of range"},
        Violation{"VertexColors", [](json& j) { Keys(j)["PCOL"][0]["v"]["target"] = "Vertex"; },
                  "PCOL: key 0: target Vertex needs 4 colors"},
        Violation{"ColorCounts",
                  [](json& j) {
                    // The braces build one array, appended as a single colour. Key 1 then has two
                    // colours against one in key 0, and the counts have to agree between the keys
                    // of a track.
                    Keys(j)["PCOL"][1]["v"]["colors"].push_back({1, 2, 3, 4});
                  },
                  "PCOL: key 1: has 2 colors, key 0 has 1"},
        Violation{"OutOfOrder", [](json& j) { Keys(j)["POSX"][1]["t"] = 0; },
                  "part 1 'body': POSX: key 1: two keys on frame 0"},
        Violation{"Descending",
                  [](json& j) {
                    // Replaces the whole track, so the frames 4 and then 2 are the only keys the
                    // order check sees. Equal frames have a message of their own, tested in
                    // OutOfOrder.
                    Keys(j)["TRAN"] = {{{"t", 4}, {"v", 1}}, {{"t", 2}, {"v", 0}}};
                  },
                  "TRAN: key 1: keys out of order: frame 2 after 4"},
        Violation{"NegativeFrame", [](json& j) { Keys(j)["PRIO"][0]["t"] = -1; },
                  "PRIO: key 0: t -1 out of range"},
        Violation{"ParentIsSelf", [](json& j) { j["parts"][2]["parent"] = 2; },
                  "part 2 'arm': parent 2 is not before the part"},
        Violation{"ParentAfter", [](json& j) { j["parts"][2]["parent"] = 3; },
                  "part 2 'arm': parent 3 is not before the part"},
        Violation{"ImageIndex", [](json& j) { j["parts"][1]["image"] = 1; },
                  "part 1 'body': image 1 out of range (1 images)"},
        Violation{"MissingPng", [](json& j) { j["images"][0]["path"] = "none.png"; },
                  "image 0: cannot read PNG \"none.png\": cannot open"},
        Violation{"NotAPng", [](json& j) { j["images"][0]["path"] = "bad.png"; },
                  "image 0: cannot read PNG \"bad.png\": not a PNG file"},
        Violation{"CutPng", [](json& j) { j["images"][0]["path"] = "cut.png"; },
                  "image 0: cannot read PNG \"cut.png\""},
        Violation{"PathOutside", [](json& j) { j["images"][0]["path"] = "../g_1.png"; },
                  "image 0: path \"../g_1.png\" must be relative"},
        Violation{"PicArea",
                  [](json& j) {
                    j["parts"][2]["picArea"] = {1, 2, 3};
                  },
                  "part 2 'arm': picArea must have 4 elements"},
        Violation{"HugeValue", [](json& j) { Keys(j)["POSX"][0]["v"] = 1 << 30; },
                  "POSX: key 0: value 1073741824 out of range"},
        // A misspelt optional member would otherwise take its default without a word.
        Violation{"UnknownTopMember", [](json& j) { j["endframe"] = 3; },
                  "walk.kfanim.json: unknown member \"endframe\" in the file"},
        Violation{"UnknownPartMember",
                  [](json& j) {
                    // A misspelling of "origin", which is itself optional: without the check for
                    // unknown members the part would import with the default origin.
                    j["parts"][2]["orign"] = {1, 1};
                  },
                  "part 2 'arm': unknown member \"orign\" in part"},
        Violation{"UnknownImageMember", [](json& j) { j["images"][0]["width"] = 128; },
                  "image 0: unknown member \"width\" in image"},
        Violation{"UnknownInheritMember",
                  [](json& j) { j["parts"][1]["inherit"]["HIDE"]["rat"] = 1; },
                  "part 1 'body': inherit HIDE: unknown member \"rat\" in setting"},
        Violation{"UnknownKeyMember", [](json& j) { Keys(j)["POSX"][1]["curv"] = nullptr; },
                  "part 1 'body': POSX: key 1: unknown member \"curv\" in key"},
        Violation{"UnknownCurveMember", [](json& j) { Keys(j)["ANGL"][0]["curve"]["startX"] = 1; },
                  "ANGL: key 0: unknown member \"startX\" in curve"},
        Violation{"UnknownBlendMember", [](json& j) { Keys(j)["PCOL"][1]["v"]["colours"] = 1; },
                  "PCOL: key 1: unknown member \"colours\" in value"},
        Violation{"UnknownPaletteMember", [](json& j) { Keys(j)["PALT"][0]["v"]["pages"] = 1; },
                  "PALT: key 0: unknown member \"pages\" in value"},
        Violation{"UnknownUserMember", [](json& j) { Keys(j)["UDAT"][0]["v"]["text"] = "x"; },
                  "UDAT: key 0: unknown member \"text\" in value"},
        Violation{"UnknownSoundMember", [](json& j) { Keys(j)["SNDF"][0]["v"]["vol"] = 1; },
                  "SNDF: key 0: unknown member \"vol\" in value"}),
    [](const testing::TestParamInfo<Violation>& i) { return std::string(i.param.name); });

// The sample in content/samples imports as its file says: a round creature that squashes,
// hops and lands, with a user key at the jump and at the landing.
TEST(KfImport, TheSampleHops) {
  std::string error;
  auto anim = KfImportFile(std::string(NIMBET_SAMPLES_DIR) + "/blob.kfanim.json", &error);
  ASSERT_TRUE(anim) << error;
  EXPECT_EQ(anim->name, "blob_hop");
  EXPECT_EQ(anim->FPS, 30);
  ASSERT_EQ(anim->ImageList.size(), 1u);
  EXPECT_EQ(anim->ImageList[0]->width, 64);
  EXPECT_EQ(anim->ImageList[0]->height, 64);
  EXPECT_EQ(anim->ImageList[0]->bpp, 32);
  ASSERT_EQ(anim->PartList.size(), 2u);
  const KfPartRes& body = *anim->PartList[1];
  // Frames 0 to 29, which makes the hop one second long at 30 fps.
  EXPECT_EQ(body.FrameNum, 30);
  EXPECT_FALSE(body.Hide(0));
  EXPECT_EQ(body.PosY(0), 0);
  EXPECT_EQ(body.PosY(15), -14);    // the top of the hop
  // Frame 6 is also where the first user key sits, so the jump is signalled while the body is
  // still squashed.
  EXPECT_LT(body.ScaleY(6), 0.9f);  // squashed before the jump
  // Scale comes out of float interpolation, so the return to 1 on the last frame is compared with
  // a tolerance of a few units in the last place.
  EXPECT_FLOAT_EQ(body.ScaleX(29), 1);
  ASSERT_EQ(body.UserKeys.size(), 2u);
  EXPECT_EQ(body.UserKeys[0]._Time, 6);
  EXPECT_EQ(body.UserKeys[1].Value->String, "land");
}

// Input no authoring tool writes is refused with a clear message, at once: nesting past what
// the format uses, a flood of values under a member the format does not have (also before the
// part's name, which the message still gives), and tables too large for any asset, found
// from the counts before one is built.
TEST(KfImport, HostileInputIsRefusedQuickly) {
  const auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // 299999 objects with a comma after each and one without give a valid array of 300000 elements.
  // The text has to be valid JSON so that the refusal comes from the member's name and not from
  // the syntax.
  const std::string flood = "[" + repeat("{},", 299999) + "{}]";
  // Leaves the object open: each case adds its remaining members and the closing brace.
  const std::string head = R"({"format": "kfanim/1", "name": "x", "fps": 30, )";
  // parts of 2^20 frames, each with a full PosX table.
  auto long_parts = [](int parts) {
    // endFrame is inclusive, so 1048575 gives 2^20 frames.
    std::string text = R"({"format": "kfanim/1", "name": "x", "fps": 30, "endFrame": 1048575,
      "images": [{"path": "g_1.png"}], "parts": [)";
    for (int i = 0; i < parts; ++i) {
      // Part 0 is the Root with parent -1, and each later part is a Null whose parent is the one
      // before it, which keeps the rule that a parent comes first. The two keys differ in value
      // because a constant track would need only one slot instead of one per frame.
      text += std::string(i ? "," : "") + R"({"name": "p", "type": ")" + (i ? "Null" : "Root") +
              R"(", "parent": )" + std::to_string(i - 1) +
              R"(, "keys": {"POSX": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]}})";
    }
    return text + "]}";
  };
  // 200 x 1048576 frames are 209715200 entries, and at 4 bytes each 838860800 bytes, past the
  // limit of 268435456. The nine-part case needs only 37748736 bytes by the same count and passes
  // that limit, but its 9437184 entries exceed the second one of 8388608, which eight such parts
  // would just reach.
  const std::string huge = long_parts(200);
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"deep format", R"({"format": )" + repeat("[", 100000) + repeat("]", 100000) + "}",
       "nested deeper than 32 levels"},
      {"deep key value",
       head + R"("endFrame": 1, "parts": [{"name": "root", "type": "Root", "parent": -1,
           "keys": {"POSX": [{"t": 0, "v": )" +
           repeat("[", 100000) + repeat("]", 100000) + "}]}}]}",
       "part 0 'root': POSX: key 0: nested deeper than 32 levels"},
      {"flood under an unknown member", head + R"("endFrame": 1, "junk": )" + flood + "}",
       "unknown member \"junk\" in the file"},
      {"flood before the part's name",
       head + R"("endFrame": 1, "parts": [{"junk": )" + flood +
           R"(, "name": "root", "type": "Root", "parent": -1}]})",
       "part 0 'root': unknown member \"junk\" in part"},
      {"flood in a key before the part's name",
       head + R"("endFrame": 1, "parts": [{"keys": {"POSX": [{"t": 0, "w": )" + flood +
           R"(}]}, "name": "root", "type": "Root", "parent": -1}]})",
       "part 0 'root': POSX: key 0: unknown member \"w\" in key"},
      {"tables past the asset limit", huge,
       "200 parts of 1048576 frames need 209715200 table entries, at least 838860800 bytes; an "
       "asset holds at most 268435456 bytes"},
      // Runs keep such a file small, but the reader makes every entry.
      {"tables past the reader's frame values", long_parts(9),
       "9 parts of 1048576 frames need 9437184 table entries; an asset holds at most 8388608"},
  };
  Scratch s;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(KfImportText(c.text, "walk.kfanim.json", s.Path(""), &error)) << c.name;
    // The whole message is compared, unlike in KfImportRejects, so the position and the name of
    // the part are pinned exactly, even where the name follows the flood in the text.
    EXPECT_EQ(error, "walk.kfanim.json: " + c.message) << c.name;
  }
}

// A PNG whose header claims a picture its data cannot hold is refused from its size, before a
// buffer for the whole picture is made.
TEST(KfImport, APngTooShortForItsPictureIsRefused) {
  Scratch s;
  // The signature and a header chunk of 16384 x 16384 RGBA, then nothing.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 29);
  // The first four zero bytes stand in the place of the header's checksum, and the other 200 are
  // all that follows. The picture would need 16384 x 16384 x 4 bytes, which is 1 GiB. The expected
  // message is about the size, so that check has to come before any complaint about the checksum.
  png += std::string(4, '\0') + std::string(200, '\0');
  s.Write("huge.png", png);
  json j = json::parse(kWalk);
  j["images"][0]["path"] = "huge.png";
  std::string error;
  EXPECT_FALSE(KfImportText(j.dump(), "walk.kfanim.json", s.Path(""), &error));
  EXPECT_EQ(error,
            "walk.kfanim.json: image 0: cannot read PNG \"huge.png\": data too short for a 16384 x "
            "16384 picture");
}

// Only regular files are read: a FIFO named as an image or as the input would block forever.
TEST(KfImport, ReadsOnlyRegularFiles) {
  Scratch s;
  // Opening a FIFO for reading normally waits until a writer opens it, and no writer ever does
  // here. An importer that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(s.Path("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(s.Path("pipe.kfanim.json").c_str(), 0600), 0);
  json j = json::parse(kWalk);
  j["images"][0]["path"] = "pipe.png";
  std::string message;
  EXPECT_EQ(RunKfImport(s.Write("walk.kfanim.json", j.dump()), s.Path("out.kfa"), &message), 1);
  EXPECT_NE(message.find("image 0: cannot read PNG \"pipe.png\": not a regular file"),
            std::string::npos)
      << message;
  EXPECT_EQ(RunKfImport(s.Path("pipe.kfanim.json"), s.Path("out.kfa"), &message), 1);
  EXPECT_NE(message.find("pipe.kfanim.json: not a regular file"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(s.Path("out.kfa")));
}

// The parser keeps only the last of two equal member names; the importer refuses the file
// instead and says where the second one is.
TEST(KfImport, AMemberNamedTwiceIsRefusedWhereItIs) {
  // The edit is a replacement in the text, because a parsed json object cannot hold two members of
  // the same name.
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // The cases cover the levels at which a name can repeat: file, part, tag, key, value, image and
  // inherit. Where the repeated member is itself a tag, as with POSY renamed to POSX, the message
  // has the tag twice, once as the place and once as the member.
  const Case cases[] = {
      {R"("fps": 30,)", R"("fps": 30, "fps": 25,)", R"(duplicate member "fps")"},
      {R"("name": "arm", "parent": 1)", R"("name": "arm", "parent": 1, "parent": 0)",
       R"(part 2 'arm': duplicate member "parent")"},
      {R"("POSY": [)", R"("POSX": [)", R"(part 1 'body': POSX: duplicate member "POSX")"},
      {R"({ "t": 10, "v": 5 })", R"({ "t": 10, "v": 5, "t": 11 })",
       R"(part 1 'body': POSX: key 1: duplicate member "t")"},
      {R"("page": 2,)", R"("page": 2, "page": 3,)",
       R"(part 1 'body': PALT: key 0: duplicate member "page")"},
      {R"({ "path": "g_1.png" })", R"({ "path": "g_1.png", "path": "g_1.png" })",
       R"(image 0: duplicate member "path")"},
      {R"("rate": 1.0 } })", R"("rate": 1.0 }, "HIDE": { "use": false, "rate": 0 } })",
       R"(part 1 'body': inherit HIDE: duplicate member "HIDE")"},
  };
  Scratch s;
  for (const Case& c : cases) {
    std::string text = kWalk;
    const size_t at = text.find(c.from);
    // Guards the test data: if kWalk is reworded, even in its spacing, the case stops here with
    // the text it looked for. find takes the first match, so that text has to occur first at the
    // place the message gives.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    std::string error;
    EXPECT_FALSE(KfImportText(text, "walk.kfanim.json", s.Path(""), &error)) << c.to;
    EXPECT_EQ(error, std::string("walk.kfanim.json: ") + c.message) << c.to;
  }
}

TEST(KfImport, FileFaultsExitOneWithoutOutput) {
  Scratch s;
  std::string message;
  EXPECT_EQ(RunKfImport(s.Path("none.kfanim.json"), s.Path("out.kfa"), &message), 1);
  EXPECT_NE(message.find("none.kfanim.json: cannot read"), std::string::npos) << message;
  s.Write("walk.kfanim.json", kWalk);
  // This input is valid, so the import itself succeeds and only the creation of the output fails,
  // since its directory does not exist.
  EXPECT_EQ(RunKfImport(s.Path("walk.kfanim.json"), s.Path("no/such/dir/out.kfa"), &message), 1);
  EXPECT_NE(message.find("cannot create a file"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(s.Path("out.kfa")));
}

TEST(KfImport, AFailedImportLeavesAnEarlierOutputAlone) {
  Scratch s;
  std::string message;
  s.Write("walk.kfanim.json", kWalk);
  ASSERT_EQ(RunKfImport(s.Path("walk.kfanim.json"), s.Path("walk.kfa"), &message), 0) << message;
  const auto size = std::filesystem::file_size(s.Path("walk.kfa"));
  // The input is overwritten with an object that lacks the required members, so the second run
  // fails before it has anything to write. Both runs have the same output path, and the unchanged
  // size shows that the earlier asset was neither removed nor truncated.
  s.Write("walk.kfanim.json", "{}");
  EXPECT_EQ(RunKfImport(s.Path("walk.kfanim.json"), s.Path("walk.kfa"), &message), 1);
  EXPECT_EQ(std::filesystem::file_size(s.Path("walk.kfa")), size);
}

}  // namespace
