#include "dos/renderer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dos/append.h"
#include "dos/conio.h"
#include "dos/cp437.h"

namespace dos {
namespace {

// The text pointer as the mouse driver draws it by default: the cell ANDed
// with the screen mask and XORed with the cursor mask, which keeps the
// character and inverts both colours (dropping intensity and blink).
constexpr uint16_t kPointerScreenMask = 0x77FF;
constexpr uint16_t kPointerCursorMask = 0x7700;

// Blanks in a row from this many on are erased rather than written: fewer
// when they end the row, as no move past them follows.
constexpr int kShortestErase = 9, kShortestEraseToEnd = 5;

}  // namespace

Renderer::Renderer() : Renderer(Options()) {}
Renderer::Renderer(Options options) : options_(options) {}

void Renderer::set_terminal_size(int cols, int rows) {
  if (cols == term_cols_ && rows == term_rows_) return;
  term_cols_ = cols;
  term_rows_ = rows;
  full_ = true;
}

void Renderer::invalidate() {
  full_ = true;
  notice_ = false;  // the notice, too, is drawn again
}

void Renderer::move_to(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  if (row == row_ && col_ > 0 && col > col_) {
    int gap = col - col_;
    // Rewriting a few unchanged cells in the current colours is shorter
    // than a cursor move.
    if (gap <= 3) {
      const uint16_t* cells = &shown_[(row - 1) * VIDEO_COLS + col_ - 1];
      bool same = true;
      for (int i = 0; i < gap; ++i) {
        const int ch = cells[i] & 0xFF;
        if ((cells[i] >> 8) != attr_ || (options_.utf8 && (ch < 0x20 || ch >= 0x7F))) same = false;
      }
      if (same) {
        for (int i = 0; i < gap; ++i) put_glyph(cells[i] & 0xFF, out);
        col_ = col;
        return;
      }
    }
    out += "\x1b[";
    if (gap > 1) append_int(out, gap);
    out += 'C';
  } else {
    out += "\x1b[";
    if (row != 1 || col != 1) {
      append_int(out, row);
      if (col != 1) {
        out += ';';
        append_int(out, col);
      }
    }
    out += 'H';
  }
  row_ = row;
  col_ = col;
}

void Renderer::set_attr(uint8_t attr, std::string& out) {
  if (attr == attr_) return;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  const bool blink = attr & 0x80;
  const bool bold_mode = options_.colors == ColorDepth::kAnsi8Bold;
  std::string params;
  auto sep = [&] {
    if (!params.empty()) params += ';';
  };
  if (attr_ < 0) {
    params += "0";
    if (bold_mode && fg >= 8) params += ";1";
    sep();
    append_color_params(params, options_.colors, true, fg);
    sep();
    append_color_params(params, options_.colors, false, bg);
    if (blink) params += ";5";
  } else {
    const int old_fg = attr_ & 0x0F, old_bg = (attr_ >> 4) & 0x07;
    const bool old_blink = attr_ & 0x80;
    if (fg != old_fg) {
      if (bold_mode && (fg >= 8) != (old_fg >= 8)) {
        params += fg >= 8 ? "1" : "22";
      }
      if (!bold_mode || (fg & 7) != (old_fg & 7)) {
        sep();
        append_color_params(params, options_.colors, true, fg);
      }
    }
    if (bg != old_bg) {
      sep();
      append_color_params(params, options_.colors, false, bg);
    }
    if (blink != old_blink) {
      sep();
      params += blink ? "5" : "25";
    }
  }
  out += "\x1b[";
  out += params;
  out += 'm';
  attr_ = attr;
}

void Renderer::put_glyph(uint8_t ch, std::string& out) {
  if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);  // code page 437 is ASCII there
  } else if (options_.utf8) {
    out += cp437_utf8(ch);
  } else {
    out += cp437_ascii(ch);
  }
}

void Renderer::set_cursor(const Screen& screen, bool force_move, std::string& out) {
  const int rows = std::clamp(screen.rows, 1, VIDEO_ROWS);
  const int row = std::clamp(screen.cursor_row, 1, rows);
  const int col = std::clamp(screen.cursor_col, 1, VIDEO_COLS);
  last_cursor_row_ = row;
  last_cursor_col_ = col;
  const bool visible = screen.cursor_shape != _NOCURSOR;
  if (visible) {
    if (force_move || row != row_ || col != col_) move_to(row, col, out);
    if (options_.cursor_shapes && screen.cursor_shape != cursor_shape_) {
      // A DOS cursor blinks: an underline normally, a block when solid.
      out += screen.cursor_shape == _SOLIDCURSOR ? "\x1b[1 q" : "\x1b[3 q";
      cursor_shape_ = screen.cursor_shape;
    }
    if (cursor_visible_ != 1) out += "\x1b[?25h";
    cursor_visible_ = 1;
  } else if (cursor_visible_ != 0) {
    out += "\x1b[?25l";
    cursor_visible_ = 0;
  }
}

namespace {

bool same_row(const uint16_t* a, const uint16_t* b) { return std::equal(a, a + VIDEO_COLS, b); }

// Every cell the same: a blank row, which matches every other blank row.
bool uniform_row(const uint16_t* row) {
  return std::all_of(row + 1, row + VIDEO_COLS, [&](uint16_t c) { return c == row[0]; });
}

// Cells in which a moved row may still differ from the one it lands on and
// the move still pay: the pointer stays where it is while the text moves
// under it.
constexpr int kFewCells = 4;

// The rows of one scroll plan, read only.
struct Rows {
  const uint16_t* want;
  const uint16_t* shown;
  const uint64_t* shown_hash;
  const bool* changed;
  int count;
  uint64_t want_hash[VIDEO_ROWS];
  int diff[VIDEO_ROWS];  // cells a row needs written as things stand; -1 not counted yet

  const uint16_t* want_row(int r) const { return want + r * VIDEO_COLS; }
  const uint16_t* shown_row(int r) const { return shown + r * VIDEO_COLS; }
  int diff_of(int r) {
    if (diff[r] < 0) {
      int n = 0;
      for (int c = 0; c < VIDEO_COLS; ++c) n += want_row(r)[c] != shown_row(r)[c];
      diff[r] = n;
    }
    return diff[r];
  }
  // Cells in which wanted row w differs from shown row s, counted up to one
  // past kFewCells.
  int mismatch(int w, int s) const {
    if (want_hash[w] == shown_hash[s] && same_row(want_row(w), shown_row(s))) return 0;
    int n = 0;
    for (int c = 0; c < VIDEO_COLS && n <= kFewCells; ++c) n += want_row(w)[c] != shown_row(s)[c];
    return n;
  }
};

// The moves worth weighing: those that bring some changed row, not a blank
// one, to where it is wanted exactly, by distance: [up, down][k]. The shown
// rows are found by hash in a small open table, rows of equal hash chained.
void find_candidates(const Rows& rows, bool candidate[2][VIDEO_ROWS]) {
  constexpr int kSlots = 128;
  static_assert(kSlots >= 2 * VIDEO_ROWS);
  int8_t slot_row[kSlots];
  std::fill(std::begin(slot_row), std::end(slot_row), int8_t(-1));
  int8_t next_row[VIDEO_ROWS];
  const uint64_t* shown_hash = rows.shown_hash;
  for (int from = rows.count - 1; from >= 0; --from) {
    int i = int(shown_hash[from] >> 57);
    while (slot_row[i] >= 0 && shown_hash[slot_row[i]] != shown_hash[from]) i = (i + 1) % kSlots;
    next_row[from] = slot_row[i];
    slot_row[i] = int8_t(from);
  }
  for (int r = 0; r < rows.count; ++r) {
    if (!rows.changed[r]) continue;
    int i = int(rows.want_hash[r] >> 57);
    while (slot_row[i] >= 0 && shown_hash[slot_row[i]] != rows.want_hash[r]) i = (i + 1) % kSlots;
    bool blank = false, blank_known = false;
    for (int from = slot_row[i]; from >= 0; from = next_row[from]) {
      if (from == r || !same_row(rows.want_row(r), rows.shown_row(from))) continue;
      if (!blank_known) blank = uniform_row(rows.want_row(r)), blank_known = true;
      if (blank) break;
      candidate[from > r ? 0 : 1][std::abs(from - r)] = true;
    }
  }
}

// The best band for a move by k in direction dir (1 up, -1 down), by bytes
// saved: the band's rows need only their few cells, the k rows it uncovers
// are painted whole. Better than best: it becomes best.
void weigh_move(Rows& rows, int k, int dir, int& best_gain, ScrollPlan& best) {
  const int n = rows.count;
  int gain = 0, a = -1;
  for (int r = 0; r <= n; ++r) {
    const int from = r + dir * k;
    const int m = r < n && from >= 0 && from < n ? rows.mismatch(r, from) : kFewCells + 1;
    if (m <= kFewCells) {
      if (a < 0) a = r, gain = -(24 + 2 * k);  // region, moves, index sequences, reset
      gain += rows.diff_of(r) - m;
      continue;
    }
    if (a < 0) continue;
    const int b = r - 1;
    const int lo = dir > 0 ? b + 1 : a - k;  // the uncovered rows
    for (int u = lo; u < lo + k; ++u) gain -= VIDEO_COLS - rows.diff_of(u);
    if (gain > best_gain) {
      best_gain = gain;
      best.k = dir * k;
      best.top = dir > 0 ? a : a - k;
      best.bottom = dir > 0 ? b + k : b;
    }
    a = -1;
  }
}

}  // namespace

uint64_t row_hash(const uint16_t* row) {
  // Four lanes of four cells each, so that the multiplications overlap.
  static_assert(VIDEO_COLS % 16 == 0);
  uint64_t h[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                   0x27D4EB2F165667C5ull};
  for (int c = 0; c < VIDEO_COLS; c += 16) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t w;
      std::memcpy(&w, row + c + 4 * lane, sizeof w);
      h[lane] = (h[lane] ^ w) * 0xFF51AFD7ED558CCDull;
    }
  }
  const uint64_t x =
      h[0] ^ (h[1] >> 17 | h[1] << 47) ^ (h[2] >> 31 | h[2] << 33) ^ (h[3] >> 43 | h[3] << 21);
  return x ^ (x >> 29);
}

ScrollPlan plan_scroll(const uint16_t* want, const uint16_t* shown, const uint64_t* shown_hash,
                       const bool* changed, int count) {
  ScrollPlan best;
  int moving = 0;
  for (int r = 0; r < count; ++r) moving += changed[r];
  if (moving < 2) return best;
  Rows rows{want, shown, shown_hash, changed, count, {}, {}};
  for (int r = 0; r < count; ++r) {
    rows.want_hash[r] = changed[r] ? row_hash(rows.want_row(r)) : shown_hash[r];
    rows.diff[r] = changed[r] ? -1 : 0;
  }
  bool candidate[2][VIDEO_ROWS] = {};
  find_candidates(rows, candidate);
  int best_gain = 0;
  for (int k = 1; k < count; ++k) {
    for (int dir : {1, -1}) {
      if (candidate[dir > 0 ? 0 : 1][k]) weigh_move(rows, k, dir, best_gain, best);
    }
  }
  return best;
}

void Renderer::scroll(int rows, const bool* changed_rows, std::string& out) {
  // The shown rows' hashes are kept from frame to frame: a frame paints a
  // few rows, and a scroll moves the hashes with the rows.
  for (int r = 0; r < rows; ++r) {
    if (!shown_hash_ok_[r]) {
      shown_hash_[r] = row_hash(shown_ + r * VIDEO_COLS);
      shown_hash_ok_[r] = true;
    }
  }
  const ScrollPlan plan = plan_scroll(want_, shown_, shown_hash_, changed_rows, rows);
  if (plan.k == 0) return;
  emit_scroll(plan, out);
  shift_shown(plan);
}

void Renderer::emit_scroll(const ScrollPlan& plan, std::string& out) {
  // Uncovered rows come up in the terminal's default colours, which is what
  // columns past the 80th must keep on a wider terminal.
  out += "\x1b[0m\x1b[";
  append_int(out, plan.top + 1);
  out += ';';
  append_int(out, plan.bottom + 1);
  out += 'r';
  attr_ = -1;
  row_ = col_ = 0;
  move_to(plan.k > 0 ? plan.bottom + 1 : plan.top + 1, 1, out);
  // Index at the bottom margin and reverse index at the top are the moves
  // every VT100 descendant knows, the Linux console included.
  for (int i = 0; i < std::abs(plan.k); ++i) out += plan.k > 0 ? "\033D" : "\033M";
  out += "\x1b[r";  // the whole screen again, the cursor home
  row_ = col_ = 1;
}

void Renderer::shift_shown(const ScrollPlan& plan) {
  const int k = std::abs(plan.k), top = plan.top, bottom = plan.bottom;
  uint16_t* band = shown_ + top * VIDEO_COLS;
  const int n = (bottom - top + 1 - k) * VIDEO_COLS;
  if (plan.k > 0) {
    std::copy(band + k * VIDEO_COLS, band + k * VIDEO_COLS + n, band);
    std::copy(shown_hash_ + top + k, shown_hash_ + bottom + 1, shown_hash_ + top);
    std::copy(shown_hash_ok_ + top + k, shown_hash_ok_ + bottom + 1, shown_hash_ok_ + top);
    std::fill(stale_ + bottom + 1 - k, stale_ + bottom + 1, true);
    std::fill(shown_hash_ok_ + bottom + 1 - k, shown_hash_ok_ + bottom + 1, false);
  } else {
    std::copy_backward(band, band + n, band + n + k * VIDEO_COLS);
    std::copy_backward(shown_hash_ + top, shown_hash_ + bottom + 1 - k, shown_hash_ + bottom + 1);
    std::copy_backward(shown_hash_ok_ + top, shown_hash_ok_ + bottom + 1 - k,
                       shown_hash_ok_ + bottom + 1);
    std::fill(stale_ + top, stale_ + top + k, true);
    std::fill(shown_hash_ok_ + top, shown_hash_ok_ + top + k, false);
  }
  scrolled_top_ = top;
  scrolled_bottom_ = bottom;
}

namespace {

// The notice's text in lines of at most width columns, broken between words;
// only a word longer than a line is cut.
std::vector<std::string> wrap_words(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() <= size_t(width)) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    for (; word.size() > size_t(width); word.erase(0, size_t(width)))
      lines.push_back(word.substr(0, size_t(width)));
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

bool Renderer::too_small(int rows, std::string& out) {
  if (term_cols_ <= 0 || term_rows_ <= 0 || (term_cols_ >= VIDEO_COLS && term_rows_ >= rows))
    return false;
  full_ = true;
  if (notice_ && notice_cols_ == term_cols_ && notice_rows_ == term_rows_ && notice_need_ == rows)
    return true;
  // The window is the user's to size: the notice asks, it does not resize.
  std::string text = "This screen needs an ";
  append_int(text, VIDEO_COLS);
  text += 'x';
  append_int(text, rows);
  text += " terminal; this one is ";
  append_int(text, term_cols_);
  text += 'x';
  append_int(text, term_rows_);
  text += options_.esc_goes_back ? ". Please enlarge the window, or press Esc to go back."
                                 : ". Please enlarge the window.";
  const std::vector<std::string> lines = wrap_words(text, term_cols_);
  out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  notice_lines_ = std::min(int(lines.size()), term_rows_);
  for (int i = 0; i < notice_lines_; ++i) {
    if (i > 0) {
      out += "\x1b[";
      append_int(out, i + 1);
      out += 'H';
    }
    out += lines[size_t(i)];
  }
  notice_ = true;
  notice_cols_ = term_cols_;
  notice_rows_ = term_rows_;
  notice_need_ = rows;
  attr_ = -1;
  row_ = col_ = 0;
  cursor_visible_ = 0;
  return true;
}

void Renderer::paint_clipped(const Screen& screen, std::string& out) {
  const int rows = std::min(std::clamp(screen.rows, 1, VIDEO_ROWS), term_rows_);
  const int cols = std::min(VIDEO_COLS, term_cols_);
  out += "\x1b[H\x1b[2J";
  attr_ = -1;
  for (int r = 1; r <= rows; ++r) {
    if (r > 1) {
      out += "\x1b[";
      append_int(out, r);
      out += 'H';
    }
    for (int c = 1; c <= cols; ++c) {
      const uint16_t cell = screen.cells[(r - 1) * VIDEO_COLS + c - 1];
      set_attr(cell >> 8, out);
      put_glyph(cell & 0xFF, out);
    }
  }
  out += "\x1b[0m";
  // The cursor where a normal end leaves it: on its line when in column 1,
  // else at the start of the next; below the last row when that is past the
  // terminal's.
  const int row = std::clamp(screen.cursor_row, 1, std::clamp(screen.rows, 1, VIDEO_ROWS));
  const int line = screen.cursor_col > 1 ? row + 1 : row;
  out += "\x1b[";
  append_int(out, std::min(line, term_rows_));
  out += 'H';
  if (line > term_rows_) out += "\r\n";
}

void Renderer::clear_for_full(int rows, std::string& out) {
  // Rows the previous mode showed below this one's must end up blank.
  out += "\x1b[0m";
  if (cursor_visible_ != 0) out += "\x1b[?25l";
  out += "\x1b[H\x1b[2J";
  cursor_visible_ = 0;
  attr_ = -1;
  row_ = col_ = 1;
  full_ = false;
  notice_ = false;
  shown_rows_ = rows;
  std::fill(std::begin(stale_), std::end(stale_), false);
  std::fill(std::begin(shown_hash_ok_), std::end(shown_hash_ok_), false);
}

void Renderer::take_wanted(const Screen& screen, int rows) {
  std::copy(screen.cells, screen.cells + rows * VIDEO_COLS, want_);
  pointer_row_ = pointer_col_ = 0;
  if (!screen.pointer_shown || screen.pointer_row < 1 || screen.pointer_row > rows ||
      screen.pointer_col < 1 || screen.pointer_col > VIDEO_COLS)
    return;
  pointer_row_ = screen.pointer_row;
  pointer_col_ = screen.pointer_col;
  uint16_t& cell = want_[(pointer_row_ - 1) * VIDEO_COLS + pointer_col_ - 1];
  pointer_under_ = cell;
  cell = (cell & kPointerScreenMask) ^ kPointerCursorMask;
}

bool Renderer::paint_row(int r, bool full, std::string& out) {
  const uint16_t* src = want_ + (r - 1) * VIDEO_COLS;
  uint16_t* shown = shown_ + (r - 1) * VIDEO_COLS;
  const bool stale = stale_[r - 1];
  shown_hash_ok_[r - 1] = false;
  stale_[r - 1] = false;
  bool drew = false;
  for (int c = 1; c <= VIDEO_COLS; ++c) {
    const uint16_t want = src[c - 1];
    if (!full && !stale && want == shown[c - 1]) continue;
    if (r != row_ || c != col_) move_to(r, c, out);
    if ((want >> 8) != attr_) set_attr(want >> 8, out);
    drew = true;
    // A run of blanks is erased in its colours (ECH) rather than written.
    // Erased cells lose blink and bold, so only runs without them.
    const uint8_t ch = want & 0xFF, attr = want >> 8;
    if (options_.erase_in_colour && (ch == ' ' || ch == 0 || ch == 0xFF) && !(attr & 0x80) &&
        !(options_.colors == ColorDepth::kAnsi8Bold && (attr & 0x08))) {
      int n = 1;
      while (c + n <= VIDEO_COLS && src[c + n - 1] == want) ++n;
      if (n >= (c + n > VIDEO_COLS ? kShortestEraseToEnd : kShortestErase)) {
        out += "\x1b[";
        append_int(out, n);
        out += 'X';
        std::copy(src + c - 1, src + c - 1 + n, shown + c - 1);
        c += n - 1;  // the cursor stays where the run began
        continue;
      }
    }
    put_glyph(ch, out);
    shown[c - 1] = want;
    // After the last column a terminal of that width holds a pending wrap:
    // where its cursor is, is best not guessed.
    col_ = c == VIDEO_COLS ? 0 : c + 1;
    if (col_ == 0) row_ = 0;
  }
  return drew;
}

bool Renderer::frame(const Screen& screen, std::string& out) {
  const size_t start = out.size();
  const int rows = std::clamp(screen.rows, 1, VIDEO_ROWS);
  if (too_small(rows, out)) return out.size() > start;
  const bool full = full_ || notice_ || rows != shown_rows_;
  if (full) clear_for_full(rows, out);
  take_wanted(screen, rows);
  // Whole rows compared first: most frames change a few rows, many none.
  bool changed[VIDEO_ROWS];
  bool any = full;
  for (int r = 0; r < rows; ++r) {
    changed[r] = full || stale_[r] || !same_row(want_ + r * VIDEO_COLS, shown_ + r * VIDEO_COLS);
    any = any || changed[r];
  }
  if (!full && any) {
    scrolled_top_ = -1;
    scroll(rows, changed, out);
    // The band that moved holds other rows now.
    for (int r = std::max(scrolled_top_, 0); r <= scrolled_bottom_ && scrolled_top_ >= 0; ++r)
      changed[r] = stale_[r] || !same_row(want_ + r * VIDEO_COLS, shown_ + r * VIDEO_COLS);
  }
  bool drew = false;
  for (int r = 1; r <= rows; ++r) {
    if (changed[r - 1]) drew = paint_row(r, full, out) || drew;
  }
  set_cursor(screen, drew, out);
  return out.size() > start;
}

std::string Renderer::unpointer() const {
  std::string out;
  if (pointer_row_ == 0 || notice_) return out;
  Renderer r(options_);
  r.attr_ = -1;
  r.move_to(pointer_row_, pointer_col_, out);
  r.set_attr(pointer_under_ >> 8, out);
  r.put_glyph(pointer_under_ & 0xFF, out);
  return out;
}

void Renderer::leave(std::string& out, const Screen* last) {
  out += unpointer();
  pointer_row_ = pointer_col_ = 0;
  out += "\x1b[0m";
  if (notice_ && last) {
    paint_clipped(*last, out);
  } else if (notice_) {
    out += "\r\n";
  } else {
    row_ = col_ = 0;
    move_to(last_cursor_row_, last_cursor_col_, out);
    if (last_cursor_col_ > 1) out += "\r\n";
  }
  out += "\x1b[?25h";
  if (options_.cursor_shapes) out += "\x1b[0 q";
  attr_ = -1;
  row_ = col_ = 0;
  cursor_visible_ = 1;
  cursor_shape_ = -1;
  full_ = true;
  notice_ = false;
}

std::string Renderer::to_fresh_line() const {
  // Nothing drawn yet: the cursor is where the shell left it.
  if (shown_rows_ == 0 && !notice_) return "";
  int below = 0;  // the last row that shows something
  if (notice_) {
    below = notice_lines_;
  } else {
    const auto blank = [](uint16_t cell) {
      const uint8_t ch = cell & 0xFF;
      return (ch == ' ' || ch == 0 || ch == 0xFF) && (cell & 0x7000) == 0;
    };
    for (int r = shown_rows_; r > 0 && below == 0; --r) {
      const uint16_t* row = shown_ + (r - 1) * VIDEO_COLS;
      if (!std::all_of(row, row + VIDEO_COLS, blank)) below = r;
    }
    below = std::max(below, last_cursor_col_ > 1 ? last_cursor_row_ : last_cursor_row_ - 1);
  }
  std::string out = "\x1b[";
  if (below == 0) return out + 'H';
  append_int(out, below);
  return out + "H\r\n";
}

}  // namespace dos
