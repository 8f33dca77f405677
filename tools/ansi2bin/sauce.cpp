/*
 * Finds where the art in a file ends: it trims a trailing record and its comment block, then cuts
 * at the first byte 26 in what remains.
 */
#include "tools/ansi2bin/sauce.h"

#include <algorithm>
#include <cstring>

namespace tools {

std::size_t art_length(const std::vector<uint8_t>& file) {
  std::size_t end = file.size();
  if (end >= 128 && std::memcmp(file.data() + end - 128, "SAUCE00", 7) == 0) {
    const uint8_t comments = file[end - 128 + 104];
    end -= 128;
    // A count of 3 gives 5 + 3 * 64 = 197 bytes.
    const std::size_t block = 5 + std::size_t(comments) * 64;
    if (comments > 0 && end >= block && std::memcmp(file.data() + end - block, "COMNT", 5) == 0)
      end -= block;
  }
  auto eof = std::find(file.begin(), file.begin() + std::ptrdiff_t(end), uint8_t(26));
  return std::size_t(eof - file.begin());
}

}  // namespace tools
