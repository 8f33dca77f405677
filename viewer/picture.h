// Reading a 256-colour GIF picture into RGB pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace viewer {

// Larger than any VGA or VESA screen; a picture beyond it is refused rather than allocated.
inline constexpr int kMaxSide = 4096;
inline constexpr size_t kMaxFileBytes = 32u << 20;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> index;  // width * height colour numbers
  std::vector<uint8_t> rgb;    // width * height * 3
  int colours = 0;             // entries in the colour table used
};

struct LoadedPicture {
  std::optional<Picture> picture;
  std::string error;  // e.g. "cannot open picture QMR16.DAT: No such file or directory"
};

// The first image of the file, drawn onto its logical screen (black where it does not cover the
// screen or is transparent). `name` is how messages name the file.
LoadedPicture decode_gif(std::span<const uint8_t> bytes, const std::string& name);

LoadedPicture load_picture(const std::string& path);

}  // namespace viewer
