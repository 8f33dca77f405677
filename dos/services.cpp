// The DOS services besides the console: the video buffer, program
// execution with wait and the free-memory queries.
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

#include "dos/dos.h"
#include "dos/machine.h"

uint16_t* video_memory() {
  dos::Machine& m = dos::machine();
  m.direct_polls = dos::kDirectPolls;
  return m.video;
}

int spawnv(int mode, const char* path, const char* const argv[]) {
  dos::Machine& m = dos::machine();
  // By exact name in the current directory only: no search, no shell, and a
  // slash would reach elsewhere.
  if (mode != P_WAIT || !path || !*path || std::strchr(path, '/')) return -1;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (!m.backend) return -1;
  dos::present();
  ++m.spawns;
  const char* const bare[] = {path, nullptr};
  const int result = m.backend->spawn(path, argv ? argv : bare);
  dos::mouse_after_child(m);
  return result;
}

namespace dos {

namespace {

// A figure as the programs print it (%lu): whole where unsigned long holds
// it (64 bits natively), else the most it holds.
unsigned long as_ulong(unsigned long long n) {
  return (unsigned long)std::min<unsigned long long>(n, std::numeric_limits<unsigned long>::max());
}

}  // namespace

// The far heap a DOS program could still allocate is the memory the host
// can still give without swapping: MemAvailable of /proc/meminfo, in bytes.
unsigned long host_far_free() {
  unsigned long long kb = 0;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) break;
    std::fclose(f);
  }
  return as_ulong(kb * 1024);
}

// The near heap is the allocator's own: the free bytes held in the malloc
// arena (free chunks not yet given back to the system).
unsigned long host_near_free() {
#ifdef __EMSCRIPTEN__
  // The web edition's C library has only the older call, which reports the
  // same figure.
  struct mallinfo mi = mallinfo();
  return as_ulong(size_t(mi.fordblks));
#else
  struct mallinfo2 mi = mallinfo2();
  return as_ulong(mi.fordblks);
#endif
}

uint64_t Backend::now_ms() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

unsigned long Backend::far_free() { return host_far_free(); }
unsigned long Backend::near_free() { return host_near_free(); }

}  // namespace dos

unsigned long farcoreleft() {
  dos::Backend* b = dos::machine().backend;
  return b ? b->far_free() : dos::host_far_free();
}

unsigned long coreleft() {
  dos::Backend* b = dos::machine().backend;
  return b ? b->near_free() : dos::host_near_free();
}
