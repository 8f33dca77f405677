// Small modules for the kit's tests, written with modgen's MOD writer: one
// square-wave instrument that sounds until it is cut, and patterns of one
// note each, so every row of the order list can be heard.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/modgen/mod.h"

namespace fixture {

struct Jump {
  int order, row, effect, param;  // effect 0xB (position jump) or 0xD (break)
};

// `orders` patterns long, each pattern a note on its first row; the jumps
// are added to their rows. Every order plays its own pattern.
inline modgen::Module module(int orders, const std::vector<Jump>& jumps = {}) {
  modgen::Module m;
  m.title = "fixture";
  modgen::Sample& s = m.samples[0];
  s.name = "square";
  for (int i = 0; i < 64; ++i) s.data.push_back(static_cast<int8_t>(i < 32 ? 90 : -90));
  s.loop_start = 0;
  s.loop_length = 64;
  for (int o = 0; o < orders; ++o) {
    modgen::Pattern p{};
    p[0][0] = {12 + o % 12, 1, 0, 0};
    m.patterns.push_back(p);
    m.orders.push_back(o);
  }
  for (const Jump& j : jumps) m.patterns[j.order][j.row][1] = {-1, 0, j.effect, j.param};
  return m;
}

inline std::vector<std::byte> bytes(const modgen::Module& m) {
  const auto raw = modgen::write_mod(m);
  std::vector<std::byte> out(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) out[i] = std::byte{raw[i]};
  return out;
}

// At speed 6 and 125 beats a minute a row lasts 0.12 s.
inline constexpr double kRowSeconds = 0.12;

}  // namespace fixture
