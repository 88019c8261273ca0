/*
 * Decodes a whole Ogg Vorbis stream in memory to interleaved 16-bit samples. libvorbisfile pulls
 * the bytes through Read, Seek and Tell, which share one Reader cursor, and DecodeOggVorbis
 * appends each decoded block to the output until the stream ends.
 */
#include "engine/audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

// Near the end it copies what is left and returns the number of complete items, as fread does.
std::size_t Read(void* dst, std::size_t size, std::size_t count, void* src) {
  auto* r = static_cast<Reader*>(src);
  std::size_t want = size * count;
  std::size_t n = std::min(want, r->bytes.size() - r->pos);
  std::memcpy(dst, r->bytes.data() + r->pos, n);
  r->pos += n;
  return size ? n / size : 0;
}

int Seek(void* src, ogg_int64_t offset, int whence) {
  auto* r = static_cast<Reader*>(src);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->pos)
                                          : static_cast<ogg_int64_t>(r->bytes.size());
  ogg_int64_t to = base + offset;
  // Keeping pos within 0..size also keeps the subtraction in Read from wrapping.
  if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
  r->pos = static_cast<std::size_t>(to);
  return 0;
}

long Tell(void* src) {
  return static_cast<long>(static_cast<Reader*>(src)->pos);
}

}  // namespace

bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, PcmData* out, std::string* error) {
  Reader reader{bytes};
  // No close callback, as the bytes belong to the caller.
  ov_callbacks cb{Read, Seek, nullptr, Tell};
  OggVorbis_File vf;
  // A failed open needs no ov_clear; each return after a successful one does.
  if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) {
    *error = "not an Ogg Vorbis stream";
    return false;
  }
  vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
    ov_clear(&vf);
    *error = "unsupported channel count or rate";
    return false;
  }
  out->frequency = static_cast<int>(info->rate);
  out->channels = info->channels;
  out->samples.clear();
  char buf[8192];
  int section = 0;
  for (;;) {
    long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) {
      // A hole is a gap in the data; decoding picks up after it.
      if (got == OV_HOLE) continue;
      ov_clear(&vf);
      *error = "corrupt Ogg Vorbis data";
      return false;
    }
    std::size_t old = out->samples.size();
    out->samples.resize(old + static_cast<std::size_t>(got) / 2);
    std::memcpy(out->samples.data() + old, buf, static_cast<std::size_t>(got) / 2 * 2);
  }
  ov_clear(&vf);
  // Drops an incomplete last frame: 7 stereo samples become 6.
  out->samples.resize(out->samples.size() / out->channels * out->channels);
  return true;
}

}  // namespace engine
