#include "minimod/song.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "minimod/audio_libs.h"

namespace minimod {
namespace {

constexpr std::size_t kHeaderBytes = 1084;  // title, 31 sample headers, order list, signature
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

namespace {
// The library's load log stays out of the terminal.
void quiet_log(const char*, void*) {}
int store_error(int, void*) { return OPENMPT_ERROR_FUNC_RESULT_STORE; }
}  // namespace

Song::Load Song::load(std::vector<std::byte> file, int rate, std::unique_ptr<Song>& out) {
  out.reset();
  if (file.size() < kHeaderBytes || truncated_mod(file)) return Load::NotAModule;
  const OpenMpt* lib = openmpt();
  if (!lib) return Load::NotAModule;  // nothing here can read a module
  try {
    std::unique_ptr<Song> song(new Song);
    song->rate_ = std::clamp(rate, 8000, 96000);
    song->flow_ = walk_order_list(file);
    // At a song end the library returns a short read; "continue" then carries
    // on from the jump's target, which the flow rule below decides on.
    const openmpt_module_initial_ctl ctls[] = {
        {"play.at_end", "continue"}, {"dither", "0"}, {nullptr, nullptr}};
    int error = OPENMPT_ERROR_OK;
    song->module_ = lib->ext_create_from_memory(file.data(), file.size(), quiet_log, nullptr,
                                                store_error, nullptr, &error, nullptr, ctls);
    if (!song->module_)
      return error == OPENMPT_ERROR_OUT_OF_MEMORY ? Load::NoMemory : Load::NotAModule;
    song->lib_ = lib;
    openmpt_module* mod = lib->ext_get_module(song->module_);
    lib->set_repeat_count(mod, 0);
    // The Amiga's hard left-right-right-left panning, halved: in headphones
    // the bass and drums would otherwise sit in one ear only.
    lib->set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 50);
    out = std::move(song);
    return Load::Ok;
  } catch (const std::bad_alloc&) {
    return Load::NoMemory;
  }
}

Song::~Song() {
  if (module_) lib_->ext_destroy(module_);
}

std::size_t Song::render(int16_t* stereo, std::size_t frames) {
  std::size_t done = 0;
  int empty_reads = 0;
  openmpt_module* mod = lib_->ext_get_module(module_);
  while (done < frames && !ended_) {
    // A read that fails gives nothing, which ends the song below.
    const std::size_t n =
        lib_->read_interleaved_stereo(mod, rate_, frames - done, stereo + 2 * done);
    done += n;
    if (done == frames) break;
    // A short read is a song end: the order list's own end, or a jump back to
    // a row already played. Only the second goes on, from the jump's target.
    if (flow_ != Flow::LoopsForever) ended_ = true;
    if (n > 0) {
      empty_reads = 0;
    } else if (++empty_reads > 1) {
      ended_ = true;  // a loop that gives no sound at all
    }
  }
  std::memset(stereo + 2 * done, 0, (frames - done) * 2 * sizeof(int16_t));
  return done;
}

void Song::set_volumes(const std::array<int, 4>& volumes) {
  openmpt_module_ext_interface_interactive interactive{};
  if (!lib_->ext_get_interface(module_, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive,
                               sizeof interactive) ||
      !interactive.set_channel_volume)
    return;
  const int channels = lib_->get_num_channels(lib_->ext_get_module(module_));
  for (int c = 0; c < 4 && c < channels; ++c)
    interactive.set_channel_volume(module_, c, std::clamp(volumes[c], 0, 255) / 255.0);
}

void set_memory_limit(std::size_t bytes) { mod_memory_limit = bytes; }
std::size_t memory_limit() { return mod_memory_limit; }

}  // namespace minimod
