// A four-channel, 31-instrument "M.K." module in memory, and its file bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modgen {

inline constexpr int kChannels = 4;
inline constexpr int kRows = 64;
inline constexpr int kSamples = 31;
// Notes are numbered from 0 (C-1) to 35 (B-3): the three octaves a
// four-channel tracker plays.
inline constexpr int kNotes = 36;

struct Sample {
  std::string name;
  std::vector<int8_t> data;  // an even number of bytes
  int finetune = 0;          // -8..7, eighths of a semitone
  int volume = 64;           // 0..64
  // Loop in bytes, both even; loop_length 0 plays the sample once.
  std::size_t loop_start = 0;
  std::size_t loop_length = 0;
};

struct Cell {
  int note = -1;   // -1: no note
  int sample = 0;  // 0: none, else 1..31
  int effect = 0;  // 0x0..0xF
  int param = 0;   // 0x00..0xFF
  bool has_effect() const { return effect != 0 || param != 0; }
};

using Pattern = std::array<std::array<Cell, kChannels>, kRows>;

struct Module {
  std::string title;
  std::array<Sample, kSamples> samples;
  std::vector<Pattern> patterns;
  std::vector<int> orders;  // pattern numbers, 1..128 entries
};

// The Amiga period of a note at finetune 0.
int period_of(int note);
// "C-1", "c#2", "A-3": the note number, or -1.
int parse_note(const std::string& name);

// The file bytes; throws std::invalid_argument for a module that cannot be
// written (no orders, a pattern number out of range, a sample too long...).
std::vector<uint8_t> write_mod(const Module& module);

}  // namespace modgen
