// Art files often carry a SAUCE record (a 128-byte trailer, "SAUCE00",
// optionally preceded by a comment block) after an end-of-file byte (26).
// None of it is part of the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

// The art bytes of a file: everything before the first byte 26, or before a
// SAUCE record when there is no byte 26.
std::size_t art_length(const std::vector<uint8_t>& file);

}  // namespace tools
