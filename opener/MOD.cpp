#include "opener/MOD.h"

#include "issue/names.h"
#include "minimod/minimod.h"
#include "opener/PMAIN.h"

const char* OpenSong = ISSUE_SONG;
int16_t retval = 0;

namespace {
constexpr int16_t dev = 7;  // the kit's Sound Blaster output
constexpr uint16_t mix = 10000;
constexpr int16_t vol = 255;
}  // namespace

int16_t PlayMOD(const char* filename) {
  if (SoundBlaster != 1) return 0;
  modinit();
  modvolume(vol, vol, vol, vol);
  modsetup(filename, MOD_SONGEND_ONCE, 0, mix, dev, &retval);
  switch (retval) {
    case MOD_PLAYING:
      return 0;
    case MOD_CANNOT_READ:
      return -1;
    case MOD_BUSY:
      return -2;
    case MOD_NO_MEMORY:
      return -3;
    default:
      return retval;
  }
}
