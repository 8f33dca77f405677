#include "tools/picgen/pictures.h"

namespace picgen {

const std::vector<PictureSpec>& pictures() {
  static const std::vector<PictureSpec> pictures = {
      {"QMR13.DAT", 640, 480, "ORDINAL [QM]", hex(0x0a0a48), hex(0xffe6a8), 0, draw_mandelbrot},
      {"QMR14.DAT", 640, 480, "KESTREL [ASHFALL]", hex(0xffffff), hex(0x101018), 0, draw_plasma},
      {"QMR15.DAT", 640, 480, "SOOT [ASHFALL]", hex(0xe8c890), hex(0x080410), 3, draw_dusk_lake},
      {"QMR16.DAT", 320, 200, "VEX [QM/PAPERKITE]", hex(0xf8d0f0), hex(0x041008), 0,
       draw_julia_garden},
      {"QMR17.DAT", 320, 200, "CINDER [PAPERKITE]", hex(0xe0a070), hex(0x000000), 2,
       draw_copper_moon},
      {"QMR18.DAT", 320, 200, "HALCYON [QM]", hex(0xffd890), hex(0x200008), 3, draw_ember_coast},
      {"QMR19.DAT", 320, 200, "MOTHLIGHT [ASHFALL]", hex(0xfff8e0), hex(0x183010), 2,
       draw_rolling_hills},
      {"QMR20.DAT", 640, 480, "COBALT SKY [ASHFALL]", hex(0xb0c8ff), hex(0x000010), 0,
       draw_night_ferry},
  };
  return pictures;
}

}  // namespace picgen
