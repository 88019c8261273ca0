// Decoding the game's real pictures (build/assets, or $NIMBET_BENCH_ASSETS) in each stored
// format the engine could read: PNG through libpng (the engine's loader) and through libspng,
// QOI, and LZ4 over the raw RGBA (fast and high-compression encodings). Each case reports the
// sizes of the picture: raw RGBA, the file, and the file served gzip-compressed (as a web page's
// packed assets are). The decoded bytes are checked against libpng's before timing. Packed is
// the engine's own loader on the packed file the build stores beside the PNG.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <spng.h>
#include <zlib.h>

#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace {

std::string AssetRoot() {
  const char* assets = std::getenv("NIMBET_BENCH_ASSETS");
  return assets && *assets ? assets : "build/assets";
}

// The pictures timed: the UI atlas (the largest), a creature's sheet and the gauge's; with
// NIMBET_BENCH_PICTURES=all, every PNG under the asset folder (for the sizes of them all).
const std::vector<std::string>& Pictures() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {"ui/main.png", "kfpj/Export/assets/g_1.png",
                                     "kfpj/Export/assets/x_ui_anim.png"};
    const char* which = std::getenv("NIMBET_BENCH_PICTURES");
    if (!which || std::string(which) != "all") return list;
    list.clear();
    for (const auto& e : std::filesystem::recursive_directory_iterator(AssetRoot()))
      if (e.path().extension() == ".png")
        list.push_back(std::filesystem::relative(e.path(), AssetRoot()).string());
    std::sort(list.begin(), list.end());
    return list;
  }();
  return names;
}

std::size_t GzipSize(const std::string& bytes) {
  z_stream z{};
  // gzip's default level, as a web server compresses.
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  std::size_t n = z.total_out;
  deflateEnd(&z);
  return n;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::string png, qoi, lz4, lz4hc;
};

const Picture& Get(const std::string& name) {
  static std::map<std::string, Picture> pictures;
  auto [it, added] = pictures.try_emplace(name);
  Picture& p = it->second;
  if (!added) return p;
  const std::string file = AssetRoot() + "/" + name;
  auto bytes = engine::Texture::ReadPngFile(file);
  if (!bytes) {
    std::fprintf(stderr, "texture_bench: no %s (build the assets, or set NIMBET_BENCH_ASSETS)\n",
                 file.c_str());
    std::exit(2);
  }
  p.png = *bytes;
  auto tex = engine::Texture::DecodePng(p.png, file);
  p.width = tex->width;
  p.height = tex->height;
  p.rgba = tex->pixels;
  qoi_desc desc{static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), 4, QOI_SRGB};
  int qoi_len = 0;
  void* q = qoi_encode(p.rgba.data(), &desc, &qoi_len);
  p.qoi.assign(static_cast<const char*>(q), static_cast<std::size_t>(qoi_len));
  std::free(q);
  const int raw = static_cast<int>(p.rgba.size());
  p.lz4.resize(static_cast<std::size_t>(LZ4_compressBound(raw)));
  p.lz4.resize(static_cast<std::size_t>(LZ4_compress_default(
      reinterpret_cast<const char*>(p.rgba.data()), p.lz4.data(), raw, LZ4_compressBound(raw))));
  p.lz4hc.resize(static_cast<std::size_t>(LZ4_compressBound(raw)));
  p.lz4hc.resize(static_cast<std::size_t>(
      LZ4_compress_HC(reinterpret_cast<const char*>(p.rgba.data()), p.lz4hc.data(), raw,
                      LZ4_compressBound(raw), LZ4HC_CLEVEL_MAX)));
  return p;
}

void Sizes(benchmark::State& state, const Picture& p, const std::string& file) {
  state.counters["raw_bytes"] = static_cast<double>(p.rgba.size());
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["gzip_bytes"] = static_cast<double>(GzipSize(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.rgba.size()));
}

void Check(benchmark::State& state, const Picture& p, const std::vector<std::uint8_t>& out) {
  if (out != p.rgba) state.SkipWithError("decoded pixels differ from libpng's");
}

void BM_Libpng(benchmark::State& state, const std::string& name) {
  const Picture& p = Get(name);
  Check(state, p, engine::Texture::DecodePng(p.png, name)->pixels);
  for (auto _ : state) {
    auto tex = engine::Texture::DecodePng(p.png, name, p.width, p.height);
    benchmark::DoNotOptimize(tex->pixels.data());
  }
  Sizes(state, p, p.png);
}

std::vector<std::uint8_t> DecodeSpng(const std::string& png) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  std::size_t len = 0;
  spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &len);
  std::vector<std::uint8_t> out(len);
  spng_decode_image(ctx, out.data(), len, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  spng_ctx_free(ctx);
  return out;
}

void BM_Libspng(benchmark::State& state, const std::string& name) {
  const Picture& p = Get(name);
  Check(state, p, DecodeSpng(p.png));
  for (auto _ : state) {
    auto out = DecodeSpng(p.png);
    benchmark::DoNotOptimize(out.data());
  }
  Sizes(state, p, p.png);
}

std::vector<std::uint8_t> DecodeQoi(const std::string& qoi) {
  qoi_desc desc{};
  void* px = qoi_decode(qoi.data(), static_cast<int>(qoi.size()), &desc, 4);
  std::vector<std::uint8_t> out(static_cast<const std::uint8_t*>(px),
                                static_cast<const std::uint8_t*>(px) +
                                    static_cast<std::size_t>(desc.width) * desc.height * 4);
  std::free(px);
  return out;
}

void BM_Qoi(benchmark::State& state, const std::string& name) {
  const Picture& p = Get(name);
  Check(state, p, DecodeQoi(p.qoi));
  for (auto _ : state) {
    // Decoded straight into its own buffer, as a loader would keep it.
    qoi_desc desc{};
    void* px = qoi_decode(p.qoi.data(), static_cast<int>(p.qoi.size()), &desc, 4);
    benchmark::DoNotOptimize(px);
    std::free(px);
  }
  Sizes(state, p, p.qoi);
}

std::vector<std::uint8_t> DecodeLz4(const std::string& lz4, std::size_t raw) {
  // Left uninitialised: the decoder writes every byte.
  std::vector<std::uint8_t> out;
  out.reserve(raw);
  std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[raw]);
  LZ4_decompress_safe(lz4.data(), reinterpret_cast<char*>(buf.get()), static_cast<int>(lz4.size()),
                      static_cast<int>(raw));
  out.assign(buf.get(), buf.get() + raw);
  return out;
}

void Lz4Case(benchmark::State& state, const Picture& p, const std::string& lz4) {
  Check(state, p, DecodeLz4(lz4, p.rgba.size()));
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[p.rgba.size()]);
    int n = LZ4_decompress_safe(lz4.data(), reinterpret_cast<char*>(buf.get()),
                                static_cast<int>(lz4.size()), static_cast<int>(p.rgba.size()));
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf.get());
  }
  Sizes(state, p, lz4);
}

void BM_Lz4(benchmark::State& state, const std::string& name) {
  const Picture& p = Get(name);
  Lz4Case(state, p, p.lz4);
}

void BM_Lz4Hc(benchmark::State& state, const std::string& name) {
  const Picture& p = Get(name);
  Lz4Case(state, p, p.lz4hc);
}

// The engine's loader on the packed file artgen wrote beside the PNG: the header and checksum
// checks and the LZ4 decoding, as the game's loaders run them.
void BM_Packed(benchmark::State& state, const std::string& name) {
  const Picture& p = Get(name);
  const std::string png = AssetRoot() + "/" + name;
  auto stored = engine::Texture::ReadPicture(png);
  if (!stored || !stored->packed) {
    state.SkipWithError("no packed twin beside the PNG");
    return;
  }
  Check(state, p, engine::Texture::DecodePicture(*stored)->pixels);
  for (auto _ : state) {
    auto tex = engine::Texture::DecodePicture(*stored, p.width, p.height);
    benchmark::DoNotOptimize(tex->pixels.data());
  }
  Sizes(state, p, stored->bytes);
}

const bool registered = [] {
  for (const std::string& name : Pictures()) {
    const std::string base = std::filesystem::path(name).stem().string();
    benchmark::RegisterBenchmark(("Libpng/" + base).c_str(), BM_Libpng, name);
    benchmark::RegisterBenchmark(("Libspng/" + base).c_str(), BM_Libspng, name);
    benchmark::RegisterBenchmark(("Qoi/" + base).c_str(), BM_Qoi, name);
    benchmark::RegisterBenchmark(("Lz4/" + base).c_str(), BM_Lz4, name);
    benchmark::RegisterBenchmark(("Lz4Hc/" + base).c_str(), BM_Lz4Hc, name);
    benchmark::RegisterBenchmark(("Packed/" + base).c_str(), BM_Packed, name);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
