// One loaded module and the rule for its end, rendered on demand: the audio
// thread pulls from it, and tests render it offline without a device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct openmpt_module_ext;

namespace minimod {

struct OpenMpt;

// How the flow of a MOD's order list ends when played from its start.
enum class Flow {
  Unknown,       // not a layout the kit reads itself
  ReachesEnd,    // runs off the end of the order list (or jumps past it)
  LoopsForever,  // a position jump or break leads back to a row already played
};

// Reads the whole song file for modsetup; false with the status word when it
// cannot (MOD_CANNOT_READ, or MOD_NO_MEMORY past the memory limit).
bool read_song_file(const char* filename, std::vector<std::byte>& data, int16_t& status);

// Walks the order list of a 31-instrument MOD, obeying position jumps (Bxx)
// and pattern breaks (Dxx). Unknown for other layouts and for files too short
// to hold their patterns.
Flow walk_order_list(const std::vector<std::byte>& file);

// Whether the file's header claims the MOD layout but the file is too short
// to hold its patterns.
bool truncated_mod(const std::vector<std::byte>& file);

// Whether the kit refuses the file before any library sees it: shorter than
// a MOD's header, or a truncated MOD.
bool not_a_module(const std::vector<std::byte>& file);

class Song {
 public:
  enum class Load { Ok, NotAModule, NoMemory };

  // `rate` is the mix rate in frames a second.
  static Load load(std::vector<std::byte> file, int rate, std::unique_ptr<Song>& out);
  ~Song();
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;

  // Fills `frames` stereo frames (interleaved left, right); after the end of
  // the song, silence. Returns the frames that carried music.
  std::size_t render(int16_t* stereo, std::size_t frames);
  bool ended() const { return ended_; }
  int rate() const { return rate_; }
  // 0..255 each.
  void set_volumes(const std::array<int, 4>& volumes);

 private:
  Song() = default;
  openmpt_module_ext* module_ = nullptr;
  const OpenMpt* lib_ = nullptr;
  int rate_ = 0;
  Flow flow_ = Flow::Unknown;
  bool ended_ = false;
};

// The memory the kit may take for a song, in bytes: a larger file gives
// MOD_NO_MEMORY, as a song bigger than the free DOS memory would.
void set_memory_limit(std::size_t bytes);
std::size_t memory_limit();

}  // namespace minimod

namespace minimod {

// Renders the kit's song (the one modsetup started) into `stereo`, as the
// audio thread would: for a kit without an output (device 15), whose song
// advances only when rendered. Returns the frames that carried music; 0 when
// no song is set up.
std::size_t render_playing(int16_t* stereo, std::size_t frames);

}  // namespace minimod
