// Arbitrary bytes as a picture file for the viewer: either a picture within the size bounds,
// its pixels all there, or a message; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "viewer/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viewer::LoadedPicture got = viewer::decode_gif({data, size}, "F.DAT");
  if (got.picture) {
    const viewer::Picture& p = *got.picture;
    if (p.width < 1 || p.height < 1 || p.width > viewer::kMaxSide || p.height > viewer::kMaxSide)
      std::abort();
    if (p.rgb.size() != static_cast<size_t>(p.width) * p.height * 3) std::abort();
  } else if (got.error.empty()) {
    std::abort();
  }
  return 0;
}
