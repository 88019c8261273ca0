/*
 * Feeds AudioClip in-memory WAV and Ogg Vorbis bytes, then files, and checks the samples, the
 * length and the errors that come out. WAV input comes from the shared builder and Vorbis input
 * from a real encoder run in EncodeTone. Decode reports a failure through its error string,
 * whereas Load writes it to the log, so those tests capture the log. The last test goes through
 * Resources and the registered loaders instead of calling AudioClip directly.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "wav_builder.h"

namespace engine {
namespace {

using testing_audio::MakeWav;

TEST(AudioClip, DecodesEachWavEncodingTo16Bit) {
  float half = 0.5f;
  std::uint8_t fbytes[4];
  std::memcpy(fbytes, &half, 4);
  struct Case {
    const char* what;
    int format, channels, bits;
    std::vector<std::uint8_t> data;
    // Expected samples are 16 bits wide. Eight-bit WAV is unsigned with silence at 128, so 255
    // becomes 127 << 8 and 0 becomes -128 << 8. The wider integers are little-endian and keep
    // their top 16 bits: 00 34 12 is 0x123400, which gives 0x1234. The float 0.5 gives 16384, half
    // of 32768.
    std::vector<std::int16_t> expect;
  } cases[] = {
      {"8-bit", 1, 1, 8, {128, 255, 0}, {0, 127 << 8, -128 << 8}},
      {"16-bit stereo", 1, 2, 16, {0x34, 0x12, 0xff, 0xff}, {0x1234, -1}},
      {"24-bit", 1, 1, 24, {0x00, 0x34, 0x12}, {0x1234}},
      {"32-bit", 1, 1, 32, {0, 0, 0x34, 0x12}, {0x1234}},
      {"float", 3, 1, 32, {fbytes[0], fbytes[1], fbytes[2], fbytes[3]}, {16384}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = AudioClip::Decode("c", MakeWav(c.format, c.channels, 8000, c.bits, c.data), &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->frequency(), 8000) << c.what;
    EXPECT_EQ(clip->data(), c.expect) << c.what;
  }
}

TEST(AudioClip, LengthIsFramesOverRate) {
  std::string error;
  auto clip = AudioClip::Decode("s", testing_audio::SilentWav16(1000, 2500), &error);
  ASSERT_TRUE(clip) << error;
  // The count is in frames, not in single channel values; the truncated stereo test below depends
  // on this too.
  EXPECT_EQ(clip->samples(), 2500);
  EXPECT_FLOAT_EQ(clip->length(), 2.5f);
}

TEST(AudioClip, RejectsBadDataWithAReason) {
  std::vector<std::uint8_t> adpcm = MakeWav(2, 1, 8000, 4, {0, 0});
  // Six bytes make one whole frame of three 16-bit channels, so the channel count is what is wrong
  // here, not the length.
  std::vector<std::uint8_t> three_channels = MakeWav(1, 3, 8000, 16, {0, 0, 0, 0, 0, 0});
  std::vector<std::uint8_t> no_data = MakeWav(1, 1, 8000, 16, {});
  no_data.resize(36);  // cut before the data chunk
  std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  for (const auto& bytes : {adpcm, three_channels, no_data, text}) {
    std::string error;
    EXPECT_FALSE(AudioClip::Decode("bad", bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(AudioClip, TruncatedDataKeepsWholeFrames) {
  std::vector<std::uint8_t> wav = MakeWav(1, 2, 8000, 16, std::vector<std::uint8_t>(16, 0));
  // A stereo frame of 16-bit samples takes 4 bytes, so 13 bytes hold three frames and one byte
  // over, which is dropped. The header is left as it was built for 16 bytes.
  wav.resize(wav.size() - 3);  // 13 bytes left: three whole stereo frames
  std::string error;
  auto clip = AudioClip::Decode("t", wav, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), 3);
}

TEST(AudioClip, LoadNamesTheFileInItsError) {
  LogCapture log;
  EXPECT_FALSE(AudioClip::Load("/nonexistent/jump.wav"));
  EXPECT_EQ(log.Count("/nonexistent/jump.wav", LogLevel::Error), 1);

  std::string path = ::testing::TempDir() + "/jump.wav";
  {
    auto bytes = testing_audio::SilentWav16(4000, 400);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Load opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  auto clip = AudioClip::Load(path);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "jump");
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  std::remove(path.c_str());

  // A folder is no clip: refused with the reason, not read as an empty file.
  EXPECT_FALSE(AudioClip::Load(::testing::TempDir()));
  EXPECT_EQ(log.Count("not a regular file", LogLevel::Error), 1);
}

// Encodes one second of a mono tone with libvorbis so the decoder reads a real stream.
std::vector<std::uint8_t> EncodeTone(int rate, int frames) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.3f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::vector<std::uint8_t> out;
  // An Ogg page is its header followed directly by its body; libogg hands them out as two buffers.
  auto write_page = [&](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet h, hc, hcode;
  // A Vorbis stream must open with three header packets, in this order: identification, comment,
  // setup. Flushing afterwards forces them onto pages of their own, so that audio data starts on a
  // new page.
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) write_page(og);
  float** buf = vorbis_analysis_buffer(&vd, frames);
  for (int i = 0; i < frames; ++i) buf[0][i] = 0.3f * std::sin(i * 0.05f);
  vorbis_analysis_wrote(&vd, frames);
  // Writing zero samples marks the end of the stream. Without it the encoder would hold back the
  // last blocks, waiting for more input.
  vorbis_analysis_wrote(&vd, 0);
  ogg_packet op;
  // Each block is analysed and passed to the bitrate manager, which releases finished packets.
  // Pages are taken as they fill, and the flush after the loop writes the partly filled last one.
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    while (vorbis_bitrate_flushpacket(&vd, &op)) {
      ogg_stream_packetin(&os, &op);
      while (ogg_stream_pageout(&os, &og)) write_page(og);
    }
  }
  while (ogg_stream_flush(&os, &og)) write_page(og);
  // The info structure is cleared last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

TEST(AudioClip, DecodesOggVorbis) {
  std::string error;
  auto clip = AudioClip::Decode("tone", EncodeTone(22050, 22050), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
  std::vector<std::uint8_t> broken = EncodeTone(22050, 2000);
  // The first page takes 58 bytes, 28 of page header and 30 of identification packet, so the cut
  // falls inside the first Vorbis header.
  broken.resize(40);
  EXPECT_FALSE(AudioClip::Decode("broken", broken, &error));
}

}  // namespace
}  // namespace engine

#include "engine/audio/audio_clip_loader.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

TEST(AudioClipLoader, ClipsLoadByPathWithoutExtension) {
  std::string root = ::testing::TempDir() + "/audio_loader_root";
  std::filesystem::create_directories(root + "/se");
  auto bytes = testing_audio::SilentWav16(8000, 800);
  std::ofstream(root + "/se/jump.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // The current root is kept and put back at the end, so later tests find their assets where they
  // expect them.
  std::string old_root = Resources::root();
  Resources::Reset();
  Resources::SetRoot(root);
  RegisterAudioClipLoaders();
  auto clip = Resources::Load<AudioClip>("se/jump");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  // Compares the returned handles, not the contents: the second load must yield the same object.
  EXPECT_EQ(Resources::Load<AudioClip>("se/jump"), clip) << "loaded clips are shared";
  EXPECT_FALSE(Resources::Load<AudioClip>("se/none"));
  Resources::Reset();
  Resources::SetRoot(old_root);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
