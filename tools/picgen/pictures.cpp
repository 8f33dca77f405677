#include "tools/picgen/pictures.h"

namespace picgen {

const std::vector<PictureSpec>& pictures() {
  static const std::vector<PictureSpec> pictures = {
      {"QMR13.DAT", 640, 480, "Ordinal", hex(0xffe6a8), hex(0x0a0a18), 0, draw_terrace_at_three},
      {"QMR14.DAT", 640, 480, "Kestrel", hex(0xfff0c8), hex(0x06040a), 2, draw_kestrel_moonrise},
      {"QMR15.DAT", 640, 480, "Soot", hex(0xe8c890), hex(0x080410), 3, draw_dusk_lake},
      {"QMR16.DAT", 320, 200, "Vex", hex(0xf8d0f0), hex(0x041008), 0, draw_julia_garden},
      {"QMR17.DAT", 320, 200, "Cinder", hex(0xe0a070), hex(0x000000), 2, draw_copper_moon},
      {"QMR18.DAT", 320, 200, "Halcyon", hex(0xffd890), hex(0x200008), 3, draw_ember_coast},
      {"QMR19.DAT", 320, 200, "Mothlight", hex(0xfff0b8), hex(0x040806), 2, draw_moths_at_the_lamp},
      {"QMR20.DAT", 640, 480, "Cobalt Sky", hex(0xb0c8ff), hex(0x000010), 0, draw_night_ferry},
  };
  return pictures;
}

}  // namespace picgen
