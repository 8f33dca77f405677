#include "bench/curses_sink.h"

#include <curses.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "dos/cp437.h"
#include "dos/dos.h"
#include "dos/palette.h"

namespace {

// The same colours as our renderer in its 256-colour depth: the index
// nearest each VGA colour, one pair per foreground and background.
int Pair(int fg, int bg) { return 1 + fg + 16 * bg; }

}  // namespace

CursesSink::CursesSink() {
  setenv("TERM", "xterm-256color", 1);
  setenv("LINES", "50", 1);
  setenv("COLUMNS", "80", 1);
  out_ = std::tmpfile();
  in_ = std::fopen("/dev/null", "r");
  screen_ = newterm("xterm-256color", out_, in_);
  if (!screen_) {
    std::fprintf(stderr, "ncurses: no xterm-256color terminal description\n");
    std::exit(1);
  }
  set_term(screen_);
  start_color();
  // Colour pair 0 is the terminal's own colours, as ours leaves them: without
  // this ncurses ends every refresh with a reset to its idea of the defaults.
  use_default_colors();
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      init_pair(static_cast<short>(Pair(fg, bg)),
                static_cast<short>(dos::nearest_xterm256(dos::kVgaPalette[fg])),
                static_cast<short>(dos::nearest_xterm256(dos::kVgaPalette[bg])));
  refresh();  // its own set-up and first clear, not counted
  Size();
  shown_.assign(VIDEO_COLS * VIDEO_ROWS, -2);
}

CursesSink::~CursesSink() {
  endwin();
  delscreen(screen_);
  std::fclose(out_);
  std::fclose(in_);
}

size_t CursesSink::Feed(const dos::Screen& sc, bool cursor_hidden, bool cursor_solid) {
  for (int r = 0; r < VIDEO_ROWS; ++r) {
    for (int c = 0; c < VIDEO_COLS; ++c) {
      int want = -1;  // blank in the terminal's own colours: below the mode's rows
      if (r < sc.rows) {
        want = sc.cells[r * VIDEO_COLS + c];
        if (sc.pointer_shown && r + 1 == sc.pointer_row && c + 1 == sc.pointer_col)
          want = (want & 0x77FF) ^ 0x7700;  // the driver's default text pointer
      }
      int& shown = shown_[r * VIDEO_COLS + c];
      if (shown == want) continue;
      shown = want;
      cchar_t cc;
      wchar_t wch[2] = {L' ', 0};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (want >= 0) {
        wch[0] = static_cast<wchar_t>(dos::cp437_unicode(want & 0xFF));
        const int attr = want >> 8;
        pair = static_cast<short>(Pair(attr & 0x0F, (attr >> 4) & 7));
        if (attr & 0x80) attrs |= A_BLINK;
      }
      setcchar(&cc, wch, attrs, pair, nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  if (cursor_hidden) {
    curs_set(0);
    leaveok(stdscr, TRUE);
  } else {
    curs_set(cursor_solid ? 2 : 1);
    leaveok(stdscr, FALSE);
    move(sc.cursor_row - 1, sc.cursor_col - 1);
  }
  refresh();
  return Size();
}

size_t CursesSink::Size() {
  std::fflush(out_);
  struct stat st;
  fstat(fileno(out_), &st);
  const size_t grown = static_cast<size_t>(st.st_size) - size_;
  last_ = size_;
  size_ = static_cast<size_t>(st.st_size);
  return grown;
}

std::string CursesSink::Last() const {
  std::string bytes(size_ - last_, '\0');
  if (pread(fileno(out_), bytes.data(), bytes.size(), static_cast<off_t>(last_)) < 0) bytes.clear();
  return bytes;
}
