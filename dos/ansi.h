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
  // One byte, when it is what most of art is: a character of text short of
  // the last column of a row shown, or a byte of a colour sequence (ESC [,
  // digits, ';', 'm'). False, with nothing done, for any other byte: feed
  // it then. Neither needs the cursor's checks that a feed begins with.
  bool feed_plain(uint16_t* cells, int rows, int& x, int y, uint64_t& dirty, uint8_t b) {
    switch (state_) {
      case State::Ground:
        if (b == 0x1B) {
          state_ = State::Escape;
          return true;  // a control: DOS counts no column for it
        }
        if (b < 0x20 || b == 0x7F || below_ || unsigned(x) >= unsigned(kLastCol) ||
            unsigned(y) >= unsigned(rows))
          return false;
        cells[y * kCols + x] = uint16_t(b | (attr_ << 8));
        dirty |= uint64_t(1) << y;
        ++x;
        break;
      case State::Escape:
        if (b != '[') return false;
        open_csi();
        break;
      case State::Csi:
        if (b >= '0' && b <= '9')
          params_[count_] = uint8_t(params_[count_] * 10 + (b - '0'));
        else if (b == ';')
          next_param();
        else if (b == 'm')
          end_sgr();
        else
          return false;
        break;
      default:
        return false;
    }
    ++column_;
    return true;
  }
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
