// The core of every back end that reaches its user through a terminal: one
// byte stream out (the screen as escape sequences), one byte stream in (keys
// and mouse reports), and the one wait for input. A back end implements only
// its port (the clock, the two streams, one sleep); the core draws, decodes,
// merges frames and runs the wait over it. The terminal back end's port is a
// tty, the web page's a terminal widget; the picture viewer waits for its key
// on the same core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/backend.h"
#include "dos/dos.h"
#include "dos/input_decoder.h"
#include "dos/renderer.h"

namespace dos {

// The mouse reports a program asks of the terminal (clicks, motion, SGR
// coordinates), and their end.
inline constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
inline constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

// What a back end gives the core.
class StreamPort {
 public:
  virtual ~StreamPort() = default;
  // The monotonic clock.
  virtual uint64_t now_us() = 0;
  virtual void write(std::string_view bytes) = 0;
  // What the input holds now: the bytes read, 0 when none is waiting, -1
  // when it has ended.
  virtual long read(uint8_t* buf, size_t cap) = 0;
  enum class Woken { kTime, kInput, kChanged, kInterrupted, kError };
  // Sleeps until input, a change of the terminal (resized, or given back
  // after someone else had it) or timeout_us (-1: no end; 0: a look).
  virtual Woken sleep(int64_t timeout_us) = 0;
  // What changed of the terminal since the last time asked (taken, so the
  // next ask finds nothing), and its size now (0: unknown).
  struct Change {
    bool resized = false;
    bool repaint = false;  // the screen was someone else's: draw all of it
  };
  virtual Change take_change() { return {}; }
  virtual void size(int& cols, int& rows) = 0;
  // For scripted input (see StreamCore::Options): the byte that would be
  // read next, left where it is. kPeeked: it is in b; kNone: none is there
  // yet; kEnded: the input has ended; kCannot: this input cannot be looked
  // into, only read (a terminal's, when a byte is waiting).
  enum class Peek { kPeeked, kNone, kEnded, kCannot };
  virtual Peek peek(uint8_t& /*b*/) { return Peek::kCannot; }
  // While paused, a sleep does not wake for input (it is there, and is not
  // to be read yet).
  virtual void pause_input(bool /*paused*/) {}
};

class StreamCore {
 public:
  struct Options {
    Renderer::Options render;
    InputDecoder::Options input;
    // Idle waits that only look before the program is let sleep (see wait):
    // the machine's polls cannot see all of a program's work.
    int idle_looks = 4;
    // Input that is not a terminal (`opener < visit.txt`, a pipe) is shared
    // with the programs this one runs and the one that ran it: it is read a
    // byte at a time, only while the receiver asks for input and until one
    // key has come, so that what this program does not ask for is left for
    // them. The byte after a sequence's start is looked at before it is
    // taken, and one that does not continue it is left too. It is decoded
    // as scripted (see InputDecoder::Options).
    bool scripted = false;
  };
  StreamCore(Options options, StreamPort& port, StreamInput& input);

  // The screen. Frames closer together than kFrameMs are merged: present
  // may send nothing, and a wait sends the frame that waits.
  static constexpr uint64_t kFrameMs = 10;
  void present(const Screen& screen);
  void flush();
  // Hands the terminal back (see Renderer::leave), the waiting frame first:
  // for good (the program has ended), or to a child program.
  void leave(bool for_good = true);
  void invalidate() { renderer_.invalidate(); }
  const Renderer& renderer() const { return renderer_; }
  void set_terminal_size(int cols, int rows) { renderer_.set_terminal_size(cols, rows); }
  // The decoder afresh (after a child program read the terminal).
  void reset_input() { decoder_ = InputDecoder(options_.input); }
  // A terminal's input read as scripted input is (see Options::scripted),
  // a key at a time and only as the receiver asks, but decoded as a
  // terminal's: what this program has not asked for when it runs a child
  // stays in the terminal for the child, as keys typed ahead stay in the
  // BIOS's buffer on DOS. For a program that reads no mouse (whose reports
  // come by the hundred a second).
  void read_by_key(bool on);

  // The one wait for input: until input is fed, timeout_ms pass (-1: until
  // input; 0: just look at what waits), the terminal changes, or the input
  // ends. A look goes by the clock of the last present: a busy program looks
  // after every byte, and the clock would cost more than the byte.
  enum class WaitEnd {
    kOver,        // input fed, the time up, or the look taken
    kChanged,     // the terminal changed: the last frame is drawn again
    kInputEnded,  // no input will come again
    kError,
  };
  WaitEnd wait(int timeout_ms);

  // The terminal changed within the last kSettleMs: it may be resizing
  // still, and the wait that ends kChanged once it has stopped is to come.
  bool settling() const { return settle_ms_ != 0; }

  // Nothing is due before the next frame or look: a busy program's poll
  // now would only note the screen.
  bool quiet(uint64_t now_ms) const {
    return now_ms < next_look_ms_ && now_ms < next_frame_ms_ && settle_ms_ == 0 &&
           !decoder_.pending();
  }
  // How many busy polls may go by from now without the core (see
  // Backend::quiet_polls): 0 unless quiet; else as many as came in about
  // kQuietSpanUs at the pace of the polls granted last, doubling from one
  // and halved when they took longer, at most kMostQuietPolls. The clock is
  // then read once for that many polls, and a look is at most that span late.
  static constexpr uint64_t kQuietSpanUs = 200;
  static constexpr int kMostQuietPolls = 4096;
  int quiet_polls(uint64_t now_us);

 private:
  static constexpr uint64_t kSettleMs = 100;
  // The steps of a wait.
  bool begin_wait(int timeout_ms, uint64_t now_ms);
  bool wait_over(bool fed, uint64_t now_ms) const;
  int64_t sleep_us(uint64_t now_us) const;
  bool read_input(uint64_t now_ms, bool& fed);
  bool read_one_key(uint64_t now_ms, bool& fed);
  bool expire(uint64_t now_ms);
  // The terminal's size asked again after a change; once the resizing has
  // stopped, the whole screen is drawn once more (settle).
  void changed(const StreamPort::Change& change, uint64_t now_ms);
  bool settle_due(uint64_t now_ms) const { return settle_ms_ != 0 && now_ms >= settle_ms_; }
  void settle();
  void send_frame();
  void redraw();
  void write_out();

  Options options_;
  StreamPort& port_;
  StreamInput& input_;
  Renderer renderer_;
  InputDecoder decoder_;
  std::string out_;
  uint64_t esc_deadline_ = 0;
  bool by_key_ = false;  // see read_by_key; always for scripted input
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
  int idle_looks_ = 0;
  uint64_t next_look_ms_ = 0;  // a busy program's next look at the input
  // The quiet polls granted last, and when; pacing: they were granted with
  // nothing due in between, so the time they took tells their pace.
  int granted_ = 1;
  uint64_t granted_us_ = 0;
  bool pacing_ = false;
};

}  // namespace dos
