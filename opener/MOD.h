// The opener's control of the intro song through the MiniMod kit.
#pragma once

#include <cstdint>

extern const char* OpenSong;
// The kit's status word from the last modsetup.
extern int16_t retval;

// Starts the song in the background when SoundBlaster is 1; the kit's status
// as a result code: 0 playing (or no music wanted), -1 the file, -2 a song
// already playing, -3 memory, any other status as it is.
int16_t PlayMOD(const char* filename);
