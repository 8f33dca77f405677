// What the viewer reads of GIF files, one line a file: its size and a hash of
// its pixels, or its message. Each file is read whole, then cut short at
// fifteen points and with bytes flipped at a few places, so damaged pictures
// are read too. Built against GIFLIB and against the web edition's reading
// behind the same calls; the two must print the same.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer/picture.h"

namespace {

uint64_t fnv(const std::vector<uint8_t>& bytes, uint64_t h = 1469598103934665603ull) {
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

void report(const std::string& what, const std::vector<uint8_t>& bytes) {
  viewer::LoadedPicture got = viewer::decode_gif(bytes, "P.DAT");
  if (!got.picture) {
    std::printf("%s: %s\n", what.c_str(), got.error.c_str());
    return;
  }
  const viewer::Picture& p = *got.picture;
  std::printf("%s: %dx%d %d colours %016llx\n", what.c_str(), p.width, p.height, p.colours,
              static_cast<unsigned long long>(fnv(p.rgb, fnv(p.index))));
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string name = std::to_string(i);
    report(name + " whole", bytes);
    for (size_t k = 1; k < 16; ++k) {
      const size_t n = bytes.size() * k / 16;
      report(name + " cut at " + std::to_string(n), {bytes.begin(), bytes.begin() + n});
    }
    for (size_t at : {size_t(10), size_t(13), size_t(800), bytes.size() / 3, bytes.size() / 2,
                      bytes.size() - 2}) {
      if (at >= bytes.size()) continue;
      std::vector<uint8_t> flipped = bytes;
      flipped[at] ^= 0xA5;
      report(name + " flipped at " + std::to_string(at), flipped);
    }
  }
  return 0;
}
