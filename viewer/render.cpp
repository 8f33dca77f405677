#include "viewer/render.h"

#include <chafa.h>

#include <memory>

namespace viewer {
namespace {

struct Unref {
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
  void operator()(ChafaTermInfo* p) const { chafa_term_info_unref(p); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

std::string move_to(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

ChafaPixelMode pixel_mode(Output output) {
  // In the order of Output.
  static constexpr ChafaPixelMode kModes[] = {CHAFA_PIXEL_MODE_SYMBOLS, CHAFA_PIXEL_MODE_SIXELS,
                                              CHAFA_PIXEL_MODE_KITTY, CHAFA_PIXEL_MODE_ITERM2};
  return kModes[static_cast<int>(output)];
}

ChafaCanvasMode canvas_mode(Output output, Colours colours) {
  if (output != Output::kSymbols) return CHAFA_CANVAS_MODE_TRUECOLOR;
  // In the order of Colours.
  static constexpr ChafaCanvasMode kModes[] = {
      CHAFA_CANVAS_MODE_TRUECOLOR, CHAFA_CANVAS_MODE_INDEXED_240, CHAFA_CANVAS_MODE_INDEXED_16};
  return kModes[static_cast<int>(colours)];
}

}  // namespace

int usable_rows(const TermGeometry& term, Output output) {
  if (output == Output::kSymbols || term.rows < 2) return term.rows;
  return term.rows - 1;
}

std::string render_picture(const Picture& picture, const Placement& where, const TermGeometry& term,
                           Output output, Colours colours, bool utf8) {
  // Black on the whole screen; 16 of the 256-colour cube is black whatever the theme.
  std::string out = "\x1b[0m\x1b[48;5;16m\x1b[H\x1b[2J";
  if (picture.width <= 0 || picture.height <= 0 || where.cols <= 0 || where.rows <= 0) {
    return out + "\x1b[0m";
  }

  Ref<ChafaCanvasConfig> config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), where.cols, where.rows);
  chafa_canvas_config_set_pixel_mode(config.get(), pixel_mode(output));
  chafa_canvas_config_set_canvas_mode(config.get(), canvas_mode(output, colours));
  if (output != Output::kSymbols) {
    int cw = term.cell_w > 0 ? term.cell_w : 10;
    int ch = term.cell_h > 0 ? term.cell_h : 20;
    chafa_canvas_config_set_cell_geometry(config.get(), cw, ch);
  }
  if (output == Output::kSymbols && colours != Colours::kTrue) {
    // Matching in a perceptual space keeps the pictures' dark blues and purples from turning
    // teal and grey in the 240-colour cube; a fine ordered dither hides the bands between steps.
    chafa_canvas_config_set_color_space(config.get(), CHAFA_COLOR_SPACE_DIN99D);
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_ORDERED);
    chafa_canvas_config_set_dither_grain_size(config.get(), 2, 2);
  }
  Ref<ChafaSymbolMap> symbols(chafa_symbol_map_new());
  chafa_symbol_map_add_by_tags(
      symbols.get(),
      static_cast<ChafaSymbolTags>((utf8 ? CHAFA_SYMBOL_TAG_BLOCK : CHAFA_SYMBOL_TAG_ASCII) |
                                   CHAFA_SYMBOL_TAG_SPACE));
  chafa_symbol_map_remove_by_tags(
      symbols.get(),
      static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_INVERTED));
  chafa_canvas_config_set_symbol_map(config.get(), symbols.get());

  Ref<ChafaCanvas> canvas(chafa_canvas_new(config.get()));
  if (!canvas) return out + "\x1b[0m";
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, picture.rgb.data(), picture.width,
                               picture.height, picture.width * 3);

  Ref<ChafaTermInfo> info(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
  GString* drawn = chafa_canvas_print(canvas.get(), info.get());
  if (!drawn) return out + "\x1b[0m";
  std::string_view text(drawn->str, drawn->len);

  if (output == Output::kSymbols) {
    // Row by row, each placed: the rows are joined by line feeds, which in raw mode do not
    // return the carriage and would also scroll at the bottom.
    int row = where.row;
    while (!text.empty()) {
      size_t nl = text.find('\n');
      out += move_to(row++, where.col);
      out += text.substr(0, nl);
      if (nl == std::string_view::npos) break;
      text.remove_prefix(nl + 1);
    }
  } else {
    out += move_to(where.row, where.col);
    out += text;
  }
  g_string_free(drawn, TRUE);
  out += "\x1b[0m";
  return out;
}

}  // namespace viewer
