// The ANSI console driver: turns the bytes a program writes to standard
// output into changes of the text screen, as DOS's ANSI.SYS and the BBS art
// viewers do. It never writes to the terminal: it only changes cells, the
// cursor and its own attribute.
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
  explicit AnsiInterpreter(uint8_t attr = 0x07) { reset(attr); }
  void reset(uint8_t attr);
  void feed(AnsiTarget& target, const uint8_t* bytes, std::size_t n);
  void feed(AnsiTarget& target, uint8_t byte) { feed(target, &byte, 1); }
  // Drops a sequence or string left open, keeping the attribute and modes:
  // a new piece of output then starts on plain text.
  void restart();

 private:
  enum class State : uint8_t { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };
  void csi_dispatch(AnsiTarget& t, uint8_t final);
  void sgr(int value);
  void update_attr();
  void put(AnsiTarget& t, uint8_t ch);
  void control(AnsiTarget& t, uint8_t b);
  static bool is_control(uint8_t b);
  int param(int i, int fallback) const;
  void erase(AnsiTarget& t, int from, int to);
  void newline(AnsiTarget& t);
  void scroll_up(AnsiTarget& t);

  State state_ = State::Ground;
  uint8_t attr_ = 0x07;
  // The pen: the attribute is made from these. fg_ carries the bright bit of
  // the 90-97 colours; bold_ is SGR 1's, which outlives colour changes.
  uint8_t fg_ = 7, bg_ = 0;
  bool bold_ = false, blink_ = false, reverse_ = false, conceal_ = false;
  bool wrap_ = true;      // ESC[?7h / ESC[?7l
  bool private_ = false;  // the sequence began with '?' (or another marker)
  bool bad_ = false;      // broken sequence: swallowed whole
  static constexpr int kMaxParams = 16;
  int params_[kMaxParams] = {};
  int nparams_ = 0;
  int saved_x_ = 0, saved_y_ = 0;
};

}  // namespace dos
