// The ANSI console driver, as DOS's ANSI.SYS and the BBS art viewers render:
// a character written in column 80 moves the cursor to the next line at once
// (no pending wrap), a line feed returns the carriage too, ESC[2J homes the
// cursor, and every sequence it does not know, or that is broken, is
// swallowed whole. Strings (OSC, DCS, APC, PM, SOS) are swallowed up to
// their terminator: nothing in them can reach anything outside the cells.
#include "dos/ansi.h"

#include <algorithm>

namespace dos {

namespace {

constexpr int kCols = 80;
constexpr int kMaxParam = 9999;

uint16_t blank_cell(uint8_t attr) { return uint16_t(0x20 | (attr << 8)); }

}  // namespace

void AnsiInterpreter::restart() {
  state_ = State::Ground;
  nparams_ = 0;
  private_ = bad_ = false;
}

void AnsiInterpreter::reset(uint8_t attr) {
  restart();
  fg_ = attr & 0x07;
  bold_ = (attr & 0x08) != 0;
  bg_ = (attr >> 4) & 0x07;
  blink_ = (attr & 0x80) != 0;
  reverse_ = conceal_ = false;
  update_attr();
  wrap_ = true;
  saved_x_ = saved_y_ = 0;
}

void AnsiInterpreter::update_attr() {
  // The intensity bit belongs to the foreground, reversed or not.
  const uint8_t bright = (bold_ || (fg_ & 0x08)) ? 0x08 : 0;
  uint8_t f = uint8_t((fg_ & 0x07) | bright);
  uint8_t b = bg_;
  if (reverse_) {
    f = uint8_t(bg_ | bright);
    b = fg_ & 0x07;
  }
  if (conceal_) f = b;
  attr_ = uint8_t(f | (b << 4) | (blink_ ? 0x80 : 0));
}

// The BIOS scroll ANSI.SYS uses fills the new line with the current
// attribute, so a background colour carries on down a long picture.
void AnsiInterpreter::scroll_up(AnsiTarget& t) {
  if (t.dirty) *t.dirty |= rows_mask(0, t.rows - 1);
  std::copy(t.cells + kCols, t.cells + t.rows * kCols, t.cells);
  std::fill(t.cells + (t.rows - 1) * kCols, t.cells + t.rows * kCols, blank_cell(attr_));
}

void AnsiInterpreter::newline(AnsiTarget& t) {
  if (*t.y + 1 >= t.rows)
    scroll_up(t);
  else
    ++*t.y;
}

void AnsiInterpreter::put(AnsiTarget& t, uint8_t ch) {
  if (t.dirty) *t.dirty |= uint64_t(1) << *t.y;
  t.cells[*t.y * kCols + *t.x] = uint16_t(ch | (attr_ << 8));
  if (*t.x + 1 < kCols) {
    ++*t.x;
  } else if (wrap_) {
    *t.x = 0;
    newline(t);
  }
}

void AnsiInterpreter::control(AnsiTarget& t, uint8_t b) {
  switch (b) {
    case '\r':
      *t.x = 0;
      break;
    case '\n':
      *t.x = 0;
      newline(t);
      break;
    case '\b':
      if (*t.x > 0) --*t.x;
      break;
    case '\t': {
      // The DOS console writes spaces in the current attribute up to the
      // next multiple of 8, wrapping like any other character.
      const int spaces = 8 - *t.x % 8;
      for (int i = 0; i < spaces; ++i) put(t, ' ');
      break;
    }
    case '\a':
      if (t.bell) t.bell();
      break;
    case 0x1A:
      // End of file: the DOS console write drops it, which is why art ends
      // with it before its SAUCE record.
      break;
    default:
      break;
  }
}

bool AnsiInterpreter::is_control(uint8_t b) {
  return b == '\r' || b == '\n' || b == '\b' || b == '\t' || b == '\a' || b == 0x1A;
}

int AnsiInterpreter::param(int i, int fallback) const {
  if (i >= nparams_ || params_[i] < 0) return fallback;
  return params_[i];
}

void AnsiInterpreter::sgr(int v) {
  if (v == 0) {
    fg_ = 7;
    bg_ = 0;
    bold_ = blink_ = reverse_ = conceal_ = false;
  } else if (v == 1) {
    bold_ = true;
  } else if (v == 2 || v == 22) {
    bold_ = false;
  } else if (v == 5 || v == 6) {
    blink_ = true;
  } else if (v == 25) {
    blink_ = false;
  } else if (v == 7) {
    reverse_ = true;
  } else if (v == 27) {
    reverse_ = false;
  } else if (v == 8) {
    conceal_ = true;
  } else if (v == 28) {
    conceal_ = false;
  } else if (v >= 30 && v <= 37) {
    fg_ = kAnsiPcColor[v - 30];
  } else if (v == 39) {
    fg_ = 7;
  } else if (v >= 40 && v <= 47) {
    bg_ = kAnsiPcColor[v - 40];
  } else if (v == 49) {
    bg_ = 0;
  } else if (v >= 90 && v <= 97) {
    // The bright colour only: a later 30-37 gives the normal one again.
    fg_ = uint8_t(kAnsiPcColor[v - 90] | 0x08);
  } else if (v >= 100 && v <= 107) {
    bg_ = kAnsiPcColor[v - 100];
  }
  update_attr();
}

void AnsiInterpreter::erase(AnsiTarget& t, int from, int to) {
  // Erased cells take the current attribute, as ANSI.SYS clears.
  if (t.dirty && to > from) *t.dirty |= rows_mask(from / kCols, (to - 1) / kCols);
  std::fill(t.cells + from, t.cells + to, blank_cell(attr_));
}

void AnsiInterpreter::csi_dispatch(AnsiTarget& t, uint8_t final) {
  if (bad_) return;
  const int n = std::max(1, param(0, 1));
  const int last_row = t.rows - 1;
  if (private_) {
    // Only the wrap mode is known among the private modes.
    if ((final == 'h' || final == 'l') && param(0, 0) == 7) wrap_ = final == 'h';
    return;
  }
  switch (final) {
    case 'A':
      *t.y = std::max(0, *t.y - n);
      break;
    case 'B':
      *t.y = std::min(last_row, *t.y + n);
      break;
    case 'C':
      *t.x = std::min(kCols - 1, *t.x + n);
      break;
    case 'D':
      *t.x = std::max(0, *t.x - n);
      break;
    case 'H':
    case 'f':
      *t.y = std::clamp(param(0, 1), 1, t.rows) - 1;
      *t.x = std::clamp(param(1, 1), 1, kCols) - 1;
      break;
    case 'J': {
      const int here = *t.y * kCols + *t.x;
      switch (param(0, 0)) {
        case 0:
          erase(t, here, t.rows * kCols);
          break;
        case 1:
          erase(t, 0, here + 1);
          break;
        case 2:
          erase(t, 0, t.rows * kCols);
          *t.x = *t.y = 0;
          break;
        default:
          break;
      }
      break;
    }
    case 'K': {
      const int row = *t.y * kCols;
      switch (param(0, 0)) {
        case 0:
          erase(t, row + *t.x, row + kCols);
          break;
        case 1:
          erase(t, row, row + *t.x + 1);
          break;
        case 2:
          erase(t, row, row + kCols);
          break;
        default:
          break;
      }
      break;
    }
    case 's':
      saved_x_ = *t.x;
      saved_y_ = *t.y;
      break;
    case 'u':
      *t.x = std::min(saved_x_, kCols - 1);
      *t.y = std::min(saved_y_, last_row);
      break;
    case 'm':
      if (nparams_ == 0) sgr(0);
      for (int i = 0; i < nparams_; ++i) sgr(param(i, 0));
      break;
    case 'h':
    case 'l':
      // ESC[7h and ESC[=7h as ANSI.SYS spells the wrap mode.
      if (param(0, 0) == 7) wrap_ = final == 'h';
      break;
    default:
      // Device queries, scrolling regions and the rest: a DOS console has
      // none of them, and nothing is ever answered.
      break;
  }
}

void AnsiInterpreter::feed(AnsiTarget& t, const uint8_t* bytes, std::size_t n) {
  *t.x = std::clamp(*t.x, 0, kCols - 1);
  *t.y = std::clamp(*t.y, 0, t.rows - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    switch (state_) {
      case State::Ground:
        if (b == 0x1B)
          state_ = State::Escape;
        else if (is_control(b))
          control(t, b);
        else
          put(t, b);
        break;

      case State::Escape:
        if (b == '[') {
          state_ = State::Csi;
          nparams_ = 0;
          private_ = bad_ = false;
        } else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
          state_ = State::String;
        } else if (b == 0x1B) {
          // stays in Escape
        } else if (b >= 0x20 && b <= 0x2F) {
          state_ = State::EscapeIntermediate;
        } else {
          // ESC followed by a single final byte: nothing a DOS console does.
          state_ = State::Ground;
        }
        break;

      case State::EscapeIntermediate:
        if (b >= 0x30 && b <= 0x7E)
          state_ = State::Ground;
        else if (b == 0x1B)
          state_ = State::Escape;
        else if (b < 0x20 || b > 0x7E)
          state_ = State::Ground;
        break;

      case State::Csi:
        if (b >= '0' && b <= '9') {
          if (nparams_ == 0) nparams_ = 1, params_[0] = -1;
          int& p = params_[nparams_ - 1];
          p = std::min(kMaxParam, (p < 0 ? 0 : p) * 10 + (b - '0'));
        } else if (b == ';') {
          if (nparams_ == 0) nparams_ = 1, params_[0] = -1;
          if (nparams_ < kMaxParams) params_[nparams_++] = -1;
          // further parameters beyond the limit are dropped
        } else if (b >= 0x3C && b <= 0x3F) {
          // Private markers are allowed only before the parameters.
          if (nparams_ == 0)
            private_ = true;
          else
            bad_ = true;
        } else if (b == ':') {
          bad_ = true;
        } else if (b >= 0x20 && b <= 0x2F) {
          bad_ = true;  // intermediates: no such command here
        } else if (b >= 0x40 && b <= 0x7E) {
          csi_dispatch(t, b);
          state_ = State::Ground;
        } else if (b == 0x1B) {
          state_ = State::Escape;
        } else if (is_control(b)) {
          control(t, b);
        } else {
          // Any other byte breaks the sequence; the sequence is dropped and
          // the byte shown.
          state_ = State::Ground;
          put(t, b);
        }
        break;

      case State::String:
        if (b == 0x07)
          state_ = State::Ground;
        else if (b == 0x1B)
          state_ = State::StringEscape;
        break;

      case State::StringEscape:
        // ESC \ ends the string; any other ESC pair inside it is part of it.
        state_ = b == '\\' ? State::Ground : State::String;
        break;
    }
  }
}

}  // namespace dos
