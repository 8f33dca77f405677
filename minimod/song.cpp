#include "minimod/song.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "minimod/audio_libs.h"

namespace minimod {

namespace {
// The library's load log stays out of the terminal.
void quiet_log(const char*, void*) {}
int store_error(int, void*) { return OPENMPT_ERROR_FUNC_RESULT_STORE; }
}  // namespace

Song::Load Song::load(std::vector<std::byte> file, int rate, std::unique_ptr<Song>& out) {
  out.reset();
  if (not_a_module(file)) return Load::NotAModule;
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

}  // namespace minimod
