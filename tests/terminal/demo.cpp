// A small DOS program for the tmux tests of the terminal back end: glyphs
// and colours through the console and video memory, keys through
// kbhit/getch, the mouse through interrupt 0x33, a child program, and ways
// to end (a key, a crash).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/backend.h"
#include "dos/conio.h"
#include "dos/dos.h"

namespace {

int mouse_call(int ax, int* bx = nullptr, int* cx = nullptr, int* dx = nullptr) {
  REGPACK r{};
  r.r_ax = static_cast<uint16_t>(ax);
  intr(0x33, &r);
  if (bx) *bx = r.r_bx;
  if (cx) *cx = r.r_cx;
  if (dx) *dx = r.r_dx;
  return r.r_ax;
}

void line(int row, int attr, const char* text) {
  gotoxy(1, row);
  textattr(attr);
  cputs(text);
  textattr(0x07);
  // Clear to the end of the row in the normal colours.
  while (wherex() < 80 && wherey() == row) putch(' ');
}

void draw(bool mouse, int mode) {
  textattr(0x07);
  clrscr();
  char buf[80];
  line(1, 0x1E, "Quillmoor terminal demo");
  std::snprintf(buf, sizeof buf, "pid %d mode %d", static_cast<int>(getpid()), mode);
  line(2, 0x07, buf);
  // Straight into video memory: the control-range glyphs, shades, a frame
  // and an accented letter, white on red; one blinking cell.
  static const uint8_t glyphs[] = {1, 2, 3, 4, 5, 6, 176, 177, 178, 219, 201, 205, 187, 130};
  uint16_t* v = video_memory();
  for (size_t i = 0; i < sizeof glyphs; ++i)
    v[2 * 80 + i] = static_cast<uint16_t>(0x4F00 | glyphs[i]);
  v[2 * 80 + 20] = 0x8E00 | 'B';
  // The sixteen foreground colours, then the eight backgrounds.
  for (int c = 0; c < 16; ++c) v[3 * 80 + c] = static_cast<uint16_t>((c << 8) | '#');
  for (int c = 0; c < 8; ++c)
    v[3 * 80 + 20 + c] = static_cast<uint16_t>(((c << 4 | 15) << 8) | 'x');
  line(5, 0x07, mouse ? "mouse yes" : "mouse no");
  line(6, 0x0A, "ready");
}

int demo_main() {
  const bool mouse = mouse_call(0) == 0xFFFF;
  int mode = 3;
  draw(mouse, mode);
  mouse_call(1);
  int events = 0, last_buttons = 0;
  char buf[80];
  for (;;) {
    int bx = 0, cx = 0, dx = 0;
    if (mouse) {
      mouse_call(3, &bx, &cx, &dx);
      if (bx != last_buttons) {
        last_buttons = bx;
        std::snprintf(buf, sizeof buf, "#%d click %d,%d buttons %d", ++events, cx / 8 + 1,
                      dx / 8 + 1, bx);
        mouse_call(2);
        line(9, 0x07, buf);
        mouse_call(1);
      }
    }
    if (!kbhit()) continue;
    int k = getch();
    if (k == 0) {
      std::snprintf(buf, sizeof buf, "#%d key 0 %d", ++events, getch());
    } else {
      std::snprintf(buf, sizeof buf, "#%d key %d", ++events, k);
    }
    mouse_call(2);
    line(8, 0x07, buf);
    mouse_call(1);
    switch (k) {
      case 'q':
        mouse_call(2);
        gotoxy(1, 12);
        cputs("Bye from the demo.\r\n");
        return 0;
      case 'h':
      case 'l':
        mode = k == 'h' ? C4350 : C80;
        textmode(mode);
        mouse_call(2);
        draw(mouse, mode);
        mouse_call(1);
        break;
      case 's':
      case 'f':
      case 'e': {
        const char* name = k == 's'   ? "terminal_demo"
                           : k == 'f' ? "no_such_program"
                                      : "not_executable";
        const char* const argv[] = {name, "child", nullptr};
        const int rc = spawnv(P_WAIT, name, argv);
        mouse_call(2);
        std::snprintf(buf, sizeof buf, "#%d child returned %d", ++events, rc);
        line(10, 0x07, buf);
        mouse_call(1);
        break;
      }
      case 'w': {
        // Busy: the screen changes at every poll, and a key still stops it.
        mouse_call(2);
        long n = 0;
        while (!kbhit()) {
          gotoxy(1, 11);
          cprintf("busy %ld", ++n);
        }
        getch();
        line(11, 0x07, "stopped by key");
        mouse_call(1);
        break;
      }
      case '!':
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers would catch the store and end without a signal.
        raise(SIGSEGV);
#else
        *static_cast<volatile int*>(nullptr) = 1;
#endif
        break;
      case 'A':
        std::abort();
      default:
        break;
    }
  }
}

int child_main() {
  textattr(0x2F);
  clrscr();
  cputs("child running");
  while (getch() != 'x') {
  }
  return 7;
}

}  // namespace

int main(int argc, char** argv) {
  const bool child = argc > 1 && std::strcmp(argv[1], "child") == 0;
  return dos::run_program(child ? child_main : demo_main);
}
