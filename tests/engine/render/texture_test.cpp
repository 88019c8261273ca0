#include "engine/render/texture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/alloc_counter.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Texture;

namespace {

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests running side by side do not touch each
    // other's files.
    dir = std::filesystem::temp_directory_path() /
          ("render_texture_test_" +
           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

}  // namespace

TEST_F(TextureTest, SavedPixelsLoadBackUnchanged) {
  const int w = 3, h = 2;
  std::vector<std::uint8_t> rgba;
  // Red, blue and alpha change with i, from (0, 255, 0, 255) to (200, 255, 5, 105), so no two
  // pixels match and swapped rows or channels would show.
  for (int i = 0; i < w * h; ++i)
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), 255, static_cast<std::uint8_t>(i),
                             static_cast<std::uint8_t>(255 - i * 30)});
  ASSERT_TRUE(Texture::SavePng(Path("shot.png"), w, h, rgba));
  auto tex = Texture::LoadPng(Path("shot.png"));
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, w);
  EXPECT_EQ(tex->height, h);
  EXPECT_EQ(tex->name, "shot");
  EXPECT_EQ(tex->pixels, rgba) << "row 0 is the top row in memory and in the file";
}

TEST_F(TextureTest, UnreadableFilesGiveNoTextureAndOneLine) {
  {
    std::ofstream bad(Path("bad.png"), std::ios::binary);
    bad << "not a png at all";
  }
  {
    // A PNG signature followed by garbage.
    std::ofstream cut(Path("cut.png"), std::ios::binary);
    const unsigned char sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a,
                                 '\n', 0,   0,   0,   13,   'I',  'H'};
    cut.write(reinterpret_cast<const char*>(sig), sizeof sig);
  }
  // A 16384 x 16384 RGBA header and the start of its pixel data: 1 GB to decode.
  std::ofstream(Path("huge.png"), std::ios::binary) << std::string(
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\xa9\xc8\x10\x84"
      "\0\x01\0\0IDAT\x78\x9c",
      43);
  for (const char* name : {"missing.png", "bad.png", "cut.png", "huge.png"}) {
    LogCapture log;
    // Memory runs out before the picture is made; that too is one line and no texture.
    test::LimitAllocations limit(std::size_t{64} << 20);
    EXPECT_EQ(Texture::LoadPng(Path(name)), nullptr) << name;
    EXPECT_EQ(log.Count(name, LogLevel::Error), 1) << name;
    EXPECT_EQ(log.lines().size(), 1u) << name;
  }
}

TEST_F(TextureTest, SaveRefusesPixelsOfTheWrongSize) {
  LogCapture log;
  // A 2 by 2 image needs 2 * 2 * 4 = 16 bytes, one more than given. The second call has the right
  // size but names a folder that does not exist.
  EXPECT_FALSE(Texture::SavePng(Path("x.png"), 2, 2, std::vector<std::uint8_t>(15)));
  EXPECT_FALSE(Texture::SavePng(Path("no/such/dir/x.png"), 1, 1, std::vector<std::uint8_t>(4)));
  EXPECT_EQ(log.Count("Texture", LogLevel::Error), 2);
  EXPECT_FALSE(std::filesystem::exists(Path("x.png")));
}

TEST(Texture, PixelChangesBumpTheVersion) {
  Texture t("t", 2, 2);
  EXPECT_EQ(t.pixels.size(), 16u);
  auto v = t.version;
  EXPECT_TRUE(t.SetPixels(1, 1, {1, 2, 3, 4}));
  EXPECT_GT(t.version, v);
  v = t.version;
  LogCapture log;
  // A 2 by 1 image needs 8 bytes and gets 4. The refusal must leave the size and the version as
  // they were.
  EXPECT_FALSE(t.SetPixels(2, 1, {1, 2, 3, 4}));
  EXPECT_EQ(t.version, v);
  EXPECT_EQ(t.width, 1);
  // Writing into pixels directly does not move the version, so MarkChanged has to follow.
  t.pixels[0] = 9;
  t.MarkChanged();
  EXPECT_GT(t.version, v);
}

TEST_F(TextureTest, AFailedSaveKeepsThePreviousFile) {
  std::vector<std::uint8_t> red{255, 0, 0, 255};
  ASSERT_TRUE(Texture::SavePng(Path("shot.png"), 1, 1, red));
  // A folder in the way of the temporary file makes the write fail.
  std::filesystem::create_directories(Path("shot.png.part"));
  LogCapture log;
  EXPECT_FALSE(Texture::SavePng(Path("shot.png"), 1, 1, std::vector<std::uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(log.Count("shot.png", LogLevel::Error), 1);
  auto tex = Texture::LoadPng(Path("shot.png"));
  ASSERT_NE(tex, nullptr);
  // The new image goes to the .part file first, so when that cannot be written, shot.png still
  // holds the red pixel.
  EXPECT_EQ(tex->pixels, red);
}

TEST_F(TextureTest, ASaveLeavesWhatIsNotARegularFileAsItIs) {
  namespace fs = std::filesystem;
  // Each: what stands in the way, at the file or at its temporary name. A link points outside.
  struct Case {
    const char* at;
    fs::file_type kind;
  };
  const Case cases[] = {
      {"shot.png", fs::file_type::fifo},
      {"shot.png", fs::file_type::symlink},
      {"shot.png.part", fs::file_type::symlink},
      {"shot.png", fs::file_type::directory},
  };
  const std::vector<std::uint8_t> red{255, 0, 0, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " kind " + std::to_string(static_cast<int>(c.kind)));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.kind == fs::file_type::fifo) {
      ASSERT_EQ(mkfifo(Path(c.at).c_str(), 0600), 0);
    }
    if (c.kind == fs::file_type::symlink) fs::create_symlink(Path("outside.png"), Path(c.at));
    if (c.kind == fs::file_type::directory) fs::create_directories(Path(c.at));
    LogCapture log;
    EXPECT_FALSE(Texture::SavePng(Path("shot.png"), 1, 1, red));
    EXPECT_EQ(log.Count("shot.png", LogLevel::Error), 1);
    EXPECT_EQ(fs::symlink_status(Path(c.at)).type(), c.kind) << "left as it was";
    EXPECT_FALSE(fs::exists(Path("outside.png"))) << "nothing written through a link";
    EXPECT_EQ(fs::exists(fs::symlink_status(Path("shot.png.part"))),
              std::string(c.at) == "shot.png.part");
  }
}

TEST_F(TextureTest, TheLeftoverOfAnInterruptedSaveIsTakenOver) {
  std::ofstream(Path("shot.png.part")) << "half a picture";
  ASSERT_TRUE(Texture::SavePng(Path("shot.png"), 1, 1, {1, 2, 3, 4}));
  EXPECT_FALSE(std::filesystem::exists(Path("shot.png.part")));
  ASSERT_NE(Texture::LoadPng(Path("shot.png")), nullptr);
}

namespace {

std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A picture of w x h pixels that differ from each other, with transparent ones.
std::vector<std::uint8_t> Picture(int w, int h, int seed) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < w * h; ++i)
    rgba.insert(rgba.end(),
                {static_cast<std::uint8_t>(i * 7 + seed), static_cast<std::uint8_t>(i / 3),
                 static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(i % 5 ? 255 : 0)});
  return rgba;
}

// Writes name.png and its packed twin name.tex made from the same pixels.
void WritePicture(const std::string& png_file, int w, int h,
                  const std::vector<std::uint8_t>& rgba) {
  ASSERT_TRUE(Texture::SavePng(png_file, w, h, rgba));
  std::string packed, error;
  ASSERT_TRUE(Texture::EncodePacked(w, h, rgba, FileBytes(png_file), &packed, &error)) << error;
  WriteBytes(Texture::PackedFileOf(png_file), packed);
}

}  // namespace

// The packed twin of a PNG decodes to the same pixels and is read in its place; without the
// PNG (a web page ships only the twin) it is read alone.
TEST_F(TextureTest, APackedTwinLoadsInPlaceOfItsPng) {
  EXPECT_EQ(Texture::PackedFileOf("a/b/main.png"), "a/b/main.tex");
  EXPECT_EQ(Texture::PackedFileOf("a/b/main.jpg"), "");
  EXPECT_EQ(Texture::PackedFileOf(".png"), "");
  const int w = 37, h = 11;
  const std::vector<std::uint8_t> rgba = Picture(w, h, 3);
  WritePicture(Path("main.png"), w, h, rgba);
  auto picture = Texture::ReadPicture(Path("main.png"));
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->packed);
  EXPECT_EQ(picture->file, Path("main.tex"));
  auto tex = Texture::LoadPicture(Path("main.png"), w, h);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->name, "main");
  EXPECT_EQ(tex->width, w);
  EXPECT_EQ(tex->height, h);
  EXPECT_EQ(tex->pixels, Texture::LoadPng(Path("main.png"))->pixels);
  EXPECT_EQ(tex->pixels, rgba);

  std::filesystem::remove(Path("main.png"));
  tex = Texture::LoadPicture(Path("main.png"));
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->pixels, rgba);
}

// A twin that was not made from the PNG beside it is passed over for the PNG; a PNG without a
// twin loads as a PNG.
TEST_F(TextureTest, AStaleOrMissingTwinLeavesThePng) {
  const int w = 5, h = 4;
  WritePicture(Path("p.png"), w, h, Picture(w, h, 1));
  const std::vector<std::uint8_t> redrawn = Picture(w, h, 2);
  ASSERT_TRUE(Texture::SavePng(Path("p.png"), w, h, redrawn));
  auto picture = Texture::ReadPicture(Path("p.png"));
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->packed);
  EXPECT_EQ(Texture::LoadPicture(Path("p.png"))->pixels, redrawn);

  ASSERT_TRUE(Texture::SavePng(Path("alone.png"), w, h, redrawn));
  EXPECT_EQ(Texture::LoadPicture(Path("alone.png"), w, h)->pixels, redrawn);

  LogCapture log;
  EXPECT_FALSE(Texture::LoadPicture(Path("none.png")));
  EXPECT_EQ(log.Count("none.png", LogLevel::Error), 1);
}

// A damaged packed file, or one of another size than the one wanted, gives no texture and one
// line naming it; the size is checked before anything is decoded.
TEST_F(TextureTest, ADamagedOrMisSizedPackedFileGivesNoTexture) {
  const int w = 16, h = 8;
  WritePicture(Path("good.png"), w, h, Picture(w, h, 5));
  const std::string good = FileBytes(Path("good.tex"));
  ASSERT_GT(good.size(), Texture::kPackedHeaderBytes);
  struct Case {
    const char* name;
    std::string bytes;
    int want_w, want_h;
    const char* says;
  };
  std::string flipped = good;
  flipped[Texture::kPackedHeaderBytes + 2] ^= 0x5A;
  std::string version = good;
  version[4] = 9;
  std::string huge = good;  // claims 65535 x 65535
  huge[8] = huge[9] = huge[12] = huge[13] = static_cast<char>(0xFF);
  const Case cases[] = {
      {"size", good, w + 1, h, "the picture is 16x8, not 17x8"},
      {"cut", good.substr(0, good.size() - 3), 0, 0, "truncated packed picture"},
      {"header", good.substr(0, 20), 0, 0, "not a packed picture"},
      {"flipped", flipped, 0, 0, "corrupt packed picture data"},
      {"version", version, 0, 0, "packed picture of version 9"},
      {"huge", huge, 0, 0, "unsupported image size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = Path(c.name) + std::string(".png");
    // No PNG beside it: the packed file is what there is.
    WriteBytes(Texture::PackedFileOf(png), c.bytes);
    LogCapture log;
    EXPECT_FALSE(Texture::LoadPicture(png, c.want_w, c.want_h));
    EXPECT_EQ(log.Count(c.says, LogLevel::Error), 1) << log.Count("", LogLevel::Error);
  }
}

// A packed picture loaded for its first use is checked now (size and checksum) and decoded
// only when its pixels are wanted; a PNG is decoded at once either way.
TEST_F(TextureTest, APackedPictureCanWaitForItsFirstUse) {
  const int w = 9, h = 7;
  const std::vector<std::uint8_t> rgba = Picture(w, h, 4);
  WritePicture(Path("late.png"), w, h, rgba);
  auto tex = Texture::LoadPicture(Path("late.png"), w, h, Texture::PixelDecode::kOnFirstUse);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, w);
  EXPECT_EQ(tex->height, h);
  EXPECT_TRUE(tex->pixelsPending());
  EXPECT_TRUE(tex->pixels.empty());
  EXPECT_FALSE(tex->HasPixels());
  EXPECT_TRUE(tex->EnsurePixels());
  EXPECT_FALSE(tex->pixelsPending());
  EXPECT_EQ(tex->pixels, rgba);
  EXPECT_TRUE(tex->EnsurePixels()) << "a second call keeps the pixels";
  EXPECT_EQ(tex->pixels, rgba);

  {
    LogCapture log;
    EXPECT_FALSE(
        Texture::LoadPicture(Path("late.png"), w, h + 1, Texture::PixelDecode::kOnFirstUse));
    std::string damaged = FileBytes(Path("late.tex"));
    damaged.back() ^= 0x01;
    WriteBytes(Path("late.tex"), damaged);
    std::filesystem::remove(Path("late.png"));
    EXPECT_FALSE(Texture::LoadPicture(Path("late.png"), w, h, Texture::PixelDecode::kOnFirstUse));
    EXPECT_EQ(log.Count("Texture: cannot read", LogLevel::Error), 2);
  }

  ASSERT_TRUE(Texture::SavePng(Path("plain.png"), w, h, rgba));
  auto png = Texture::LoadPicture(Path("plain.png"), w, h, Texture::PixelDecode::kOnFirstUse);
  ASSERT_TRUE(png);
  EXPECT_FALSE(png->pixelsPending());
  EXPECT_EQ(png->pixels, rgba);
}

// A zeroed texture's pixels start at zero in storage of its own, take writes through data(),
// and give way to pixels set later.
TEST(Texture, ZeroedStorageHoldsThePixels) {
  auto tex = Texture::Zeroed("z", 300, 200, engine::TextureFormat::kCoverage8);
  ASSERT_TRUE(tex->HasPixels());
  EXPECT_EQ(tex->name, "z");
  EXPECT_EQ(tex->byteCount(), 300u * 200u);
  EXPECT_TRUE(tex->pixels.empty());
  EXPECT_TRUE(std::all_of(tex->data(), tex->data() + tex->byteCount(),
                          [](std::uint8_t v) { return v == 0; }));
  tex->data()[300 * 199 + 299] = 77;
  EXPECT_EQ(tex->data()[tex->byteCount() - 1], 77);

  auto rgba = Texture::Zeroed("c", 2, 3, engine::TextureFormat::kRgba8);
  EXPECT_EQ(rgba->byteCount(), 24u);
  ASSERT_TRUE(rgba->SetPixels(1, 1, {1, 2, 3, 4}));
  EXPECT_EQ(rgba->byteCount(), 4u);
  EXPECT_EQ(rgba->data()[2], 3);
  EXPECT_TRUE(rgba->HasPixels());

  EXPECT_FALSE(Texture::Zeroed("none", 0, 5, engine::TextureFormat::kRgba8)->HasPixels());
}
