// kfimport and kfdump run as programs on hand-written authoring files, as an outside tester
// runs them: the printed asset has exactly the members, their order and the per-frame values
// that both formats promise, and a broken authoring file is refused without leaving a file.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::ordered_json;

namespace {

struct ToolRun {
  // The exit code, or -1 when the program did not exit normally, so a crash never passes for one
  // of the expected codes.
  int code;
  std::string out;
  std::string err;
};

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ordered_json keeps members in the order they were parsed, so comparing this vector also checks
// the printed order. The plain json type would sort the names and hide a wrong order.
std::vector<std::string> Keys(const ordered_json& object) {
  std::vector<std::string> names;
  for (const auto& [name, value] : object.items()) names.push_back(name);
  return names;
}

// Numbers compare with a tolerance of single precision; everything else exactly.
void ExpectSameJson(const ordered_json& got, const ordered_json& want, const std::string& where) {
  // The tolerant branch also takes a whole expected number when the dump prints a fraction: want 1
  // accepts 1.0. Two integers skip it and must match exactly at the end of the function.
  if (want.is_number_float() || (want.is_number() && got.is_number_float())) {
    ASSERT_TRUE(got.is_number()) << where << ": " << got.dump();
    const double g = got.get<double>(), w = want.get<double>();
    // Absolute below 1 and relative above it: 0.537037037 may be off by 1e-6, and 22.5 by
    // 0.0000225.
    EXPECT_NEAR(g, w, 1e-6 * std::max(1.0, std::fabs(w))) << where;
    return;
  }
  if (want.is_array() || want.is_object()) {
    // Type comes before size, so a null where an array is wanted fails here instead of being
    // indexed. A failed ASSERT leaves this call only; the caller goes on with the next element and
    // can report further differences.
    ASSERT_EQ(got.type(), want.type()) << where << ": " << got.dump();
    ASSERT_EQ(got.size(), want.size()) << where << ": " << got.dump();
    if (want.is_object()) {
      // Besides checking the order, this guards the loop below: operator[] on a const object must
      // not be asked for a missing name.
      ASSERT_EQ(Keys(got), Keys(want)) << where;
      for (const auto& [name, value] : want.items())
        ExpectSameJson(got[name], value, where + "." + name);
    } else {
      for (size_t i = 0; i < want.size(); ++i)
        ExpectSameJson(got[i], want[i], where + "[" + std::to_string(i) + "]");
    }
    return;
  }
  // Strings, booleans, nulls and pairs of integers end up here.
  EXPECT_EQ(got, want) << where;
}

// Gives each test its own folder and runs the two programs in it. The usual path is WritePng for
// the images, then Import to write the authoring text and make in.kfa, then Dump to print that
// file and parse it; ImportAndDump joins the last two. The fixed file names mean that a second
// Import in one test replaces the first one's input and output.
class KfToolsEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    // The counter separates tests within one process and the process id separates processes, so
    // tests can run in parallel without sharing files.
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("kfdump_format_test_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(dir_);
    // Every authoring text here that has images starts with this one. Its 128 x 64 size matters:
    // the expected texture coordinates are fractions of it.
    WritePng("rgba.png", PNG_FORMAT_RGBA, 128, 64);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A PNG of the given libpng format (8-bit grey, RGB, RGBA, colour-mapped, 16-bit linear).
  void WritePng(const std::string& name, png_uint_32 format, int w, int h) {
    // libpng requires the structure to be zeroed and its version set before use; otherwise the
    // write below is refused.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    std::vector<png_byte> colormap;
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
      // Four entries of three bytes each, so the colour-mapped format passed in must be RGB
      // without alpha.
      image.colormap_entries = 4;
      colormap.assign(4 * 3, 0x80);
    }
    // PNG_IMAGE_SIZE allows for the format: a 16-bit RGBA picture of 2 x 2 takes 32 bytes, a
    // colour-mapped one of 7 x 3 takes 21 index bytes. All zeros is a valid picture in both, since
    // index 0 exists.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image), 0);
    // The first 0 tells libpng not to reduce linear data to 8 bits, without which the 16-bit
    // images would lose the depths of 16 and 64 the dump test expects. The second 0 is the row
    // stride, meaning rows without padding.
    ASSERT_TRUE(png_image_write_to_file(&image, Path(name).c_str(), 0, pixels.data(), 0,
                                        colormap.empty() ? nullptr : colormap.data()))
        << image.message;
  }

  // Runs a shell command and captures both of its output streams. The command is pasted in
  // unquoted, so the paths in it must hold no spaces or shell characters.
  ToolRun Exec(const std::string& command) {
    const std::string out = Path("stdout.txt"), err = Path("stderr.txt");
    int status = std::system((command + " > " + out + " 2> " + err).c_str());
    // Braces evaluate from left to right, and both files are read before they are removed below.
    ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    // The captures must be gone before Files() is called again, or the comparison of the folder
    // before and after a refused import would find them as new files.
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
  }

  // kfimport of the authoring text written as in.kfanim.json, into in.kfa.
  ToolRun Import(const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the importer sees the whole
    // text. The file lies beside the PNGs, which the text names by bare file name.
    std::ofstream(Path("in.kfanim.json"), std::ios::binary) << text;
    return Exec(std::string(KFIMPORT_BIN) + " " + Path("in.kfanim.json") + " " + Path("in.kfa"));
  }

  // kfdump of in.kfa, parsed with its members in printed order.
  ordered_json Dump() {
    // Needs an earlier successful import in the same test, since that is what creates in.kfa.
    ToolRun r = Exec(std::string(KFDUMP_BIN) + " " + Path("in.kfa"));
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
    // code runs on. If the output is then not JSON, parse throws and the test fails there.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ordered_json::parse(r.out);
  }

  // Both programs must succeed without a word on standard error. After a failed import the result
  // is a null value, so a caller should check is_object() before it looks up members.
  ordered_json ImportAndDump(const ordered_json& authoring) {
    ToolRun r = Import(authoring.dump(1));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.code == 0 ? Dump() : ordered_json();
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

// Every member of the authoring file given, and parts that leave each optional member out.
const char* kEveryMember = R"({
  "format": "kfanim/1", "name": "every", "fps": 24, "endFrame": 3,
  "scaleFactor": 0.5, "hvFlipForImageOnly": true,
  "images": [ { "path": "rgba.png" }, { "path": "grey.png" }, { "path": "rgb.png" },
              { "path": "map.png" }, { "path": "grey16.png" }, { "path": "rgba16.png" } ],
  "parts": [
    { "name": "root", "type": "Root", "parent": -1 },
    { "name": "body", "type": "Normal", "parent": 0, "image": 0,
      "picArea": [0, 0, 64, 32], "origin": [32, 16], "alphaBlend": "Mix",
      "inherit": { "HIDE": { "use": true, "rate": 1.0 } },
      "keys": { "HIDE": [ { "t": 0, "v": false } ], "TRAN": [ { "t": 0, "v": 0.5 } ] } },
    { "name": "plain", "parent": 1 },
    { "name": "pivot", "type": "Null", "parent": 0, "image": 1, "alphaBlend": "Mul" },
    { "name": "hit", "type": "Bound", "parent": 0, "image": 2, "picArea": [0, 0, 10, 20],
      "alphaBlend": "Add" },
    { "name": "voice", "type": "Sound", "parent": -1, "image": 5, "alphaBlend": "Sub" }
  ]
})";

TEST_F(KfToolsEndToEnd, TheDumpHasEveryMemberInOrder) {
  // One picture per pixel format, each with the name the authoring text gives it; rgba.png already
  // exists from SetUp. The sizes differ in most of them, so mixed-up images would show.
  WritePng("grey.png", PNG_FORMAT_GRAY, 3, 5);
  WritePng("rgb.png", PNG_FORMAT_RGB, 10, 20);
  WritePng("map.png", PNG_FORMAT_RGB_COLORMAP, 7, 3);
  WritePng("grey16.png", PNG_FORMAT_LINEAR_Y, 2, 2);
  WritePng("rgba16.png", PNG_FORMAT_LINEAR_RGB_ALPHA, 2, 2);
  const ordered_json j = ImportAndDump(ordered_json::parse(kEveryMember));
  // Stops on the null value of a failed import, before the lookups below.
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(Keys(j), (std::vector<std::string>{"name", "fps", "endFrame", "scaleFactor",
                                               "hvFlipForImageOnly", "images", "parts"}));
  EXPECT_EQ(j["name"], "every");
  EXPECT_EQ(j["fps"], 24);
  EXPECT_EQ(j["endFrame"], 3);
  EXPECT_EQ(j["scaleFactor"], 0.5);
  EXPECT_EQ(j["hvFlipForImageOnly"], true);
  // Size and bits per pixel come from each PNG (four palette entries take two bits).
  ExpectSameJson(j["images"], ordered_json::parse(R"([
    {"path": "rgba.png", "width": 128, "height": 64, "bpp": 32},
    {"path": "grey.png", "width": 3, "height": 5, "bpp": 8},
    {"path": "rgb.png", "width": 10, "height": 20, "bpp": 24},
    {"path": "map.png", "width": 7, "height": 3, "bpp": 2},
    {"path": "grey16.png", "width": 2, "height": 2, "bpp": 16},
    {"path": "rgba16.png", "width": 2, "height": 2, "bpp": 64}])"),
                 "images");

  // The same list holds for all six parts, whatever their type: a part with nothing to show for a
  // member prints it as null, 0 or empty and does not leave it out.
  const std::vector<std::string> part_members = {
      "name",        "type",   "myId",     "parentId",     "srcObjId",        "alphaBlend",
      "picArea",     "origin", "frameNum", "hasAttrFlags", "hasTrancparency", "uvs",
      "orgVertices", "hide",   "frames"};
  const ordered_json& parts = j["parts"];
  ASSERT_EQ(parts.size(), 6u);
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(Keys(parts[i]), part_members) << i;
    // A part's id is its position in the list, the same number that other parts give as their
    // parent.
    EXPECT_EQ(parts[i]["myId"], i);
    // endFrame is the last frame, not a count: 3 means frames 0 to 3, so four values.
    EXPECT_EQ(parts[i]["frameNum"], 4);
  }
  // name, type, parentId, srcObjId, alphaBlend, picArea, origin: given or their defaults.
  const char* records[][7] = {{"root", "Root", "-1", "0", "Non", "[0, 0, 0, 0]", "[0, 0]"},
                              {"body", "Normal", "0", "0", "Mix", "[0, 0, 64, 32]", "[32, 16]"},
                              {"plain", "Normal", "1", "0", "Non", "[0, 0, 0, 0]", "[0, 0]"},
                              {"pivot", "Null", "0", "1", "Mul", "[0, 0, 0, 0]", "[0, 0]"},
                              {"hit", "Bound", "0", "2", "Add", "[0, 0, 10, 20]", "[0, 0]"},
                              {"voice", "Sound", "-1", "5", "Sub", "[0, 0, 0, 0]", "[0, 0]"}};
  // All columns are text so that one table can hold them; numbers and arrays are converted here.
  // "plain" shows the defaults: without a type it is Normal, and without an image its srcObjId is
  // 0, just as if it had named image 0.
  for (size_t i = 0; i < parts.size(); ++i) {
    const ordered_json& p = parts[i];
    EXPECT_EQ(p["name"], records[i][0]);
    EXPECT_EQ(p["type"], records[i][1]);
    EXPECT_EQ(p["parentId"], std::stoi(records[i][2])) << i;
    EXPECT_EQ(p["srcObjId"], std::stoi(records[i][3])) << i;
    EXPECT_EQ(p["alphaBlend"], records[i][4]) << i;
    EXPECT_EQ(p["picArea"], ordered_json::parse(records[i][5])) << i;
    EXPECT_EQ(p["origin"], ordered_json::parse(records[i][6])) << i;
  }
  const ordered_json& body = parts[1];
  // Two bits for the two tags that "body" keys, TRAN and HIDE, 544 in all. "plain" has no keys and
  // shows 0 further down.
  EXPECT_EQ(body["hasAttrFlags"], 512 | 32);
  EXPECT_EQ(body["hasTrancparency"], true);
  // The authoring text gives HIDE first, so this order comes from the format and not from the
  // input.
  EXPECT_EQ(Keys(body["frames"]), (std::vector<std::string>{"TRAN", "HIDE"}));
  // The area is 64 x 32 in an image of 128 x 64, so it spans half of each axis. v runs upwards:
  // the top edge is at 1 and the bottom edge at 1 - 32/64 = 0.5. Corners go top left, top right,
  // bottom right, bottom left, in the same order as the vertices below.
  ExpectSameJson(body["uvs"], ordered_json::parse("[[0, 1], [0.5, 1], [0.5, 0.5], [0, 0.5]]"),
                 "uvs");
  // Corners around the origin, scaled by the scale factor.
  ExpectSameJson(body["orgVertices"],
                 ordered_json::parse("[[-16, 8, 0], [16, 8, 0], [16, -8, 0], [-16, -8, 0]]"),
                 "orgVertices");
  // A single key at frame 0 holds to the end, so the part is visible in all four frames.
  EXPECT_EQ(body["hide"], ordered_json::parse("[false, false, false, false]"));
  // The root draws nothing; parts without a quad have texture coordinates but no corners.
  EXPECT_TRUE(parts[0]["uvs"].is_null());
  EXPECT_TRUE(parts[0]["orgVertices"].is_null());
  EXPECT_EQ(parts[0]["frames"], ordered_json::object());
  // Without a HIDE key a part is hidden in each frame; visibility has to be keyed.
  EXPECT_EQ(parts[0]["hide"], ordered_json::parse("[true, true, true, true]"));
  EXPECT_EQ(parts[2]["hasAttrFlags"], 0);
  EXPECT_EQ(parts[2]["hasTrancparency"], false);
  // The pivot gives no picArea, yet it still gets four coordinates; its type, Null, has no quad
  // and so no corners.
  EXPECT_EQ(parts[3]["uvs"].size(), 4u);
  EXPECT_TRUE(parts[3]["orgVertices"].is_null());
  // A Bound part has a quad as a Normal one does, while the Sound part after it has none.
  EXPECT_EQ(parts[4]["orgVertices"].size(), 4u);
  EXPECT_TRUE(parts[5]["orgVertices"].is_null());
}

// Leaves out scaleFactor, hvFlipForImageOnly and images, and expects them in the dump all the
// same.
TEST_F(KfToolsEndToEnd, OptionalTopLevelMembersTakeTheirDefaults) {
  const ordered_json j = ImportAndDump(ordered_json::parse(R"({
    "format": "kfanim/1", "name": "bare", "fps": 30, "endFrame": 0,
    "parts": [ { "name": "root", "type": "Root", "parent": -1 } ] })"));
  EXPECT_EQ(j["scaleFactor"], 1);
  EXPECT_EQ(j["hvFlipForImageOnly"], false);
  // An empty array, not null, so a reader can loop over the images without a special case.
  EXPECT_EQ(j["images"], ordered_json::array());
  // The shortest animation: endFrame 0 still has frame 0.
  EXPECT_EQ(j["parts"][0]["frameNum"], 1);
}

// One attribute's keys and the values kfdump prints for frames 0 to 10, worked out by hand.
struct TrackCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores, as GoogleTest demands.
  const char* name;
  const char* tag;
  // JSON text of the key array, placed under the tag as it stands.
  const char* keys;
  // JSON text of an array with eleven values, one for each frame from 0 to 10, including those
  // before the first key and after the last.
  const char* frames;
};

// Joins the folder and the tool runs to a parameter, so each case imports and dumps in a folder of
// its own.
class KfToolsTracks : public KfToolsEndToEnd, public testing::WithParamInterface<TrackCase> {};

TEST_P(KfToolsTracks, PrintTheValueOfEveryFrame) {
  const TrackCase& c = GetParam();
  // A root and one part whose keys are empty; each case adds its own track, so whatever else shows
  // up in the dump is a fault of the tools.
  ordered_json authoring = ordered_json::parse(R"({
    "format": "kfanim/1", "name": "track", "fps": 30, "endFrame": 10,
    "images": [ { "path": "rgba.png" } ],
    "parts": [ { "name": "root", "type": "Root", "parent": -1 },
               { "name": "p", "parent": 0, "picArea": [0, 0, 64, 32], "keys": {} } ] })");
  // A reference into the document, so the assignments below change the text that gets imported.
  ordered_json& keys = authoring["parts"][1]["keys"];
  keys[c.tag] = ordered_json::parse(c.keys);
  // Makes the part visible, as a part without this key stays hidden. The HIDE case is left out
  // because the assignment would replace the very keys it tests.
  if (std::string(c.tag) != "HIDE") keys["HIDE"] = ordered_json::parse(R"([{"t": 0, "v": false}])");
  const ordered_json j = ImportAndDump(authoring);
  ASSERT_TRUE(j.is_object());
  const ordered_json& frames = j["parts"][1]["frames"];
  ASSERT_TRUE(frames.contains(c.tag)) << frames.dump();
  // Only keyed attributes are printed: the tested tag plus the added HIDE, or HIDE alone in its
  // own case.
  EXPECT_EQ(frames.size(), std::string(c.tag) == "HIDE" ? 1u : 2u);
  ExpectSameJson(frames[c.tag], ordered_json::parse(c.frames), c.tag);
  // The part's "hide" list and its HIDE track must tell the same story; this case is the one where
  // the value changes.
  if (std::string(c.tag) == "HIDE") {
    EXPECT_EQ(j["parts"][1]["hide"], frames["HIDE"]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryTag, KfToolsTracks,
    testing::Values(
        TrackCase{"LinearIntegerHalvesToEven", "POSX",
                  R"([{"t": 0, "v": 0, "curve": {"type": "Linear"}}, {"t": 10, "v": 5}])",
                  "[0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5]"},
        TrackCase{"OmittedCurveHolds", "POSY", R"([{"t": 0, "v": -3}, {"t": 4, "v": 7}])",
                  "[-3, -3, -3, -3, 7, 7, 7, 7, 7, 7, 7]"},
        TrackCase{"LinearAngle", "ANGL",
                  R"([{"t": 0, "v": 0, "curve": {"type": "Linear"}}, {"t": 4, "v": 90}])",
                  "[0, 22.5, 45, 67.5, 90, 90, 90, 90, 90, 90, 90]"},
        TrackCase{"OneKeyIsConstant", "SCAX", R"([{"t": 5, "v": 1.5, "curve": null}])",
                  "[1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5]"},
        // Flat handles: 0.5 + 0.5 (3u^2 - 2u^3) at u = (f - 2) / 6.
        TrackCase{"HermiteEase", "SCAY",
                  R"([{"t": 2, "v": 0.5, "curve": {"type": "Hermite", "startV": 0.5, "endV": 1}},
                      {"t": 8, "v": 1}])",
                  "[0.5, 0.5, 0.5, 0.537037037, 0.62962963, 0.75, 0.87037037, 0.962962963, 1, "
                  "1, 1]"},
        TrackCase{"HoldThenDrop", "TRAN", R"([{"t": 0, "v": 1}, {"t": 4, "v": 0.25}])",
                  "[1, 1, 1, 1, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25]"},
        TrackCase{"LinearPriority", "PRIO",
                  R"([{"t": 0, "v": 2, "curve": {"type": "Linear"}}, {"t": 3, "v": 5}])",
                  "[2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5]"},
        TrackCase{"OneFlipKeyCoversEveryFrame", "FLPH", R"([{"t": 3, "v": true}])",
                  "[true, true, true, true, true, true, true, true, true, true, true]"},
        TrackCase{"FlagsNeverInterpolate", "FLPV",
                  R"([{"t": 0, "v": false, "curve": {"type": "Linear"}}, {"t": 5, "v": true}])",
                  "[false, false, false, false, false, true, true, true, true, true, true]"},
        TrackCase{"HiddenBeforeTheFirstKey", "HIDE",
                  R"([{"t": 1, "v": false}, {"t": 6, "v": true}, {"t": 8, "v": false}])",
                  "[true, false, false, false, false, false, true, true, false, false, false]"},
        // Channel = 0.5 s + 0.5 e + 0.125 (startV - s) - 0.125 (endV - e), low 8 bits kept:
        // 325 -> 69, 348.75 -> 92; then -31.25 -> 225, -125 -> 131, -29.375 -> 227.
        TrackCase{
            "ColourChannelsWrap", "PCOL",
            R"([{"t": 0, "v": {"target": "Overall", "op": "Mix", "colors": [[200, 0, 0, 255]]},
                       "curve": {"type": "Hermite", "startV": 1000, "endV": 250}},
                      {"t": 2, "v": {"target": "Overall", "op": "Add", "colors": [[250, 0, 0, 255]]},
                       "curve": {"type": "Hermite", "startV": -1000}},
                      {"t": 4, "v": {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]}}])",
            R"([{"target": "Overall", "op": "Mix", "colors": [[200, 0, 0, 255]]},
                      {"target": "Overall", "op": "Mix", "colors": [[69, 93, 93, 92]]},
                      {"target": "Overall", "op": "Add", "colors": [[250, 0, 0, 255]]},
                      {"target": "Overall", "op": "Add", "colors": [[225, 131, 131, 227]]},
                      {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]},
                      {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]},
                      {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]},
                      {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]},
                      {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]},
                      {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]},
                      {"target": "Overall", "op": "Add", "colors": [[0, 0, 0, 0]]}])"},
        TrackCase{"NoColourBeforeTheFirstKey", "PCOL",
                  R"([{"t": 8, "v": {"target": "Vertex", "op": "Sub",
                                     "colors": [[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12],
                                                [13, 14, 15, 16]]}}])",
                  R"([null, null, null, null, null, null, null, null,
                      {"target": "Vertex", "op": "Sub", "colors": [[1, 2, 3, 4], [5, 6, 7, 8],
                                                                   [9, 10, 11, 12], [13, 14, 15, 16]]},
                      {"target": "Vertex", "op": "Sub", "colors": [[1, 2, 3, 4], [5, 6, 7, 8],
                                                                   [9, 10, 11, 12], [13, 14, 15, 16]]},
                      {"target": "Vertex", "op": "Sub", "colors": [[1, 2, 3, 4], [5, 6, 7, 8],
                                                                   [9, 10, 11, 12], [13, 14, 15, 16]]}])"},
        // The flag turns at half way; page and block truncate (63.75 -> 63).
        TrackCase{
            "LinearPalette", "PALT",
            R"([{"t": 0, "v": {"use": false, "page": 0, "block": 0}, "curve": {"type": "Linear"}},
                      {"t": 4, "v": {"use": true, "page": 4, "block": 255}}])",
            R"([{"use": false, "page": 0, "block": 0}, {"use": false, "page": 1, "block": 63},
                      {"use": true, "page": 2, "block": 127}, {"use": true, "page": 3, "block": 191},
                      {"use": true, "page": 4, "block": 255}, {"use": true, "page": 4, "block": 255},
                      {"use": true, "page": 4, "block": 255}, {"use": true, "page": 4, "block": 255},
                      {"use": true, "page": 4, "block": 255}, {"use": true, "page": 4, "block": 255},
                      {"use": true, "page": 4, "block": 255}])"},
        TrackCase{"LinearCorners", "VERT",
                  R"([{"t": 0, "v": [[0, 0], [0, 0], [0, 0], [0, 0]], "curve": {"type": "Linear"}},
                      {"t": 4, "v": [[4, -4], [8, 0], [0, 8], [-4, 4]]}])",
                  R"([[[0, 0], [0, 0], [0, 0], [0, 0]], [[1, -1], [2, 0], [0, 2], [-1, 1]],
                      [[2, -2], [4, 0], [0, 4], [-2, 2]], [[3, -3], [6, 0], [0, 6], [-3, 3]],
                      [[4, -4], [8, 0], [0, 8], [-4, 4]], [[4, -4], [8, 0], [0, 8], [-4, 4]],
                      [[4, -4], [8, 0], [0, 8], [-4, 4]], [[4, -4], [8, 0], [0, 8], [-4, 4]],
                      [[4, -4], [8, 0], [0, 8], [-4, 4]], [[4, -4], [8, 0], [0, 8], [-4, 4]],
                      [[4, -4], [8, 0], [0, 8], [-4, 4]]])"},
        // Only the members a key gives; each frame shows the last key at or before it.
        TrackCase{"UserDataShowsItsOwnMembers", "UDAT",
                  R"([{"t": 1, "v": {"num": -5, "point": [1, 2], "string": "a\"b"}},
                      {"t": 3, "v": {}}, {"t": 5, "v": {"rect": [1, 2, 3, 4]}}])",
                  R"([{"num": -5, "point": [1, 2], "string": "a\"b"},
                      {"num": -5, "point": [1, 2], "string": "a\"b"},
                      {"num": -5, "point": [1, 2], "string": "a\"b"}, {}, {},
                      {"rect": [1, 2, 3, 4]}, {"rect": [1, 2, 3, 4]}, {"rect": [1, 2, 3, 4]},
                      {"rect": [1, 2, 3, 4]}, {"rect": [1, 2, 3, 4]}, {"rect": [1, 2, 3, 4]}])"},
        TrackCase{"SoundHasEveryMember", "SNDF",
                  R"([{"t": 2, "v": {"flags": 7, "soundId": 9, "noteOn": 60, "volume": 100,
                                     "loopNum": 1, "userData": 4000000000}}])",
                  R"([{"flags": 7, "soundId": 9, "noteOn": 60, "volume": 100, "loopNum": 1,
                       "userData": 4000000000}, {"flags": 7, "soundId": 9, "noteOn": 60,
                       "volume": 100, "loopNum": 1, "userData": 4000000000},
                      {"flags": 7, "soundId": 9, "noteOn": 60, "volume": 100, "loopNum": 1,
                       "userData": 4000000000}, {"flags": 7, "soundId": 9, "noteOn": 60,
                       "volume": 100, "loopNum": 1, "userData": 4000000000},
                      {"flags": 7, "soundId": 9, "noteOn": 60, "volume": 100, "loopNum": 1,
                       "userData": 4000000000}, {"flags": 7, "soundId": 9, "noteOn": 60,
                       "volume": 100, "loopNum": 1, "userData": 4000000000},
                      {"flags": 7, "soundId": 9, "noteOn": 60, "volume": 100, "loopNum": 1,
                       "userData": 4000000000}, {"flags": 7, "soundId": 9, "noteOn": 60,
                       "volume": 100, "loopNum": 1, "userData": 4000000000},
                      {"flags": 7, "soundId": 9, "noteOn": 60, "volume": 100, "loopNum": 1,
                       "userData": 4000000000}, {"flags": 7, "soundId": 9, "noteOn": 60,
                       "volume": 100, "loopNum": 1, "userData": 4000000000},
                      {"flags": 7, "soundId": 9, "noteOn": 60, "volume": 100, "loopNum": 1,
                       "userData": 4000000000}])"},
        TrackCase{"LinearImageOffset", "IMGX",
                  R"([{"t": 0, "v": 0, "curve": {"type": "Linear"}}, {"t": 10, "v": 100}])",
                  "[0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100]"},
        TrackCase{"NegativeImageOffset", "IMGY", R"([{"t": 0, "v": -1}])",
                  "[-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1]"},
        TrackCase{"NullCurveHolds", "IMGW",
                  R"([{"t": 0, "v": 1, "curve": null}, {"t": 4, "v": 9}])",
                  "[1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9]"},
        TrackCase{"EqualKeysAreConstant", "IMGH", R"([{"t": 0, "v": 3}, {"t": 10, "v": 3}])",
                  "[3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3]"},
        TrackCase{"OriginOffsetX", "ORFX",
                  R"([{"t": 0, "v": 0, "curve": {"type": "Linear"}}, {"t": 2, "v": -3}])",
                  "[0, -2, -3, -3, -3, -3, -3, -3, -3, -3, -3]"},
        TrackCase{"OriginOffsetY", "ORFY", R"([{"t": 0, "v": 7}])",
                  "[7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7]"}),
    [](const testing::TestParamInfo<TrackCase>& i) { return std::string(i.param.name); });

// A rule violation, the text the message must hold after the file name, and nothing written.
struct Refusal {
  // Becomes the end of the test's name, under the same naming rules as for the tracks.
  const char* name;
  // Text to look for in kEveryMember. The first match is the one replaced, so it must be long
  // enough to hit the intended part.
  const char* from;
  // The replacement, which should break a single rule and leave the rest of the file valid.
  const char* to;
  // What follows the file's path and a colon on standard error, up to but not including the line's
  // end.
  const char* message;
};

// Each case breaks a fresh copy of the full authoring text in its own folder, so no output of an
// earlier import can be there.
class KfToolsRefusals : public KfToolsEndToEnd, public testing::WithParamInterface<Refusal> {};

TEST_P(KfToolsRefusals, NameFilePartAndTagExitOneAndWriteNothing) {
  const Refusal& c = GetParam();
  std::string text = kEveryMember;
  // Text is edited rather than parsed JSON because TagTwice needs the same member name twice,
  // which a parsed object cannot hold. If the text to replace is missing, find returns npos and
  // replace throws, so a stale case fails loudly instead of testing an unbroken file.
  text.replace(text.find(c.from), std::string(c.from).size(), c.to);
  // All the images are made for every case, so that a missing or bad picture is reported only
  // where the case asks for it.
  WritePng("grey.png", PNG_FORMAT_GRAY, 3, 5);
  WritePng("rgb.png", PNG_FORMAT_RGB, 10, 20);
  WritePng("map.png", PNG_FORMAT_RGB_COLORMAP, 7, 3);
  WritePng("grey16.png", PNG_FORMAT_LINEAR_Y, 2, 2);
  WritePng("rgba16.png", PNG_FORMAT_LINEAR_RGB_ALPHA, 2, 2);
  // Begins with the full eight-byte PNG signature followed by plain text, so a check of the
  // signature alone would let it through.
  std::ofstream(Path("bad.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n but no more";
  // Written here and not through Import(), because the listing has to be taken between writing the
  // input and running the importer.
  std::ofstream(Path("in.kfanim.json"), std::ios::binary) << text;
  // Holds the inputs only; taken any earlier, it would lack the authoring file and the comparison
  // at the end would fail.
  const auto before = Files();
  ToolRun r = Exec(std::string(KFIMPORT_BIN) + " " + Path("in.kfanim.json") + " " + Path("in.kfa"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  // An exact match of the whole stream: one line, no second error after the first, and the path as
  // it was given on the command line.
  EXPECT_EQ(r.err, "kfimport: " + Path("in.kfanim.json") + ": " + c.message + "\n");
  // Neither in.kfa nor a partial or temporary file may remain after a refusal.
  EXPECT_EQ(Files(), before);
}

// Parts, images and keys are numbered from 0 in the messages. "voice" shows the edge of a range:
// with six images the last valid index is 5, so 6 is refused. For "plain", part 2, parent 4 does
// exist, but parents must come earlier in the list. Two keys on frame 1 get their own message,
// apart from the one for a frame that goes backwards from 2 to 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, KfToolsRefusals,
    testing::Values(
        Refusal{"UnknownTag", "\"TRAN\"", "\"TRNS\"", "part 1 'body': TRNS: unknown tag"},
        Refusal{"UnknownTypeName", "\"Bound\"", "\"Box\"", "part 4 'hit': unknown type \"Box\""},
        Refusal{"UnknownBlendName", "\"Mul\"", "\"Multiply\"",
                "part 3 'pivot': unknown alphaBlend \"Multiply\""},
        Refusal{"WrongValueKind", "\"v\": 0.5", "\"v\": \"half\"",
                "part 1 'body': TRAN: key 0: value must be a number"},
        Refusal{"KeysOutOfOrder", "[ { \"t\": 0, \"v\": 0.5 } ]",
                "[ { \"t\": 2, \"v\": 0.5 }, { \"t\": 1, \"v\": 1 } ]",
                "part 1 'body': TRAN: key 1: keys out of order: frame 1 after 2"},
        Refusal{"TwoKeysOnOneFrame", "[ { \"t\": 0, \"v\": 0.5 } ]",
                "[ { \"t\": 1, \"v\": 0.5 }, { \"t\": 1, \"v\": 1 } ]",
                "part 1 'body': TRAN: key 1: two keys on frame 1"},
        Refusal{"ParentAfterChild", "\"name\": \"plain\", \"parent\": 1",
                "\"name\": \"plain\", \"parent\": 4",
                "part 2 'plain': parent 4 is not before the part"},
        Refusal{"ImageOutOfRange", "\"image\": 5", "\"image\": 6",
                "part 5 'voice': image 6 out of range (6 images)"},
        Refusal{"MissingPng", "grey16.png", "gone.png",
                "image 4: cannot read PNG \"gone.png\": cannot open"},
        Refusal{"UnreadablePng", "grey16.png", "bad.png",
                "image 4: cannot read PNG \"bad.png\": not a PNG file"},
        Refusal{"UnknownMember", "\"alphaBlend\": \"Mix\"", "\"alphablend\": \"Mix\"",
                "part 1 'body': unknown member \"alphablend\" in part"},
        Refusal{"TagTwice", "\"TRAN\": [", "\"HIDE\": [",
                "part 1 'body': HIDE: duplicate member \"HIDE\""}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

}  // namespace
