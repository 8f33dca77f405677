// Instrument recipes: a few oscillator layers through an envelope and a
// filter, rendered into an 8-bit sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/modgen/mod.h"

namespace modgen {

// The rate at which a sample plays at note C-2 (period 428 on a PAL Amiga).
inline constexpr double kC2Rate = 7093789.2 / (2 * 428);
// The pitch a sample is tuned to by default, so that C-2 sounds as the C below
// middle C.
inline constexpr double kC2Pitch = 130.8128;

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise };

struct Layer {
  Wave wave = Wave::Sine;
  double freq = 0;    // Hz; 0: the instrument's pitch
  double to = 0;      // Hz the pitch glides to (0: no glide)
  double sweep = 0;   // seconds, the glide's time constant
  double detune = 0;  // cents
  double gain = 1;
  double width = 0.5;  // pulse width
  double decay = 0;    // seconds, the layer's own fall (0: none)
};

struct Recipe {
  std::string name;
  double rate = kC2Rate;  // frames a second of the sample
  double pitch = kC2Pitch;
  double length = 0.5;  // seconds
  double attack = 0.002;
  double decay = 0;  // seconds, time constant of the fall towards sustain (0: none)
  double sustain = 1;
  double lowpass = 0, lowpass_to = 0, resonance = 0;  // Hz; 0: open
  double highpass = 0;
  double drive = 0;                     // soft saturation, 0: none
  double loop_from = -1, loop_to = -1;  // seconds; below 0: one-shot
  double crossfade = 0.05;
  int volume = 64;
  int finetune = 0;
  std::vector<Layer> layers;
};

// Renders the recipe; throws std::invalid_argument for one that makes no
// sample (no layers, a loop outside it, longer than a MOD sample can be) or
// one that comes out off centre.
Sample synthesize(const Recipe& recipe);

// How far from zero a sample's mean may sit, as a whole and over its loop, on
// the 8-bit scale of -128..127. An offset plays as a step at every note's
// start and end.
inline constexpr double kMaxOffCentre = 1.0;

// The mean of `count` bytes of the sample from `from`.
double sample_mean(const Sample& s, std::size_t from, std::size_t count);

// Throws std::invalid_argument, naming the instrument, for a sample off centre.
void refuse_off_centre(const Sample& s);

}  // namespace modgen
