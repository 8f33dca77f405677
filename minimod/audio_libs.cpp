#include "minimod/audio_libs.h"

#include <dlfcn.h>

#include <cstring>

namespace minimod {
namespace {

// Resolves every name of a table from one library; false when the library
// or any of them is missing (the table is then unusable as a whole).
template <typename Table, size_t N>
bool load(const char* soname, Table& table, const char* const (&names)[N]) {
  static_assert(sizeof(Table) == N * sizeof(void*), "one name per entry");
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  for (size_t i = 0; i < N; ++i) {
    void* symbol = dlsym(lib, names[i]);
    if (!symbol) {
      dlclose(lib);
      return false;
    }
    // Into the table's bytes: its entries are pointers of other types, which
    // a store through a void* would not be seen to change.
    std::memcpy(reinterpret_cast<char*>(&table) + i * sizeof symbol, &symbol, sizeof symbol);
  }
  // Kept loaded for the program's life: its audio thread may outlive any use.
  return true;
}

}  // namespace

// A function's static is set up once, by the first caller, while any other
// waits: each library is loaded once, whichever thread asks first.
const OpenMpt* openmpt() {
  static const char* const names[] = {
      "openmpt_module_ext_create_from_memory",  "openmpt_module_ext_destroy",
      "openmpt_module_ext_get_module",          "openmpt_module_ext_get_interface",
      "openmpt_module_set_repeat_count",        "openmpt_module_set_render_param",
      "openmpt_module_read_interleaved_stereo", "openmpt_module_get_num_channels"};
  static OpenMpt table;
  static const bool loaded = load("libopenmpt.so.0", table, names);
  return loaded ? &table : nullptr;
}

const Sdl* sdl() {
  static const char* const names[] = {"SDL_SetHint",          "SDL_InitSubSystem",
                                      "SDL_QuitSubSystem",    "SDL_OpenAudioDevice",
                                      "SDL_PauseAudioDevice", "SDL_CloseAudioDevice"};
  static Sdl table;
  static const bool loaded = load("libSDL2-2.0.so.0", table, names);
  return loaded ? &table : nullptr;
}

}  // namespace minimod
