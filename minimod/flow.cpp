// What the kit reads of a song file itself, before any library sees it: the
// whole file, and the flow of a MOD's order list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "dos/regular_file.h"
#include "minimod/minimod.h"
#include "minimod/song.h"

namespace minimod {
namespace {

// Title, 31 sample headers, order list and signature: the least a MOD holds.
constexpr std::size_t kHeaderBytes = 1084;
constexpr std::size_t kSignatureAt = 1080;
constexpr std::size_t kLengthAt = 950;
constexpr std::size_t kOrdersAt = 952;
constexpr int kRows = 64;

std::size_t mod_memory_limit = 64u << 20;

// Channels of a 31-instrument MOD by its signature, 0 for another layout.
int channels_of(const std::vector<std::byte>& f) {
  if (f.size() < kHeaderBytes) return 0;
  char sig[5] = {};
  std::memcpy(sig, f.data() + kSignatureAt, 4);
  const std::string s(sig);
  if (s == "M.K." || s == "M!K!" || s == "FLT4" || s == "4CHN") return 4;
  if (s == "6CHN") return 6;
  if (s == "8CHN" || s == "FLT8" || s == "OKTA" || s == "CD81") return 8;
  if (s[1] >= '0' && s[1] <= '9' && s[0] >= '1' && s[0] <= '3' && s.substr(2) == "CH")
    return (s[0] - '0') * 10 + (s[1] - '0');
  return 0;
}

uint8_t at(const std::vector<std::byte>& f, std::size_t i) { return static_cast<uint8_t>(f[i]); }

int pattern_count(const std::vector<std::byte>& f) {
  int highest = 0;
  for (std::size_t i = 0; i < 128; ++i) highest = std::max<int>(highest, at(f, kOrdersAt + i));
  return highest + 1;
}

bool holds_patterns(const std::vector<std::byte>& f, int channels) {
  return f.size() >= kHeaderBytes + static_cast<std::size_t>(pattern_count(f)) * kRows *
                                        static_cast<std::size_t>(channels) * 4;
}

}  // namespace

bool truncated_mod(const std::vector<std::byte>& file) {
  const int channels = channels_of(file);
  return channels > 0 && !holds_patterns(file, channels);
}

bool not_a_module(const std::vector<std::byte>& file) {
  return file.size() < kHeaderBytes || truncated_mod(file);
}

Flow walk_order_list(const std::vector<std::byte>& f) {
  const int channels = channels_of(f);
  if (channels == 0 || !holds_patterns(f, channels)) return Flow::Unknown;
  const int length = std::min<int>(at(f, kLengthAt), 128);
  std::vector<bool> played(static_cast<std::size_t>(length) * kRows, false);
  int order = 0, row = 0;
  for (;;) {
    if (order >= length) return Flow::ReachesEnd;
    const std::size_t here = static_cast<std::size_t>(order) * kRows + row;
    if (played[here]) return Flow::LoopsForever;
    played[here] = true;
    const std::size_t cells =
        kHeaderBytes +
        (static_cast<std::size_t>(at(f, kOrdersAt + order)) * kRows + row) * channels * 4;
    int jump = -1, brk = -1;
    for (int c = 0; c < channels; ++c) {
      const int effect = at(f, cells + c * 4 + 2) & 0x0F;
      const int param = at(f, cells + c * 4 + 3);
      if (effect == 0x0B) jump = param;
      if (effect == 0x0D) {
        brk = (param >> 4) * 10 + (param & 0x0F);
        if (brk >= kRows) brk = 0;
      }
    }
    if (jump >= 0) {
      order = jump;
      row = brk >= 0 ? brk : 0;
    } else if (brk >= 0) {
      ++order;
      row = brk;
    } else if (++row == kRows) {
      ++order;
      row = 0;
    }
  }
}

bool read_song_file(const char* filename, std::vector<std::byte>& data, int16_t& status) {
  // A FIFO or device in the song's place cannot be read: refused, not waited on.
  struct stat st;
  const int fd = filename ? dos::open_regular_file(filename, st) : -1;
  if (fd < 0) {
    status = MOD_CANNOT_READ;
    return false;
  }
  if (static_cast<std::size_t>(st.st_size) > minimod::memory_limit()) {
    close(fd);
    status = MOD_NO_MEMORY;
    return false;
  }
  try {
    data.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    close(fd);
    status = MOD_NO_MEMORY;
    return false;
  }
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = read(fd, data.data() + got, data.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got != data.size()) {
    status = MOD_CANNOT_READ;
    return false;
  }
  return true;
}

void set_memory_limit(std::size_t bytes) { mod_memory_limit = bytes; }
std::size_t memory_limit() { return mod_memory_limit; }

}  // namespace minimod
