#include "viewer/layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace viewer {
namespace {

std::string get(const Environment& env, const std::string& key) {
  auto it = env.find(key);
  return it == env.end() ? std::string() : it->second;
}

// Inside a multiplexer the outer terminal's variables are inherited but its graphics are not
// reachable; only the multiplexer's own answer counts.
bool in_multiplexer(const Environment& env) {
  std::string term = get(env, "TERM");
  return !get(env, "TMUX").empty() || !get(env, "STY").empty() || term.starts_with("screen") ||
         term.starts_with("tmux");
}

std::optional<Output> from_override(const Environment& env) {
  std::string v = get(env, "QMR0_OUTPUT");
  if (v == "symbols") return Output::kSymbols;
  if (v == "sixel") return Output::kSixel;
  if (v == "kitty") return Output::kKitty;
  if (v == "iterm") return Output::kIterm;
  return std::nullopt;
}

std::optional<Output> from_variables(const Environment& env) {
  if (in_multiplexer(env)) return std::nullopt;
  std::string term = get(env, "TERM");
  std::string program = get(env, "TERM_PROGRAM");
  if (!get(env, "KITTY_WINDOW_ID").empty() || term == "xterm-kitty" || program == "ghostty" ||
      term == "xterm-ghostty") {
    return Output::kKitty;
  }
  if (program == "iTerm.app") return Output::kIterm;
  if (program == "WezTerm" || term.starts_with("foot") || term.starts_with("mlterm") ||
      term.find("sixel") != std::string::npos) {
    return Output::kSixel;
  }
  if (term == "linux" || term == "dumb" || term.empty()) return Output::kSymbols;
  return std::nullopt;
}

// Attribute 4 of the primary device attributes reply announces sixel graphics.
bool announces_sixel(std::string_view da1) {
  size_t start = da1.find("\x1b[?");
  if (start == std::string_view::npos) return false;
  std::string_view rest = da1.substr(start + 3);
  size_t end = rest.find('c');
  if (end == std::string_view::npos) return false;
  rest = rest.substr(0, end);
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view field = rest.substr(0, semi);
    if (field == "4") return true;
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  return false;
}

}  // namespace

Placement fit_picture(int pic_w, int pic_h, const VideoMode& mode, const TermGeometry& term,
                      int usable_rows) {
  Placement p;
  if (pic_w <= 0 || pic_h <= 0 || term.cols <= 0 || usable_rows <= 0) return p;
  // The width a pixel takes on the monitor against its height.
  double pixel_shape =
      (mode.width > 0 && mode.height > 0) ? (4.0 * mode.height) / (3.0 * mode.width) : 1.0;
  double shape = pic_w * pixel_shape / pic_h;  // display width over height
  // Cells are about twice as tall as wide when the terminal does not tell.
  double cell_shape =
      (term.cell_w > 0 && term.cell_h > 0) ? static_cast<double>(term.cell_w) / term.cell_h : 0.5;
  double cols = term.cols;
  double rows = cols * cell_shape / shape;
  if (rows > usable_rows) {
    rows = usable_rows;
    cols = rows * shape / cell_shape;
  }
  p.cols = std::clamp(static_cast<int>(std::lround(cols)), 1, term.cols);
  p.rows = std::clamp(static_cast<int>(std::lround(rows)), 1, usable_rows);
  p.col = (term.cols - p.cols) / 2;
  p.row = (usable_rows - p.rows) / 2;
  return p;
}

bool needs_query(const Environment& env) { return !from_override(env) && !from_variables(env); }

Output choose_output(const Environment& env, std::string_view da1) {
  if (auto o = from_override(env)) return *o;
  if (auto o = from_variables(env)) return *o;
  return announces_sixel(da1) ? Output::kSixel : Output::kSymbols;
}

Colours choose_colours(dos::ColorDepth depth) {
  switch (depth) {
    case dos::ColorDepth::kTrueColor:
      return Colours::kTrue;
    case dos::ColorDepth::kXterm256:
      return Colours::k240;
    case dos::ColorDepth::kAnsi16:
    case dos::ColorDepth::kAnsi8Bold:
      break;
  }
  return Colours::k16;
}

}  // namespace viewer
