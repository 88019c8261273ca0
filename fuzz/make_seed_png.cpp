// Writes the small PNG that the fuzz seed authoring files name: make_seed_png OUT.png
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/render/texture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seed_png OUT.png\n");
    return 2;
  }
  std::vector<uint8_t> rgba(32 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
  return engine::Texture::SavePng(argv[1], 32, 16, rgba) ? 0 : 1;
}
