// MiniMod: a MOD player kit. One song at a time plays in the background on
// the kit's own audio thread, from modsetup until modstop, whatever the
// program does meanwhile (waiting for keys, running a child program).
#pragma once

#include <cstdint>

// Status words modsetup writes.
inline constexpr int16_t MOD_PLAYING = 0;
inline constexpr int16_t MOD_CANNOT_READ = 1;  // cannot open, read or load it as a module
inline constexpr int16_t MOD_BUSY = 2;         // an earlier song still plays; it goes on
inline constexpr int16_t MOD_NO_MEMORY = 4;

// Output devices: 0 is the PC speaker, 7 the Sound Blaster, 15 no sound.
// Every device but 15 is the system's audio output; where there is none the
// kit plays silently and still reports MOD_PLAYING.
inline constexpr int16_t MOD_DEVICE_NONE = 15;

// The ordinary song-end mode: the order list plays once, the module's own
// jumps are obeyed both ways, and nothing restarts at its end.
inline constexpr int16_t MOD_SONGEND_ONCE = 25;

void modinit();
// Volumes of the four channels, 0 to 255. Applies to the song playing and to
// later ones.
void modvolume(int16_t v1, int16_t v2, int16_t v3, int16_t v4);
// Reads the whole file, loads it and starts it before returning; `status`
// gets one of the status words.
void modsetup(const char* filename, int16_t songend, int16_t effects, uint16_t mixrate,
              int16_t device, int16_t* status);
// Stops the song and frees it; does nothing when nothing plays.
void modstop();
