// The audio libraries, loaded when the first song starts rather than when
// the program does: a program that never plays a song (or plays it only
// after a question) starts without loading SDL, libopenmpt and the
// libraries they pull in. Each entry is null when its library cannot be
// loaded: without libopenmpt no song loads, without SDL a song plays
// silently, as on a machine without an audio output.
#pragma once

#include <SDL2/SDL.h>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

namespace minimod {

struct OpenMpt {
  decltype(&openmpt_module_ext_create_from_memory) ext_create_from_memory;
  decltype(&openmpt_module_ext_destroy) ext_destroy;
  decltype(&openmpt_module_ext_get_module) ext_get_module;
  decltype(&openmpt_module_ext_get_interface) ext_get_interface;
  decltype(&openmpt_module_set_repeat_count) set_repeat_count;
  decltype(&openmpt_module_set_render_param) set_render_param;
  decltype(&openmpt_module_read_interleaved_stereo) read_interleaved_stereo;
  decltype(&openmpt_module_get_num_channels) get_num_channels;
};

struct Sdl {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
};

// Loaded on the first call, from then on the same; null when not there.
const OpenMpt* openmpt();
const Sdl* sdl();

}  // namespace minimod
