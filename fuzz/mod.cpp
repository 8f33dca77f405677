// Any file as the intro song: the kit reads it by name, as the opener has it
// read QMR23.DAT, so each input goes into an in-memory file first. A file the
// kit cannot play gives a status word and nothing more; one it takes is
// rendered for a moment and stopped, with no audio device (device 15).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "minimod/minimod.h"
#include "minimod/song.h"

namespace {

// Shorter than the 31-instrument header: never a song.
constexpr size_t kHeaderBytes = 1084;

int song_file() {
  static const int fd = memfd_create("song", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

bool fill(int fd, const uint8_t* data, size_t size) {
  if (ftruncate(fd, 0) != 0) return false;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = song_file();
  if (!fill(fd, data, size)) return 0;
  const std::string name = "/proc/self/fd/" + std::to_string(fd);

  modinit();
  modvolume(255, 255, 255, 255);
  int16_t status = -1;
  modsetup(name.c_str(), MOD_SONGEND_ONCE, 0, 10000, MOD_DEVICE_NONE, &status);
  if (status != MOD_PLAYING && status != MOD_CANNOT_READ && status != MOD_NO_MEMORY) std::abort();
  if (size < kHeaderBytes && status != MOD_CANNOT_READ) std::abort();
  if (status == MOD_PLAYING) {
    // A few tenths of a second at the opener's mix rate: enough to run the
    // first rows' effects.
    static int16_t stereo[2 * 1000];
    for (int i = 0; i < 4; ++i) minimod::render_playing(stereo, 1000);
  }
  modstop();
  return 0;
}
