// LeakSanitizer's scan at the process's end must survive a dynamic thread-local block that
// starts 16 bytes into a page.
//
// The sanitizer runtime's hook on __tls_get_addr takes a block at that offset for one mapped by
// an old C library, and reads the 16 bytes before it as a {size, start} header. Under the
// sanitizer's allocator those bytes are the chunk header of a malloc'd block, so the leak scan
// then reads a range starting near address zero and dies ("Tracer caught signal 11"). The Mesa
// drivers the GL tests load have such blocks, and whether one lands at that offset depends only
// on how many allocations came before it. The sanitizer pass runs with
// intercept_tls_get_addr=0; the blocks are still found through the thread's vector of blocks,
// which the C library allocates, so a pointer held only there is not reported as a leak.
//
//   dynamic_tls_check MODULE   exits 0 when the process ends cleanly, 77 when the block could
//                               not be placed at the offset (nothing was shown).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kFatalOffset = 16;
constexpr int kMaxProbes = 8192;

// Probes of the block's size class, kept so they are neither leaks nor reused.
void* probes[kMaxProbes];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dynamic_tls_check MODULE\n");
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW);
  if (!module) {
    std::fprintf(stderr, "dynamic_tls_check: %s\n", dlerror());
    return 2;
  }
  auto slot_of = reinterpret_cast<void** (*)()>(dlsym(module, "NimbetDynamicTlsSlot"));
  if (!slot_of) {
    std::fprintf(stderr, "dynamic_tls_check: %s\n", dlerror());
    return 2;
  }
  // The block holds one pointer: the C library asks malloc for exactly that. Consecutive
  // blocks of a size class lie one stride apart; allocate until the next one starts at the
  // offset.
  std::uintptr_t last = 0;
  for (int i = 0; i < kMaxProbes; ++i) {
    probes[i] = std::malloc(sizeof(void*));
    const auto at = reinterpret_cast<std::uintptr_t>(probes[i]);
    if (last != 0 && at > last && at - last < kPage && (at + (at - last)) % kPage == kFatalOffset)
      break;
    last = at;
  }
  void** slot = slot_of();  // the first use allocates this thread's block
  const auto block = reinterpret_cast<std::uintptr_t>(slot);
  if (block % kPage != kFatalOffset) {
    std::printf("dynamic_tls_check: the block landed at offset %lu of its page, not %lu\n",
                static_cast<unsigned long>(block % kPage),
                static_cast<unsigned long>(kFatalOffset));
    return 77;
  }
  // A pointer held only in the dynamic block: reported as a leak if the scan misses the block.
  *slot = std::malloc(100);
  std::printf("dynamic_tls_check: block at offset %lu of its page\n",
              static_cast<unsigned long>(block % kPage));
  return 0;
}
