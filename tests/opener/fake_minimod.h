// A stand-in for the music kit: the opener's tests link it instead of the
// real one, to see which calls are made, in what order, with what arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake_kit {
// "modinit", "modvolume 255 255 255 255", "modsetup QMR23.DAT 25 0 10000 7",
// "modstop", and whatever a test adds itself (its delays, its children).
extern std::vector<std::string> calls;
// The status word modsetup writes.
extern int16_t status;
void reset();
}  // namespace fake_kit
