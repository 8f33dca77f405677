#include "minimod/minimod.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "minimod/audio_libs.h"
#include "minimod/song.h"

namespace {

// The frames the audio thread asks for at a time: at the opener's 10 kHz,
// 0.8 s of song a wake-up. Background music needs no low latency (the song
// starts at once), and each wake-up renders from cold caches on a processor
// woken for it: the fewer, the cheaper the song. Stopping does not wait for
// the last request (see modstop).
constexpr Uint16 kBlockFrames = 8192;

struct Kit {
  std::mutex lock;  // the song, between the audio thread and the calls
  std::unique_ptr<minimod::Song> song;
  std::array<int, 4> volumes{255, 255, 255, 255};
  SDL_AudioDeviceID device = 0;
  bool sdl_audio = false;
  // Closes the device of a song stopped (see modstop).
  std::thread closer;
};

// Never destroyed: an audio thread still running at exit must not find the
// song freed under it.
Kit& kit() {
  static Kit* k = new Kit;
  return *k;
}

void pull(void*, Uint8* stream, int len) {
  Kit& k = kit();
  std::lock_guard<std::mutex> hold(k.lock);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const std::size_t frames = static_cast<std::size_t>(len) / (2 * sizeof(int16_t));
  if (k.song)
    k.song->render(out, frames);
  else
    std::fill(out, out + 2 * frames, int16_t{0});
}

// Audio back ends report their probing on standard error, which belongs to
// the terminal's screen; it is sent to /dev/null while they probe.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

// Threads inherit the signal mask of the thread that starts them: the audio
// threads start with every signal blocked, so the program's own handlers run
// on its main flow only.
class BlockedSignals {
 public:
  BlockedSignals() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// Opens the system's audio output at the song's rate, in the 16-bit stereo
// the decoder renders, so that SDL passes the frames on as they are; it
// converts only for a device that cannot take them (a sound server and the
// dummy driver can). Any buffer size the device would rather have is taken
// as it is, for the same reason. 0 when there is no output (or no SDL to
// reach it): the song then plays silently.
SDL_AudioDeviceID open_output(int rate) {
  QuietStderr quiet;
  BlockedSignals blocked;
  const minimod::Sdl* sdl = minimod::sdl();
  if (!sdl) return 0;
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!kit().sdl_audio) {
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    kit().sdl_audio = true;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = pull;
  SDL_AudioSpec have{};
  return sdl->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

}  // namespace

void modinit() {
  // Nothing to find: the audio output is the system's, opened by modsetup.
}

void modvolume(int16_t v1, int16_t v2, int16_t v3, int16_t v4) {
  Kit& k = kit();
  std::lock_guard<std::mutex> hold(k.lock);
  k.volumes = {v1, v2, v3, v4};
  if (k.song) k.song->set_volumes(k.volumes);
}

void modsetup(const char* filename, int16_t /*songend*/, int16_t /*effects*/, uint16_t mixrate,
              int16_t device, int16_t* status) {
  int16_t result = MOD_PLAYING;
  Kit& k = kit();
  {
    std::lock_guard<std::mutex> hold(k.lock);
    if (k.song) result = MOD_BUSY;
  }
  std::vector<std::byte> data;
  std::unique_ptr<minimod::Song> song;
  if (result == MOD_PLAYING && minimod::read_song_file(filename, data, result)) {
    switch (minimod::Song::load(std::move(data), mixrate, song)) {
      case minimod::Song::Load::Ok:
        break;
      case minimod::Song::Load::NotAModule:
        result = MOD_CANNOT_READ;
        break;
      case minimod::Song::Load::NoMemory:
        result = MOD_NO_MEMORY;
        break;
    }
  }
  if (result == MOD_PLAYING) {
    song->set_volumes(k.volumes);
    const int rate = song->rate();
    {
      std::lock_guard<std::mutex> hold(k.lock);
      k.song = std::move(song);
    }
    if (device >= 0 && device < MOD_DEVICE_NONE) {
      // The last song's device closed first: SDL is the kit's again.
      if (k.closer.joinable()) k.closer.join();
      k.device = open_output(rate);
      if (k.device) minimod::sdl()->PauseAudioDevice(k.device, 0);
    }
  }
  if (status) *status = result;
}

void modstop() {
  Kit& k = kit();
  // A device or the audio subsystem exists only when SDL was loaded.
  if (k.device) {
    // Paused, the device asks for nothing more: once this returns, its
    // thread is done with the song.
    minimod::sdl()->PauseAudioDevice(k.device, 1);
    // Closing waits for that thread to end its sleep and the device to
    // drain, a few of its requests' time: done aside, so that the program
    // goes on at once.
    BlockedSignals blocked;
    if (k.closer.joinable()) k.closer.join();
    k.closer = std::thread([device = k.device] {
      minimod::sdl()->CloseAudioDevice(device);
      minimod::sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    });
    k.device = 0;
    k.sdl_audio = false;
  } else if (k.sdl_audio) {
    minimod::sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    k.sdl_audio = false;
  }
  std::lock_guard<std::mutex> hold(k.lock);
  k.song.reset();
}

std::size_t minimod::render_playing(int16_t* stereo, std::size_t frames) {
  Kit& k = kit();
  std::lock_guard<std::mutex> hold(k.lock);
  if (!k.song) {
    std::fill(stereo, stereo + 2 * frames, int16_t{0});
    return 0;
  }
  return k.song->render(stereo, frames);
}
