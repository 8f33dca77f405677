// The core of a back end that reaches its user through a terminal emulator:
// one byte stream out (the screen as escape sequences), one byte stream in
// (keys and mouse reports). The terminal back end uses it on a tty; a back
// end in a browser uses it on a terminal widget. It does no I/O and reads no
// clock: the back end passes the time and moves the bytes.
//
// How a back end uses it (see TerminalBackend for the whole of it):
//   construct:        Options.render from the terminal's TermCaps (a browser
//                     terminal fills its own: truecolour, bce, cursor shapes)
//   present(screen):  if (core.settle_due(now)) core.settled(cols, rows);
//                     core.present(screen, now, out); write out
//   wait(timeout):    core.flush(out) unless timeout is 0; write out
//                     if (!core.begin_wait(timeout, now)) return;
//                     (a look, timeout 0: now is core.presented_ms())
//                     loop: fed |= core.expire(now);
//                           if (core.wait_over(fed, now)) break;
//                           sleep until input or core.sleep_us(now_us) (-1: no end);
//                           input bytes: fed |= core.input(bytes, n, now);
//                           a resize: core.resized(cols, rows, now); core.redraw(out)
//                           timeout 0: break after one look
//                     core.end_wait(fed)
//   at its end:       core.leave(out); write out
//   the terminal was someone else's (a child ran): core.invalidate() and
//                     core.reset_input(), as the terminal's state is unknown
// A wait ends by itself when a quick click's release, held in the mouse
// driver, is due (begin_wait asks mouse_release_due()).
#pragma once

#include <cstdint>
#include <string>

#include "dos/backend.h"
#include "dos/dos.h"
#include "dos/render.h"
#include "dos/termin.h"

namespace dos {

// The mouse reports a back end asks of the terminal (clicks, motion, SGR
// coordinates), and their end.
inline constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
inline constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

class StreamCore {
 public:
  struct Options {
    Renderer::Options render;
    InputDecoder::Options input;
  };
  explicit StreamCore(Options options);

  // The screen. Frames closer together than kFrameMs are merged: present
  // may append nothing, and flush sends the frame that waits.
  static constexpr uint64_t kFrameMs = 10;
  void present(const Screen& screen, uint64_t now_ms, std::string& out);
  // The clock at the last present. A look (Backend::wait(0)) comes straight
  // after the poll's present and goes by it: a busy program looks after
  // every byte, and the clock would cost more than the byte.
  uint64_t presented_ms() const { return presented_ms_; }
  void flush(std::string& out);
  // The last frame again, repainted in full (after a resize, or when the
  // terminal was someone else's); nothing before the first frame.
  void redraw(std::string& out);
  // Hands the terminal back (see Renderer::leave), the waiting frame first.
  void leave(std::string& out);
  void invalidate() { renderer_.invalidate(); }
  const Renderer& renderer() const { return renderer_; }

  // The terminal's size (0: unknown). After a resize the whole screen is
  // drawn once more when the resizing has stopped: settle_due says when the
  // back end should ask the size again and call settled().
  void set_terminal_size(int cols, int rows) { renderer_.set_terminal_size(cols, rows); }
  void resized(int cols, int rows, uint64_t now_ms);
  bool settle_due(uint64_t now_ms) const;
  void settled(int cols, int rows);

  // Input bytes, decoded and fed to the keyboard and the mouse driver;
  // true when anything was fed.
  bool input(const uint8_t* data, size_t n, uint64_t now_ms);
  // The input ended: what an unfinished sequence was, fed.
  bool input_ended();
  // An unfinished sequence whose rest did not come in time, fed.
  bool expire(uint64_t now_ms);
  // The decoder afresh (after a child program read the terminal).
  void reset_input() { decoder_ = InputDecoder(options_.input); }

  // One wait of the machine (Backend::wait). begin_wait takes its timeout
  // and says whether to wait at all (false: return at once); wait_over says
  // when the wait is done; sleep_us how long the back end may sleep for
  // input at most (-1: until input). end_wait closes it.
  bool begin_wait(int timeout_ms, uint64_t now_ms);
  bool wait_over(bool fed, uint64_t now_ms) const;
  int64_t sleep_us(uint64_t now_us) const;
  void end_wait(bool fed);
  // Nothing is due before the next frame or look: a busy program's poll
  // now would only note the screen (see Backend::poll_quiet).
  bool quiet(uint64_t now_ms) const {
    return now_ms < next_look_ms_ && now_ms < next_frame_ms_ && settle_ms_ == 0 &&
           !decoder_.pending();
  }

 private:
  // Idle waits that only look before the program is let sleep (begin_wait).
  static constexpr int kIdleLooks = 4;
  static constexpr uint64_t kSettleMs = 100;
  void send_frame(std::string& out);
  Options options_;
  Renderer renderer_;
  InputDecoder decoder_;
  uint64_t esc_deadline_ = 0;
  // The last screen presented, to draw again after a resize while the
  // program waits.
  uint16_t last_cells_[VIDEO_COLS * VIDEO_ROWS] = {};
  Screen last_{};
  bool have_last_ = false;
  uint64_t presented_ms_ = 0;
  uint64_t next_frame_ms_ = 0;  // before this, a frame waits to be merged
  bool frame_pending_ = false;
  Screen next_{};  // the frame to send: the machine's own cells
  uint64_t settle_ms_ = 0;
  // The wait under way.
  int timeout_ms_ = 0;
  uint64_t deadline_ = 0;  // UINT64_MAX: none
  int idle_looks_ = kIdleLooks;
  uint64_t next_look_ms_ = 0;  // a busy program's next look at the input
};

}  // namespace dos
