// MiniMod in the web edition: the kit reads the file and judges it as it
// does natively; the page's libopenmpt plays it in an AudioWorklet, which
// goes on while the program waits or runs a child, until modstop.
#include <algorithm>
#include <array>
#include <vector>

#include "dos/web_host.h"
#include "minimod/minimod.h"
#include "minimod/song.h"

namespace {

struct Kit {
  bool playing = false;
  std::array<int, 4> volumes{255, 255, 255, 255};
};

Kit& kit() {
  static Kit k;
  return k;
}

// The page mixes the channels itself: the four volumes set the song's level
// together.
double level(const std::array<int, 4>& v) {
  int sum = 0;
  for (int x : v) sum += std::clamp(x, 0, 255);
  return sum / (4.0 * 255.0);
}

}  // namespace

void modinit() {}

void modvolume(int16_t v1, int16_t v2, int16_t v3, int16_t v4) {
  kit().volumes = {v1, v2, v3, v4};
  if (kit().playing) qm_song_volume(level(kit().volumes));
}

void modsetup(const char* filename, int16_t /*songend*/, int16_t /*effects*/, uint16_t /*mixrate*/,
              int16_t device, int16_t* status) {
  int16_t result = MOD_PLAYING;
  Kit& k = kit();
  std::vector<std::byte> data;
  if (k.playing) {
    result = MOD_BUSY;
  } else {
    // The page fetches the files in the background: the song is
    // waited for where the kit first reads it.
    qm_host_need_file(filename);
    if (minimod::read_song_file(filename, data, result)) {
      if (minimod::not_a_module(data)) {
        result = MOD_CANNOT_READ;
      } else {
        // The same song-end rule as natively: the order list plays once,
        // unless its own jumps lead back for ever.
        const bool loops = minimod::walk_order_list(data) == minimod::Flow::LoopsForever;
        const bool audible = device >= 0 && device < MOD_DEVICE_NONE;
        if (qm_song_play(reinterpret_cast<const uint8_t*>(data.data()),
                         static_cast<int>(data.size()), loops, audible) != 0) {
          result = MOD_CANNOT_READ;
        } else {
          k.playing = true;
          qm_song_volume(level(k.volumes));
        }
      }
    }
  }
  if (status) *status = result;
}

void modstop() {
  if (!kit().playing) return;
  qm_song_stop();
  kit().playing = false;
}
