#include "dos/termcaps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace dos {

namespace {

// The terminals a system without their entry may still be asked to draw
// on, by the start of the name, most particular first. A name's suffix can
// say more than the family: -256color, -direct.
constexpr struct {
  const char* prefix;
  int colors;
  bool bce, cursor_shapes, mouse, cursor_addressing;
} kBuiltin[] = {
    {"xterm-kitty", 256, true, true, true, true}, {"xterm-ghostty", 256, true, true, true, true},
    {"xterm", 8, true, true, true, true},         {"tmux", 256, false, true, true, true},
    {"screen", 8, false, false, true, true},      {"rxvt", 88, true, false, true, true},
    {"foot", 256, true, true, true, true},        {"alacritty", 256, true, true, true, true},
    {"wezterm", 256, true, true, true, true},     {"vte", 256, true, true, true, true},
    {"linux", 8, true, false, true, true},        {"vt100", -1, false, false, false, true},
    {"vt220", -1, false, false, false, true},     {"ansi", 8, true, false, false, true},
    {"dumb", -1, false, false, false, false},
};

}  // namespace

TermEntry builtin_term_entry(const char* term) {
  TermEntry e;
  if (!term) return e;
  const std::string_view name(term);
  for (const auto& b : kBuiltin) {
    if (!name.starts_with(b.prefix)) continue;
    e.found = true;
    e.colors = b.colors;
    e.bce = b.bce;
    e.cursor_shapes = b.cursor_shapes;
    e.mouse = b.mouse;
    e.cursor_addressing = b.cursor_addressing;
    break;
  }
  if (name.ends_with("-256color")) {
    e.found = true;
    e.colors = 256;
  } else if (name.ends_with("-direct") || name.ends_with("-truecolor")) {
    e.found = true;
    e.colors = 1 << 24;
    e.rgb = true;
  }
  return e;
}

TermEntry term_entry(const char* term) {
  if (!term || !*term) return TermEntry{};
  int err = 0;
  // Asked of the entry only: nothing is written, the terminal's size is not
  // used.
  TERMINAL* saved = cur_term;
  if (setupterm(term, STDOUT_FILENO, &err) != OK) {
    cur_term = saved;
    return builtin_term_entry(term);
  }
  TermEntry e;
  e.found = true;
  e.colors = tigetnum(const_cast<char*>("colors"));
  if (e.colors < 0) e.colors = -1;
  e.rgb = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
  e.bce = tigetflag(const_cast<char*>("bce")) > 0;
  auto has_string = [](const char* name) {
    const char* v = tigetstr(const_cast<char*>(name));
    return v != nullptr && v != reinterpret_cast<char*>(-1);
  };
  e.cursor_shapes = has_string("Ss");
  e.mouse = has_string("kmous");
  e.cursor_addressing = has_string("cup");
  del_curterm(cur_term);
  cur_term = saved;
  return e;
}

TermCaps term_caps(const char* term, const char* colorterm, bool in_tmux) {
  return term_caps(term_entry(term), term, colorterm, in_tmux);
}

TermCaps term_caps(const TermEntry& e, const char* term, const char* colorterm, bool in_tmux) {
  TermCaps caps;
  const bool direct = colorterm && (std::strcmp(colorterm, "truecolor") == 0 ||
                                    std::strcmp(colorterm, "24bit") == 0);
  if (direct || e.rgb || e.colors >= (1 << 24)) {
    caps.colors = ColorDepth::kTrueColor;
  } else if (e.colors >= 256) {
    caps.colors = ColorDepth::kXterm256;
  } else if (term && std::strcmp(term, "linux") == 0) {
    // The Linux console shows the bright colours as bold ones.
    caps.colors = ColorDepth::kAnsi8Bold;
  } else {
    // Eight colours, sixteen, or none said: the DOS screen needs its
    // sixteen, and nearly every terminal takes the bright ones (90-97).
    caps.colors = ColorDepth::kAnsi16;
  }
  // tmux erases in the current colours and passes the cursor's shape on
  // whatever entry it calls itself by. A terminal nothing is known of is
  // taken as an xterm.
  caps.bce = !e.found || e.bce || in_tmux || (term && std::string_view(term).starts_with("tmux"));
  caps.cursor_shapes = !e.found || e.cursor_shapes || in_tmux;
  // Without a TERM nothing says the terminal reports the mouse.
  caps.mouse = term && *term && (!e.found || e.mouse || in_tmux);
  caps.cursor_addressing = e.cursor_addressing;
  return caps;
}

TermCaps term_caps_from_environment() {
  const char* tmux = std::getenv("TMUX");
  return term_caps(std::getenv("TERM"), std::getenv("COLORTERM"), tmux && *tmux);
}

}  // namespace dos
