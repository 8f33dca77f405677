#include "minimod/song.h"

#include <algorithm>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <map>
#include <new>
#include <sstream>
#include <string>

namespace minimod {

Song::Load Song::load(std::vector<std::byte> file, int rate, std::unique_ptr<Song>& out) {
  out.reset();
  if (file.size() < kHeaderBytes || truncated_mod(file)) return Load::NotAModule;
  try {
    std::unique_ptr<Song> song(new Song);
    song->rate_ = std::clamp(rate, 8000, 96000);
    song->flow_ = walk_order_list(file);
    std::ostringstream quiet;  // the library's load log stays out of the terminal
    // At a song end the library returns a short read; "continue" then carries
    // on from the jump's target, which the flow rule below decides on.
    song->module_ = std::make_unique<openmpt::module_ext>(
        file.data(), file.size(), quiet,
        std::map<std::string, std::string>{{"play.at_end", "continue"}, {"dither", "0"}});
    song->module_->set_repeat_count(0);
    // The Amiga's hard left-right-right-left panning, halved: in headphones
    // the bass and drums would otherwise sit in one ear only.
    song->module_->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 50);
    out = std::move(song);
    return Load::Ok;
  } catch (const std::bad_alloc&) {
    return Load::NoMemory;
  } catch (...) {
    return Load::NotAModule;
  }
}

Song::~Song() = default;

std::size_t Song::render(int16_t* stereo, std::size_t frames) {
  std::size_t done = 0;
  int empty_reads = 0;
  while (done < frames && !ended_) {
    std::size_t n = 0;
    try {
      n = module_->read_interleaved_stereo(rate_, frames - done, stereo + 2 * done);
    } catch (...) {
      ended_ = true;
      break;
    }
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
  auto* interactive =
      static_cast<openmpt::ext::interactive*>(module_->get_interface(openmpt::ext::interactive_id));
  if (!interactive) return;
  const int channels = module_->get_num_channels();
  for (int c = 0; c < 4 && c < channels; ++c)
    interactive->set_channel_volume(c, std::clamp(volumes[c], 0, 255) / 255.0);
}

}  // namespace minimod
