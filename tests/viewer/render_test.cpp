// What the terminal shows of a drawn picture, read back through libvterm: the picture inside
// its placement in its own colours, black all around.
#include "viewer/render.h"

#include <gtest/gtest.h>
#include <vterm.h>

namespace viewer {
namespace {

struct Colour {
  int r, g, b;
};

// Top half one colour, bottom half another.
Picture two_bands(int w, int h, Colour top, Colour bottom) {
  Picture p;
  p.width = w;
  p.height = h;
  p.colours = 2;
  p.index.assign(static_cast<size_t>(w) * h, 0);
  p.rgb.resize(p.index.size() * 3);
  for (int y = 0; y < h; ++y) {
    const Colour& c = y < h / 2 ? top : bottom;
    for (int x = 0; x < w; ++x) {
      uint8_t* px = &p.rgb[(static_cast<size_t>(y) * w + x) * 3];
      px[0] = static_cast<uint8_t>(c.r);
      px[1] = static_cast<uint8_t>(c.g);
      px[2] = static_cast<uint8_t>(c.b);
    }
  }
  return p;
}

class Screen {
 public:
  Screen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Screen() { vterm_free(vt_); }
  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // The colour a cell shows where it is solid: the background of a blank, the foreground of a
  // full block (either after reverse video); a cell of two colours gives {-1, -1, -1}.
  Colour shown(int row, int col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    Colour fg = to_rgb(cell.fg), bg = to_rgb(cell.bg);
    if (cell.attrs.reverse) std::swap(fg, bg);
    uint32_t ch = cell.chars[0];
    if (ch == 0 || ch == ' ') return bg;
    if (ch == 0x2588) return fg;
    if (fg.r == bg.r && fg.g == bg.g && fg.b == bg.b) return fg;
    return {-1, -1, -1};
  }

 private:
  // Indexed colours as xterm shows them, whose cube chafa matches against (libvterm's own
  // cube is another).
  Colour to_rgb(VTermColor c) {
    if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx >= 16) {
      static constexpr int kSteps[] = {0, 95, 135, 175, 215, 255};
      int i = c.indexed.idx;
      if (i >= 232) return {8 + 10 * (i - 232), 8 + 10 * (i - 232), 8 + 10 * (i - 232)};
      return {kSteps[(i - 16) / 36], kSteps[((i - 16) / 6) % 6], kSteps[(i - 16) % 6]};
    }
    vterm_screen_convert_color_to_rgb(screen_, &c);
    return {c.rgb.red, c.rgb.green, c.rgb.blue};
  }
  VTerm* vt_;
  VTermScreen* screen_;
};

bool near(Colour a, Colour b) {
  return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

TEST(ViewerRender, ThePictureShowsInItsPlaceInItsColours) {
  // Colours of the 256-colour cube, so the indexed output can show them exactly.
  const Colour red{215, 0, 0}, blue{0, 95, 215}, black{0, 0, 0};
  const VideoMode mode{320, 200, 256};
  struct Case {
    TermGeometry term;
    Colours colours;
  };
  for (auto [term, colours] : {Case{{80, 25}, Colours::kTrue}, Case{{80, 25}, Colours::k240},
                               Case{{100, 30}, Colours::k240}, Case{{40, 40}, Colours::kTrue}}) {
    SCOPED_TRACE(std::to_string(term.cols) + "x" + std::to_string(term.rows) +
                 (colours == Colours::kTrue ? " true colour" : " 240 colours"));
    Picture picture = two_bands(320, 200, red, blue);
    Placement where = fit_picture(320, 200, mode, term, term.rows);
    Screen screen(term.rows, term.cols);
    // Something on the screen before, as the reader leaves it.
    screen.feed("\x1b[1;37;44m" + std::string(term.cols * term.rows, 'Q'));
    screen.feed(render_picture(picture, where, term, Output::kSymbols, colours));

    const int middle = where.row + where.rows / 2;
    for (int row = 0; row < term.rows; ++row) {
      for (int col = 0; col < term.cols; ++col) {
        bool inside = row >= where.row && row < where.row + where.rows && col >= where.col &&
                      col < where.col + where.cols;
        if (inside && std::abs(row - middle) <= 1) continue;  // where the bands meet
        Colour want = !inside ? black : row < middle ? red : blue;
        Colour got = screen.shown(row, col);
        ASSERT_TRUE(near(got, want))
            << "row " << row << " col " << col << ": " << got.r << "," << got.g << "," << got.b;
      }
    }
  }
}

}  // namespace
}  // namespace viewer
