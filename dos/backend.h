// The narrow interface between the DOS machine and what shows it: a real
// terminal, or the headless back end that tests drive. A back end sees only
// the screen state (video memory, mode, cursor, pointer), never what a
// program wrote; input it receives goes into the keyboard buffer and the
// mouse driver through the feed functions below.
#pragma once

#include <cstdint>

namespace dos {

struct Screen {
  const uint16_t* cells;  // VIDEO_COLS x VIDEO_ROWS words
  int rows;               // rows the mode shows: 25 or 50
  int cursor_col;         // 1-based screen coordinates
  int cursor_row;
  int cursor_shape;  // _NOCURSOR, _SOLIDCURSOR, _NORMALCURSOR
  bool pointer_shown;
  int pointer_col;  // 1-based text cell under the mouse pointer
  int pointer_row;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Called at every delay, key and mouse poll, before a child starts and at
  // exit: the moments a DOS program's output would be seen.
  virtual void present(const Screen& screen) = 0;
  // Waits until input arrives or timeout_ms pass (-1: until input; 0: just
  // look), feeding what arrived into the keyboard buffer and the mouse.
  virtual void wait(int timeout_ms) = 0;
  // Monotonic milliseconds: the steady clock unless the back end keeps its
  // own (the headless one's is virtual).
  virtual uint64_t now_ms();
  // Runs an already validated program file and waits; -1 when it cannot run.
  virtual int spawn(const char* path, const char* const argv[]) = 0;
  virtual void bell() = 0;
  // Whether a mouse driver is installed (the terminal reports the mouse).
  virtual bool mouse_present() = 0;
  // The program has called the mouse driver: it uses the mouse from now on,
  // and a terminal is asked for its reports only then.
  virtual void mouse_wanted() {}
  // The free far and near heap a program is told: the host's own figures
  // (host_far_free, host_near_free) unless the back end says otherwise.
  virtual unsigned long far_free();
  virtual unsigned long near_free();
  // Told at the start of every delay, with its length (before any wait).
  virtual void delay_started(unsigned /*ms*/) {}
  // Asked at a busy program's poll (the screen changed since the last one):
  // how many such polls, this one included, find nothing due (no frame to
  // send, no look at the input, no signal to handle), so that the machine
  // skips their present and look without asking again; 0 when something is
  // due now. The next poll not skipped presents the screen as it is by then.
  virtual int quiet_polls() { return 0; }
};

// Input from a back end, on the program's thread (from within wait()).
void feed_key(uint8_t byte);
void feed_extended(uint8_t scan);  // 0 then scan
// Pointer at a text cell (1-based) of the shown mode, with the button word
// (bit 0 left, bit 1 right, bit 2 middle).
void feed_mouse(int col, int row, int buttons);
// Pointer in driver coordinates (8 per cell).
void feed_mouse_px(int x, int y, int buttons);
// The same feed as the stream core's input (see StreamInput): a quick
// click's release the mouse driver holds back is due at its time.
class StreamInput;
StreamInput& machine_input();
// The keyboard buffer holds what the BIOS's does: 15 keys (an extended key is
// one). A key that does not fit is dropped, as the BIOS drops it, and a
// burst of such keys beeps once.
inline constexpr int kTypeAheadKeys = 15;
// Whether the program has read every key fed to it.
bool keyboard_empty();
// Drops the keys the program has not read: a child program run in another
// process cannot read them from this buffer, and they must not reach the
// program after the child ends.
void drop_typeahead();
// Installs a back end for the program's run and resets the machine: mode 3, a
// blank screen in the given start-up attribute (the colours under the DOS
// prompt), cursor home, empty keyboard, mouse driver reset. nullptr removes
// the back end and leaves the last screen as it is.
void attach(Backend* backend, uint8_t startup_attr = 0x07);

// Shows the screen through the back end now (the terminal back end calls it
// at exit, so the program's last output is seen).
void present_now();

// Honest free-memory figures of the host, for a back end to report as the
// free far and near heap (see their definitions for what they measure).
unsigned long host_far_free();
unsigned long host_near_free();

// A back end that holds the user's screen for a whole run: the terminal, or
// the web page.
class HostBackend : public Backend {
 public:
  // Takes the screen; nothing is drawn until the first present.
  virtual void start() = 0;
  // Gives the screen back with the last one left standing.
  virtual void finish() = 0;
};

// Runs a program's main on a host back end: starts and attaches it, and on
// every way out (return, exception, exit()) shows the program's last screen
// and finishes the back end. Returns the program's exit code.
int run_hosted(HostBackend& backend, int (*program)());

// What a program's host is told of the program.
struct ProgramTraits {
  // Esc takes the user back from every screen of the program: the notice
  // for a terminal too small for the screen says so.
  bool esc_goes_back = false;
};

// Runs a program's main on the host this build is for (the real terminal, or
// the web page): takes the screen, gives it back on every way out, and
// returns the program's exit code. Output the program cannot draw its screen
// on (not a terminal, or one that cannot place its cursor) is refused before
// anything is drawn or read: a line on standard error, exit code 1.
int run_program(int (*program)(), ProgramTraits traits = {});

}  // namespace dos
