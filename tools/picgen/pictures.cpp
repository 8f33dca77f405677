#include "tools/picgen/pictures.h"

namespace picgen {

const std::vector<PictureSpec>& Pictures() {
  static const std::vector<PictureSpec> pictures = {
      {"QMR13.DAT", 640, 480, "ORDINAL [QM]", Hex(0x0a0a48), Hex(0xffe6a8), 0, DrawMandelbrot},
      {"QMR14.DAT", 640, 480, "KESTREL [ASHFALL]", Hex(0xffffff), Hex(0x101018), 0, DrawPlasma},
      {"QMR15.DAT", 640, 480, "SOOT [ASHFALL]", Hex(0xe8c890), Hex(0x080410), 3, DrawDuskLake},
      {"QMR16.DAT", 320, 200, "VEX [QM/PAPERKITE]", Hex(0xf8d0f0), Hex(0x041008), 0,
       DrawJuliaGarden},
      {"QMR17.DAT", 320, 200, "CINDER [PAPERKITE]", Hex(0xe0a070), Hex(0x000000), 2,
       DrawCopperMoon},
      {"QMR18.DAT", 320, 200, "HALCYON [QM]", Hex(0xffd890), Hex(0x200008), 3, DrawEmberCoast},
      {"QMR19.DAT", 320, 200, "MOTHLIGHT [ASHFALL]", Hex(0xfff8e0), Hex(0x183010), 2,
       DrawRollingHills},
      {"QMR20.DAT", 640, 480, "COBALT SKY [ASHFALL]", Hex(0xb0c8ff), Hex(0x000010), 0,
       DrawNightFerry},
  };
  return pictures;
}

}  // namespace picgen
