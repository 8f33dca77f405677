// The viewer's command line: QMR0.DAT -SUPPRESS -Q -M WxHx256 FILE.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace viewer {

// A VGA graphics mode. Every mode is shown on a 4:3 monitor, so its pixels are square only when
// width:height is 4:3 (640x480) and taller than wide in 320x200.
struct VideoMode {
  int width = 0;
  int height = 0;
  int colours = 0;
};

struct Options {
  VideoMode mode;
  std::string file;
  bool suppress = false;  // no banner; the viewer never shows one, so only accepted
  bool quiet = false;     // no status line; likewise accepted
};

struct ParsedArgs {
  std::optional<Options> options;  // empty when the line is wrong
  std::string error;               // what is wrong with it
};

inline constexpr const char* kUsage = "usage: QMR0.DAT -SUPPRESS -Q -M WxHx256 FILE";

// `args` is the argument vector without the program name. Switches are matched without regard to
// case, as DOS programs do; the picture file is taken as written.
ParsedArgs parse_args(const std::vector<std::string>& args);

// "640x480x256" -> the mode, when it is one the viewer can show.
std::optional<VideoMode> parse_mode(const std::string& text);

}  // namespace viewer
