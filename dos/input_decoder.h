// Decodes what a terminal sends into what a DOS keyboard and mouse driver
// deliver: key bytes, extended keys (a scan code after a 0 byte) and mouse
// states. Escape sequences of xterm, tmux, rxvt and the Linux console are
// known, and the kitty keyboard protocol's; anything else that starts with
// ESC is swallowed whole, so garbage never turns into keys the user did not
// press.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos {

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void key(uint8_t byte) = 0;
  virtual void extended(uint8_t scan) = 0;
  // A text cell (1-based) and the button word: bit 0 left, 1 right, 2 middle.
  virtual void mouse(int col, int row, int buttons) = 0;
  // A terminal's reply to a query, no key: CSI, the parameters (starting
  // with their marker: ?, > or =) and the final byte.
  virtual void report(uint8_t /*final_byte*/, std::string_view /*params*/) {}
};

// Where the stream core's decoded input goes (see stream_core.h): the
// machine's keyboard and mouse driver, or a program's own collector.
class StreamInput : public InputSink {
 public:
  // The time by which the receiver lets in a report it holds back (a quick
  // click's release in the mouse driver): a wait ends then. 0: none.
  virtual uint64_t held_until_ms() const { return 0; }
  // Whether the receiver asks for input now. Scripted input (see
  // StreamCore::Options) is read only then: the machine does not while a
  // delay runs or a key waits in its buffer.
  virtual bool wants_input() const { return true; }
};

class InputDecoder {
 public:
  // How long an ESC waits for the rest of a sequence before it counts as
  // the Esc key. A terminal sends a sequence in one write, so the rest comes
  // at once; a user cannot type ESC [ A this fast.
  static constexpr int kEscTimeoutMs = 25;

  struct Options {
    bool utf8 = true;  // bytes >= 128 are UTF-8 (else Latin-1)
    // Input that is not a terminal ends lines with LF; a DOS Enter is CR.
    bool lf_is_enter = false;
    // Input that is not a terminal (a script of keys) has no timing to tell
    // a lone ESC from the start of a sequence: ESC starts one only with [ or
    // O, and anything else after it is the Esc key and then a key of its own.
    bool scripted = false;
    // The wheel scrolls as the arrow keys would (else it gives nothing).
    bool wheel_as_arrows = true;
  };

  InputDecoder();
  explicit InputDecoder(Options options);

  void feed(const uint8_t* data, size_t n, InputSink& sink);
  // Whether bytes of an unfinished sequence wait for more.
  bool pending() const { return state_ != State::kGround; }
  // Whether b, fed now, would belong to the sequence under way; one that
  // does not ends it and stands for itself (so it can be left unread).
  bool takes(uint8_t b) const;
  // The rest did not come in time: a lone ESC is the Esc key, ESC [ and
  // ESC O are Alt+[ and Alt+O, anything else unfinished is dropped.
  void expire(InputSink& sink);

 private:
  enum class State { kGround, kEsc, kCsi, kSs3, kString, kStringEsc, kX10, kLinuxF, kUtf8 };
  // One byte in each state (see feed's table).
  void ground(uint8_t b, InputSink& sink);
  void escape(uint8_t b, InputSink& sink);
  void sequence(uint8_t b, InputSink& sink);
  void string(uint8_t b, InputSink& sink);
  void x10(uint8_t b, InputSink& sink);
  void linux_f(uint8_t b, InputSink& sink);
  void utf8(uint8_t b, InputSink& sink);
  // A whole sequence, by its final byte.
  void dispatch(bool csi, uint8_t final_byte, InputSink& sink);
  void mouse_report(int code, int x, int y, bool release, InputSink& sink);
  void reset();

  Options options_;
  State state_ = State::kGround;
  // Long enough for a terminal's longest reply to a device attributes query.
  static constexpr int kMaxParams = 64;
  char params_[kMaxParams];
  int nparams_ = 0;
  bool intermediate_ = false;
  bool overflow_ = false;
  int string_len_ = 0;
  uint8_t string_intro_ = 0;
  uint8_t x10_[3];
  int x10_len_ = 0;
  char32_t utf8_cp_ = 0;
  int utf8_need_ = 0;
  int buttons_ = 0;
};

}  // namespace dos
