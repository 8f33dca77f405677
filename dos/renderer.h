// Turns the machine's screen into terminal bytes. The renderer reads cells,
// the cursor and the pointer only, never what a program wrote, so no byte of
// a program's output or data reaches the terminal except as a glyph.
#pragma once

#include <cstdint>
#include <string>

#include "dos/backend.h"
#include "dos/dos.h"
#include "dos/palette.h"

namespace dos {

// A move of a band of rows on the terminal: rows top..bottom (0-based, edges
// included) scroll by k, up when k > 0 (row r then shows what row r + k
// showed), down when k < 0; k == 0: no move.
struct ScrollPlan {
  int top = 0, bottom = -1, k = 0;
  bool operator==(const ScrollPlan&) const = default;
};

// The one move of a band of rows that saves the most bytes in taking the
// terminal from the shown rows to the wanted ones (count rows of VIDEO_COLS
// cells each), or none: only rows marked changed are worth bringing into
// place, and the rows the move uncovers are painted whole. shown_hash holds
// row_hash of each shown row.
ScrollPlan plan_scroll(const uint16_t* want, const uint16_t* shown, const uint64_t* shown_hash,
                       const bool* changed, int count);
// A row's hash, for finding the rows that moved: equal rows hash equal.
uint64_t row_hash(const uint16_t* row);

class Renderer {
 public:
  struct Options {
    ColorDepth colors = ColorDepth::kTrueColor;
    bool utf8 = true;
    bool cursor_shapes = true;  // the terminal knows DECSCUSR
    // The terminal erases in the current background (BCE), so a run of
    // blanks can go as one erase.
    bool erase_in_colour = true;
    // Esc takes the user back from every screen of the program: the notice
    // for a terminal too small says so.
    bool esc_goes_back = false;
  };

  Renderer();
  explicit Renderer(Options options);

  // The terminal's size; 0 for unknown (taken as large enough).
  void set_terminal_size(int cols, int rows);
  // What the terminal shows can no longer be trusted (a child ran, the
  // terminal was resized): the next frame repaints everything.
  void invalidate();

  // Appends the bytes that take the terminal from the last frame to this
  // one: only the cells that changed, with as few colour changes and cursor
  // moves as it can. Returns whether anything was appended.
  bool frame(const Screen& screen, std::string& out);

  // Appends the bytes that hand the terminal back to a shell or a child:
  // attributes reset, cursor shown in its default shape, at the start of the
  // line below the DOS cursor (or on the cursor's line when it is in column
  // 1) so that what follows goes on under the last screen. The next frame
  // repaints everything. With the program's last screen (it has ended for
  // good) while the notice for a too small terminal shows, the rows of that
  // screen that fit are painted in its place, cut at the terminal's edges:
  // there is no window to enlarge any more, and what the program said last
  // (a farewell, a question's answer) is to stay.
  void leave(std::string& out, const Screen* last = nullptr);

  // The bytes that take the cursor, from anywhere, to the start of a fresh
  // line below everything the terminal shows of the program (its cells that
  // are not blank on black, the notice) and below the DOS cursor's line: where
  // a shell goes on after a signal has ended the program. Empty before the
  // first frame.
  std::string to_fresh_line() const;

  // Bytes that draw the cell under the mouse pointer as video memory holds
  // it, from any terminal state; empty when no pointer is drawn. The
  // pointer is the driver's, not the program's: it does not stay behind
  // when the terminal is given back.
  std::string unpointer() const;

 private:
  void move_to(int row, int col, std::string& out);
  void set_attr(uint8_t attr, std::string& out);
  void put_glyph(uint8_t ch, std::string& out);
  void set_cursor(const Screen& screen, bool force_move, std::string& out);
  // The steps of a frame. The notice that the terminal is too small, when it
  // is (true); the screen cleared for a frame drawn whole; this frame's
  // cells, the pointer drawn in; a band of rows moved when that saves bytes
  // (plan_scroll), the shadow rows shifted with it; a row's changed cells.
  bool too_small(int rows, std::string& out);
  void paint_clipped(const Screen& screen, std::string& out);
  void clear_for_full(int rows, std::string& out);
  void take_wanted(const Screen& screen, int rows);
  void scroll(int rows, const bool* changed_rows, std::string& out);
  void emit_scroll(const ScrollPlan& plan, std::string& out);
  void shift_shown(const ScrollPlan& plan);
  bool paint_row(int row, bool full, std::string& out);

  Options options_;
  int term_cols_ = 0, term_rows_ = 0;
  bool full_ = true;
  int shown_rows_ = 0;
  uint16_t shown_[VIDEO_COLS * VIDEO_ROWS] = {};
  uint16_t want_[VIDEO_COLS * VIDEO_ROWS] = {};  // this frame's cells, the pointer drawn in
  // Rows a scroll in this frame uncovered: painted whole, whatever shown_ says.
  bool stale_[VIDEO_ROWS] = {};
  // The hash of each shown row, where known (see scroll).
  uint64_t shown_hash_[VIDEO_ROWS] = {};
  bool shown_hash_ok_[VIDEO_ROWS] = {};
  int scrolled_top_ = -1, scrolled_bottom_ = -1;  // the band the last scroll moved, 0-based
  int attr_ = -1;            // the terminal's current attribute as a DOS one; -1 unknown
  int row_ = 0, col_ = 0;    // the terminal cursor; 0: unknown
  int cursor_visible_ = -1;  // -1 unknown
  int cursor_shape_ = -1;
  // The notice for a too small terminal is on screen, for this size, in
  // notice_lines_ rows from the top.
  bool notice_ = false;
  int notice_cols_ = 0, notice_rows_ = 0, notice_need_ = 0, notice_lines_ = 0;
  int last_cursor_row_ = 1, last_cursor_col_ = 1;
  // Where the pointer is drawn (0: nowhere) and the cell it covers.
  int pointer_row_ = 0, pointer_col_ = 0;
  uint16_t pointer_under_ = 0;
};

}  // namespace dos
