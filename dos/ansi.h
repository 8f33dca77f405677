// Standard output on the DOS console: the bytes a program writes go through
// DOS's console output (tabs expanded from its own column count, ^Z
// dropped) into ANSI.SYS, which changes the text screen. It never writes to
// the terminal: it only changes cells, the cursor and its own attribute.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

// The bits of rows first..last (0-based, edges included, below 64).
inline uint64_t rows_mask(int first, int last) {
  const uint64_t upto = last >= 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
  return upto & ~((uint64_t(1) << first) - 1);
}

// ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta, cyan,
// white) in the PC's colour order (blue is bit 0, red bit 2). The exchange
// of blue and red is its own inverse, so the table maps PC colours to ANSI
// numbers too.
inline constexpr uint8_t kAnsiPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The screen the interpreter draws on; the cursor is shared with the
// console.
struct AnsiTarget {
  uint16_t* cells;  // 80 columns by at least `rows` rows
  int rows;         // rows of the mode shown; scrolling happens at the last
  int* x;           // cursor column, 0-based
  int* y;           // cursor row, 0-based
  void (*bell)();   // BEL; may be null
  // Rows written get their bit set (bit r for row r, 0-based); may be null.
  uint64_t* dirty = nullptr;
};

class AnsiInterpreter {
 public:
  // The attribute plain text is written in until a colour sequence
  // changes it.
  constexpr explicit AnsiInterpreter(uint8_t attr = 0x07) { reset(attr); }
  constexpr void reset(uint8_t attr) {
    restart();
    attr_ = attr;
    bold_ = (attr & 0x08) != 0;
    bright_fg_ = false;
    wrap_ = true;
    column_ = 0;
    below_ = false;
    count_ = 0;
    saved_x_ = saved_y_ = 0;
  }
  void feed(AnsiTarget& target, const uint8_t* bytes, std::size_t n);
  void feed(AnsiTarget& target, uint8_t byte) { feed(target, &byte, 1); }
  // Drops a sequence or string left open, keeping the attribute and modes:
  // a new piece of output then starts on plain text.
  constexpr void restart() { state_ = State::Ground; }
  // Whether the next byte is read as text or a control, not as part of a
  // sequence or string.
  bool in_text() const { return state_ == State::Ground; }

 private:
  enum class State : uint8_t {
    Ground,
    Escape,
    EscapeIntermediate,
    Csi,
    Quote,
    String,
    StringEscape
  };
  void console_out(AnsiTarget& t, uint8_t b);
  void driver(AnsiTarget& t, uint8_t b);
  void chrout(AnsiTarget& t, uint8_t b);
  void print(AnsiTarget& t, uint8_t b);
  bool command(AnsiTarget& t, uint8_t final);
  static constexpr int kCols = 80;
  static constexpr int kLastCol = kCols - 1;
  void open_csi() {
    state_ = State::Csi;
    count_ = 0;
    params_[0] = params_[1] = 0;
  }
  void next_param() {
    ++count_;
    params_[count_] = params_[count_ + 1] = 0;
  }
  // ESC [ ... m: every parameter in turn, then plain text.
  void end_sgr();
  void sgr(uint8_t value);
  void set_bright();
  void erase(AnsiTarget& t, int from, int to);
  void line_feed(AnsiTarget& t);
  void scroll_up(AnsiTarget& t);

  State state_ = State::Ground;
  uint8_t attr_ = 0x07;
  // Bit 3 of the attribute is SGR 1's, or a 90-97 colour's until the next
  // foreground colour: either may set it, and 30-37 keep SGR 1's.
  bool bold_ = false, bright_fg_ = false;
  bool wrap_ = true;  // ESC[7h / ESC[7l
  // DOS's column count: every byte it passes on that moves a printer's
  // head, escape sequences' bytes included. Tabs are counted from it.
  uint8_t column_ = 0;
  // The cursor's row while it stands one row below the screen (a cursor
  // down past the last row puts it there): the shared cursor shows the last
  // row meanwhile, so this holds only while nobody else moved it.
  bool below_ = false;
  int below_x_ = 0;
  int y_ = 0;  // the driver's row during a feed, below the screen included
  // The parameters as ANSI.SYS keeps them: a byte each, in one buffer that
  // outlives the sequence, counted by a byte.
  uint8_t params_[258] = {};
  uint8_t count_ = 0;
  uint8_t quote_ = 0;  // the quote that opened a string inside a sequence
  int saved_x_ = 0, saved_y_ = 0;
};

}  // namespace dos
