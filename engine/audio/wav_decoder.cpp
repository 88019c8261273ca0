/*
 * Decodes WAV bytes to interleaved 16-bit samples. DecodeWav walks the chunks in file order,
 * remembers the format chunk, and at the first data chunk checks that format, converts every whole
 * frame through SampleAt and returns. Other chunks are skipped.
 */
#include "engine/audio/wav_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Built byte by byte, so p needs no alignment and the host's byte order does not matter. The top
// byte is widened first because shifting it as an int could reach the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t SampleAt(const std::uint8_t* p, int bits, bool is_float) {
  if (is_float) {
    float f;
    std::uint32_t u = U32(p);
    std::memcpy(&f, &u, 4);
    // NaN and infinities become silence; clamping then keeps the scaled value within
    // -32767..32767.
    if (!std::isfinite(f)) f = 0;
    f = std::clamp(f, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(f * 32767.0f));
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
      return static_cast<std::int16_t>((p[0] - 128) << 8);
    case 16:
      return static_cast<std::int16_t>(U16(p));
    case 24:
      // Wider integers keep their top two bytes; the lower ones are dropped without rounding.
      return static_cast<std::int16_t>(p[1] | (p[2] << 8));
    default:
      return static_cast<std::int16_t>(p[2] | (p[3] << 8));
  }
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, PcmData* out, std::string* error) {
  const std::uint8_t* b = bytes.data();
  std::size_t n = bytes.size();
  // The chunk list begins after the 12-byte RIFF header.
  std::size_t pos = 12;
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  bool have_fmt = false;
  while (pos + 8 <= n) {
    std::uint32_t size = U32(b + pos + 4);
    const std::uint8_t* body = b + pos + 8;
    std::size_t avail = n - (pos + 8);
    if (std::memcmp(b + pos, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) break;
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      bits = U16(body + 14);
      // The extensible format keeps the real format tag in the first two bytes of its subformat
      // field, at offset 24.
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(body + 24);
      have_fmt = true;
    } else if (std::memcmp(b + pos, "data", 4) == 0) {
      if (!have_fmt) {
        *error = "data chunk before the format chunk";
        return false;
      }
      bool is_float = format == 3 && bits == 32;
      if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !is_float) {
        *error = "unsupported WAV encoding (format " + std::to_string(format) + ", " +
                 std::to_string(bits) + " bits)";
        return false;
      }
      if (channels < 1 || channels > 2 || rate == 0 || rate > 384000) {
        *error = "unsupported channel count or rate";
        return false;
      }
      // A truncated data chunk keeps the whole frames that are there.
      std::size_t len = std::min<std::size_t>(size, avail);
      std::size_t step = static_cast<std::size_t>(bits / 8);
      // For 16-bit stereo, 10 bytes hold 5 samples, cut to 4 so that both channels stay equal.
      std::size_t count = len / step / channels * channels;
      out->frequency = static_cast<int>(rate);
      out->channels = channels;
      out->samples.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        out->samples[i] = SampleAt(body + i * step, bits, is_float);
      return true;
    }
    // Chunks are padded to an even length: size 5 at position 12 leads to 26.
    std::size_t next = pos + 8 + static_cast<std::size_t>(size) + (size & 1);
    // Ends the walk if the sum wrapped around, which could otherwise loop forever.
    if (next <= pos) break;
    pos = next;
  }
  *error = have_fmt ? "no data chunk" : "no format chunk";
  return false;
}

}  // namespace engine
