#include "viewer/args.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace viewer {
namespace {

// The 256-colour modes of VGA and the common VESA cards.
constexpr VideoMode kModes[] = {
    {320, 200, 256}, {320, 240, 256}, {640, 400, 256},
    {640, 480, 256}, {800, 600, 256}, {1024, 768, 256},
};

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// One decimal field of a mode, ended by 'x' or the end of the text.
bool take_number(const std::string& text, size_t& at, int& value) {
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  if (first == last || !std::isdigit(static_cast<unsigned char>(*first))) return false;
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc()) return false;
  at = static_cast<size_t>(end - text.data());
  return true;
}

}  // namespace

std::optional<VideoMode> parse_mode(const std::string& text) {
  VideoMode mode;
  size_t at = 0;
  int* fields[] = {&mode.width, &mode.height, &mode.colours};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at >= text.size() || (text[at] != 'x' && text[at] != 'X')) return std::nullopt;
      ++at;
    }
    if (!take_number(text, at, *fields[i])) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  for (const VideoMode& known : kModes) {
    if (known.width == mode.width && known.height == mode.height && known.colours == mode.colours) {
      return mode;
    }
  }
  return std::nullopt;
}

ParsedArgs parse_args(const std::vector<std::string>& args) {
  Options options;
  bool have_mode = false;
  bool have_file = false;
  auto fail = [](std::string why) { return ParsedArgs{std::nullopt, std::move(why)}; };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 1 && arg[0] == '-') {
      const std::string name = upper(arg.substr(1));
      if (name == "SUPPRESS") {
        options.suppress = true;
      } else if (name == "Q") {
        options.quiet = true;
      } else if (name == "M") {
        if (have_mode) return fail("the mode is given twice");
        if (i + 1 >= args.size()) return fail("-M needs a mode such as 640x480x256");
        std::optional<VideoMode> mode = parse_mode(args[++i]);
        if (!mode) return fail("cannot show mode " + args[i] + " (try 640x480x256 or 320x200x256)");
        options.mode = *mode;
        have_mode = true;
      } else {
        return fail("unknown option " + arg);
      }
    } else {
      if (have_file) return fail("more than one picture named: " + options.file + " and " + arg);
      if (arg.empty()) return fail("the picture's name is empty");
      options.file = arg;
      have_file = true;
    }
  }
  if (!have_mode) return fail("no mode given (-M WxHx256)");
  if (!have_file) return fail("no picture named");
  return ParsedArgs{options, {}};
}

}  // namespace viewer
