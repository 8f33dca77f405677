// The back end users run: the machine's screen on a real terminal, its keys
// and mouse from it, and child programs run in it.
#pragma once

#include <string>

#include "dos/backend.h"
#include "dos/dos.h"
#include "dos/render.h"
#include "dos/termin.h"

namespace dos {

// A mouse report held back so that the program sees a click's press.
struct HeldClick {
  uint64_t press_ms = 0;  // when the last press was fed
  bool held = false;      // a report waits
  int col = 0, row = 0, buttons = 0;
};

class TerminalBackend : public Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;  // restores the terminal when still set up

  // Takes the terminal: raw keys, mouse reports, the signal handlers that
  // give it back on every way out. Nothing is drawn until the first present.
  void start();
  // Gives it back as found, the last screen left standing and the cursor
  // below it.
  void finish();

  void present(const Screen& screen) override;
  void wait(int timeout_ms) override;
  uint64_t now_ms() override;
  int spawn(const char* path, const char* const argv[]) override;
  void bell() override;
  bool mouse_present() override;
  unsigned long far_free() override;
  unsigned long near_free() override;

 private:
  HeldClick click_;
  // Feeds the held release once its press was read or its time is up;
  // true when it did.
  bool release_click();
  uint64_t next_look_ms_ = 0;  // a busy program's next look at the input
  // Idle waits that only look before the program is let sleep (see wait).
  static constexpr int kIdleLooks = 4;
  int idle_looks_ = kIdleLooks;
  // The clock at the last present, and whether no wait came since.
  uint64_t presented_ms_ = 0;
  bool presented_ = false;
  void enter_modes();  // raw mode and mouse reports
  void leave_modes();  // the terminal modes as found
  void query_size();
  void write_out(const std::string& bytes);
  // Reads what stdin has and decodes it; false at its end.
  bool read_input(bool& fed);

  bool started_ = false;
  bool in_tty_ = false, out_tty_ = false;
  bool in_open_ = true;
  bool mouse_ = false;
  bool utf8_ = true;
  Renderer renderer_;
  InputDecoder decoder_;
  uint64_t esc_deadline_ = 0;
  std::string out_;
  // The last screen presented, to draw again after a resize while the
  // program waits.
  uint16_t last_cells_[VIDEO_COLS * VIDEO_ROWS] = {};
  Screen last_{};
  bool have_last_ = false;
  static constexpr uint64_t kFrameMs = 10;
  uint64_t next_frame_ms_ = 0;  // before this, a frame waits to be merged
  bool frame_pending_ = false;
  Screen next_{};  // the frame to send: the machine's own cells
  void send_frame();
  void flush_frame();
  // After a resize, the whole screen once more when the resizing has stopped.
  static constexpr uint64_t kSettleMs = 100;
  uint64_t settle_ms_ = 0;
  void resized();
  void settle();
};

}  // namespace dos
