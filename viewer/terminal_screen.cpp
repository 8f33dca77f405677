#include "viewer/terminal_screen.h"

#include <unistd.h>

#include "dos/termcaps.h"
#include "dos/tty.h"
#include "viewer/render.h"

extern char** environ;

namespace viewer {
namespace {

// ST first: a signal may land in the middle of a sixel or kitty image, whose
// string must end before anything else is understood.
std::string restore_bytes(bool mouse, std::string_view extra) {
  std::string bytes = "\x1b\\";
  if (mouse) bytes += dos::kMouseOff;
  bytes += "\x1b[0m\x1b[H\x1b[2J\x1b[?25h";
  bytes += extra;
  return bytes;
}

Environment read_environment() {
  Environment env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

}  // namespace

std::unique_ptr<Screen> open_screen() {
  return std::make_unique<TerminalScreen>(STDIN_FILENO, STDOUT_FILENO);
}

TerminalScreen::TerminalScreen(int in_fd, int out_fd)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      in_tty_(::isatty(in_fd) == 1),
      utf8_(dos::locale_is_utf8()),
      // The mouse asked for as the reader asks: only of a terminal that
      // reports it.
      mouse_(in_tty_ && ::isatty(out_fd) == 1 && dos::term_caps_from_environment().mouse),
      restore_(restore_bytes(mouse_, "")),
      port_(in_fd, out_fd),
      keys_(port_, utf8_, mouse_, !in_tty_) {
  entered_ = true;
  dos::tty_open(in_fd_, out_fd_);
  dos::tty_set_restore(restore_);
  // Continued after a stop, the viewer draws again as after a resize.
  dos::tty_set_resume("");
  dos::tty_enter_raw(true);
  port_.write("\x1b[?25l");
}

TerminalScreen::~TerminalScreen() { leave(); }

void TerminalScreen::leave() {
  if (!entered_) return;
  entered_ = false;
  port_.write(restore_);
  dos::tty_leave_raw();
  dos::tty_close();
}

int TerminalScreen::finish(int code) {
  leave();
  return code;
}

TermGeometry TerminalScreen::geometry() const {
  TermGeometry g;
  dos::TtySize size;
  if (dos::tty_size(out_fd_, size)) {
    g.cols = size.cols;
    g.rows = size.rows;
    g.cell_w = size.cell_w;
    g.cell_h = size.cell_h;
  }
  return g;
}

void TerminalScreen::choose_output() {
  chosen_ = true;
  const Environment env = read_environment();
  std::string da1;
  if (in_tty_ && needs_query(env)) da1 = keys_.query_attributes(200);
  output_ = viewer::choose_output(env, da1);
  // The same colours as the reader that started the viewer takes the terminal to have.
  colours_ = choose_colours(dos::term_caps_from_environment().colors);
  if (output_ == Output::kKitty) {
    restore_ = restore_bytes(mouse_, "\x1b_Ga=d,d=A\x1b\\");
    dos::tty_set_restore(restore_);
  }
}

void TerminalScreen::show(const Picture& picture, const VideoMode& mode) {
  if (!chosen_) choose_output();
  const TermGeometry g = geometry();
  const Placement where =
      fit_picture(picture.width, picture.height, mode, g, usable_rows(g, output_));
  port_.write(render_picture(picture, where, g, output_, colours_, utf8_));
}

}  // namespace viewer
