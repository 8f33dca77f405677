// Standard output as MS-DOS shows it with ANSI.SYS loaded. Two stages, as
// on DOS:
//
// - DOS's console output counts columns for itself, from every byte it
//   passes on that is not a control (an escape sequence's "[31m" counts,
//   its ESC does not); a carriage return sets the count to 0, a backspace
//   takes one off, and a tab goes on as spaces up to the next multiple of 8
//   of that count. ^Z is dropped: a DOS write to the console ends there,
//   which is why art keeps its SAUCE record behind one.
// - ANSI.SYS draws the rest. A character in column 80 moves the cursor to
//   the next line at once; a line feed comes with the C library's carriage
//   return; a sequence is ESC [, parameters of a byte each ('=' and '?'
//   ignored, quoted strings stored a byte a parameter) and a letter it
//   knows. Any other byte ends the sequence and is printed in its place
//   (an ESC as its glyph; a control acts), and what follows it is text.
//
// What ANSI.SYS does not have and art relies on is added, and only that:
// SGR 22, 39, 49, the aixterm colours 90-97 and 100-107; ESC followed by
// anything but '[' is dropped with what belongs to it, strings (OSC, DCS,
// APC, PM, SOS) up to their terminator. Nothing in a sequence is ever
// answered, and no key is reassigned.
#include "dos/ansi.h"

#include <algorithm>

namespace dos {

namespace {

uint16_t blank_cell(uint8_t attr) { return uint16_t(0x20 | (attr << 8)); }

}  // namespace

void AnsiInterpreter::set_bright() {
  attr_ = uint8_t((attr_ & ~0x08) | (bold_ || bright_fg_ ? 0x08 : 0));
}

void AnsiInterpreter::end_sgr() {
  state_ = State::Ground;
  for (int i = 0; i <= count_; ++i) sgr(params_[i]);
}

// ANSI.SYS's rendition table: each value ANDs the attribute with a mask and
// ORs in its bits, so 7 gives black on grey whatever the colours were, and 8
// keeps only the intensity and blink bits (it acts once; a colour after it
// shows). Values it has no row for change nothing.
void AnsiInterpreter::sgr(uint8_t v) {
  auto set = [this](uint8_t mask, uint8_t bits) { attr_ = uint8_t((attr_ & mask) | bits); };
  if (v >= 30 && v <= 37) {
    set(0xF8, kAnsiPcColor[v - 30]);
    bright_fg_ = false;
    set_bright();
  } else if (v >= 40 && v <= 47) {
    set(0x8F, uint8_t(kAnsiPcColor[v - 40] << 4));
  } else if (v >= 90 && v <= 97) {
    set(0xF8, kAnsiPcColor[v - 90]);
    bright_fg_ = true;
    set_bright();
  } else if (v >= 100 && v <= 107) {
    set(0x8F, uint8_t(kAnsiPcColor[v - 100] << 4));
  } else {
    switch (v) {
      case 0:
        attr_ = 0x07;
        bold_ = bright_fg_ = false;
        break;
      case 1:
        bold_ = true;
        set_bright();
        break;
      case 4:  // underline, which a colour card shows as blue
        set(0xF8, 0x01);
        break;
      case 5:
        set(0xFF, 0x80);
        break;
      case 7:
        set(0xF8, 0x70);
        break;
      case 8:
        set(0x88, 0x00);
        break;
      case 22:
        bold_ = false;
        set_bright();
        break;
      case 39:
        set(0xF8, 0x07);
        bright_fg_ = false;
        set_bright();
        break;
      case 49:
        set(0x8F, 0x00);
        break;
      default:
        break;
    }
  }
}

// The BIOS scroll ANSI.SYS uses fills the new line with the current
// attribute, so a background colour carries on down a long picture.
void AnsiInterpreter::scroll_up(AnsiTarget& t) {
  if (t.dirty) *t.dirty |= rows_mask(0, t.rows - 1);
  std::copy(t.cells + kCols, t.cells + t.rows * kCols, t.cells);
  std::fill(t.cells + (t.rows - 1) * kCols, t.cells + t.rows * kCols, blank_cell(attr_));
}

void AnsiInterpreter::line_feed(AnsiTarget& t) {
  if (++y_ >= t.rows) {
    y_ = t.rows - 1;
    scroll_up(t);
  }
}

void AnsiInterpreter::erase(AnsiTarget& t, int from, int to) {
  // Erased cells take the current attribute, as ANSI.SYS clears.
  if (t.dirty && to > from) *t.dirty |= rows_mask(from / kCols, (to - 1) / kCols);
  std::fill(t.cells + from, t.cells + to, blank_cell(attr_));
}

// ANSI.SYS's character output.
void AnsiInterpreter::chrout(AnsiTarget& t, uint8_t b) {
  int& x = *t.x;
  switch (b) {
    case '\r':
      x = 0;
      return;
    case '\n':
      x = 0;
      line_feed(t);
      return;
    case '\a':
      if (t.bell) t.bell();
      return;
    case '\b':
      if (x > 0) --x;
      return;
    default:
      break;
  }
  print(t, b);
}

void AnsiInterpreter::print(AnsiTarget& t, uint8_t b) {
  int& x = *t.x;
  // On the row below the screen the character goes to video memory that
  // is not shown.
  if (y_ < t.rows) {
    if (t.dirty) *t.dirty |= uint64_t(1) << y_;
    t.cells[y_ * kCols + x] = uint16_t(b | (attr_ << 8));
  }
  if (x < kLastCol) {
    ++x;
  } else if (wrap_) {
    x = 0;
    line_feed(t);
  }
}

// The letters ANSI.SYS knows; false for any other byte. Cursor moves go a
// cell at a time up to their edge. The edge below is the row under the
// screen: a cursor down can go one row further than a character can be seen.
bool AnsiInterpreter::command(AnsiTarget& t, uint8_t final) {
  int& x = *t.x;
  const int first = params_[0];
  const int n = first ? first : 1;
  switch (final) {
    case 'A':
      y_ = std::max(0, y_ - n);
      break;
    case 'B':
      y_ = std::min(t.rows, y_ + n);
      break;
    case 'C':
      x = std::min(kLastCol, x + n);
      break;
    case 'D':
      x = std::max(0, x - n);
      break;
    case 'H':
    case 'f':
      // A row past the screen makes the whole move nothing.
      if (n > t.rows) break;
      y_ = n - 1;
      x = std::min(kLastCol, params_[1] ? params_[1] - 1 : 0);
      break;
    case 'J':
      // Whatever the parameter: the whole screen, and the cursor home.
      x = y_ = 0;
      erase(t, 0, t.rows * kCols);
      break;
    case 'K':
      // Whatever the parameter: from the cursor to the end of its line.
      if (y_ < t.rows) erase(t, y_ * kCols + x, (y_ + 1) * kCols);
      break;
    case 'm':
      end_sgr();
      break;
    case 'h':
    case 'l':
      // Mode 7 is the wrap at the end of a line. The video modes this
      // sets on DOS are the program's to choose here.
      if (first == 7) wrap_ = final == 'h';
      break;
    case 's':
      saved_x_ = x;
      saved_y_ = y_;
      break;
    case 'u':
      x = saved_x_;
      y_ = std::min(saved_y_, t.rows);
      break;
    case 'R':
    case 'n':
    case 'p':
    case 'q':
      // The cursor report that would be typed in, and the key
      // reassignments, are nothing here.
      break;
    default:
      return false;
  }
  return true;
}

// ANSI.SYS's parser, after the extensions' states.
void AnsiInterpreter::driver(AnsiTarget& t, uint8_t b) {
  switch (state_) {
    case State::Ground:
      if (b == 0x1B)
        state_ = State::Escape;
      else
        chrout(t, b);
      return;

    case State::Escape:
      if (b == '[') {
        open_csi();
      } else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
        state_ = State::String;
      } else if (b == 0x1B) {
        // stays in Escape
      } else if (b >= 0x20 && b <= 0x2F) {
        state_ = State::EscapeIntermediate;
      } else {
        state_ = State::Ground;
      }
      return;

    case State::EscapeIntermediate:
      if (b == 0x1B)
        state_ = State::Escape;
      else if (b < 0x20 || b >= 0x30)
        state_ = State::Ground;
      return;

    case State::Csi:
      if (b == ';') {
        next_param();
      } else if (b >= '0' && b <= '9') {
        params_[count_] = uint8_t(params_[count_] * 10 + (b - '0'));
      } else if (b == '=' || b == '?') {
        // ignored wherever it stands
      } else if (b == '"' || b == '\'') {
        quote_ = b;
        state_ = State::Quote;
      } else {
        state_ = State::Ground;
        if (!command(t, b)) chrout(t, b);
      }
      return;

    case State::Quote:
      if (b == quote_) {
        --count_;
        state_ = State::Csi;
      } else {
        params_[count_] = b;
        next_param();
      }
      return;

    case State::String:
      if (b == 0x07)
        state_ = State::Ground;
      else if (b == 0x1B)
        state_ = State::StringEscape;
      return;

    case State::StringEscape:
      // ESC \ ends the string; any other ESC pair inside it is part of it.
      state_ = b == '\\' ? State::Ground : State::String;
      return;
  }
}

// DOS's console output, in front of the driver.
void AnsiInterpreter::console_out(AnsiTarget& t, uint8_t b) {
  switch (b) {
    case 0x1A:
      return;
    case '\t':
      for (int spaces = 8 - column_ % 8; spaces > 0; --spaces) console_out(t, ' ');
      return;
    case '\r':
    case '\n':  // the C library's carriage return before it
      column_ = 0;
      break;
    case '\b':
      --column_;
      break;
    default:
      if (b >= 0x20 && b != 0x7F) ++column_;
      break;
  }
  driver(t, b);
}

void AnsiInterpreter::feed(AnsiTarget& t, const uint8_t* bytes, std::size_t n) {
  *t.x = std::clamp(*t.x, 0, kLastCol);
  *t.y = std::clamp(*t.y, 0, t.rows - 1);
  y_ = below_ && *t.y == t.rows - 1 && *t.x == below_x_ ? t.rows : *t.y;
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    // Most of art is text and parameters: straight to where they go.
    if (state_ == State::Ground && b >= 0x20 && b != 0x7F) {
      ++column_;
      print(t, b);
    } else if (state_ == State::Csi && b >= '0' && b <= '9') {
      ++column_;
      params_[count_] = uint8_t(params_[count_] * 10 + (b - '0'));
    } else {
      console_out(t, b);
    }
  }
  below_ = y_ >= t.rows;
  below_x_ = *t.x;
  *t.y = std::min(y_, t.rows - 1);
}

}  // namespace dos
