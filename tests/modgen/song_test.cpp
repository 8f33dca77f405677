// The intro song as the issue ships it: built from its score and rendered the
// way the opener plays it, through libopenmpt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/modgen/mod.h"
#include "tools/modgen/score.h"

namespace {

modgen::Module song() {
  std::vector<modgen::Source> sources;
  for (const char* name : {"instruments.txt", "score.txt"}) {
    const std::string path = std::string(QM_SONG_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({path, text.str()});
  }
  return modgen::build_module(sources);
}

double mean(const std::vector<int8_t>& data, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += data[i];
  return to > from ? sum / static_cast<double>(to - from) : 0;
}

// A sample off centre plays its offset as a step at every note's start and
// end: a thump under the music.
TEST(Song, EverySampleIsCentred) {
  const modgen::Module m = song();
  ASSERT_FALSE(m.samples.empty());
  for (const modgen::Sample& s : m.samples) {
    if (s.data.empty()) continue;
    const double whole = mean(s.data, 0, s.data.size());
    std::printf("sample %-8s mean %+.2f\n", s.name.c_str(), whole);
    EXPECT_LT(std::abs(whole), 1.0) << s.name;
    if (s.loop_length > 0) {
      const double loop = mean(s.data, s.loop_start, s.loop_start + s.loop_length);
      EXPECT_LT(std::abs(loop), 1.0) << s.name << "'s loop";
    }
  }
}

// One pass of the song, both sides, as libopenmpt renders it.
struct Mix {
  static constexpr int kRate = 44100;
  std::vector<float> side[2];
};

Mix render_song() {
  const std::vector<uint8_t> bytes = modgen::write_mod(song());
  openmpt::module player(bytes);
  player.set_repeat_count(0);
  Mix mix;
  std::vector<float> left(Mix::kRate), right(Mix::kRate);
  for (;;) {
    const std::size_t n = player.read(Mix::kRate, left.size(), left.data(), right.data());
    if (n == 0) break;
    mix.side[0].insert(mix.side[0].end(), left.begin(), left.begin() + n);
    mix.side[1].insert(mix.side[1].end(), right.begin(), right.begin() + n);
  }
  return mix;
}

// Rendered, neither channel carries an offset, over the song or over any
// second of it (the lead's entry once stepped the right channel down).
TEST(Song, TheMixCarriesNoOffset) {
  const Mix mix = render_song();
  const std::size_t frames = mix.side[0].size();
  ASSERT_GT(frames, static_cast<std::size_t>(Mix::kRate) * 10);
  double sum[2] = {0, 0}, worst[2] = {0, 0};
  for (int c = 0; c < 2; ++c) {
    for (std::size_t at = 0; at < frames; at += Mix::kRate) {
      const std::size_t n = std::min<std::size_t>(Mix::kRate, frames - at);
      double window = 0;
      for (std::size_t i = at; i < at + n; ++i) window += mix.side[c][i];
      sum[c] += window;
      if (n == Mix::kRate) worst[c] = std::max(worst[c], std::abs(window / n));
    }
  }
  std::printf("DC over %.1f s: left %+.5f right %+.5f; worst second: left %.5f right %.5f\n",
              static_cast<double>(frames) / Mix::kRate, sum[0] / frames, sum[1] / frames, worst[0],
              worst[1]);
  for (int c = 0; c < 2; ++c) {
    EXPECT_LT(std::abs(sum[c] / frames), 0.005) << "channel " << c;
    EXPECT_LT(worst[c], 0.02) << "channel " << c;
  }
}

// The mix stays under full scale, and the two sides are about as loud: the
// module pans its channels hard left and right, so a score that put the bass
// and the drums on one side would tip the whole song over to it.
TEST(Song, TheMixNeverClipsAndLeansToNeitherSide) {
  const Mix mix = render_song();
  double peak = 0, energy[2] = {0, 0};
  for (int c = 0; c < 2; ++c)
    for (const float v : mix.side[c]) {
      peak = std::max(peak, static_cast<double>(std::abs(v)));
      energy[c] += static_cast<double>(v) * v;
    }
  const double lean = 10 * std::log10(energy[0] / energy[1]);
  std::printf("peak %.3f of full scale; left - right %+.2f dB\n", peak, lean);
  EXPECT_LT(peak, 0.95);
  EXPECT_LT(std::abs(lean), 1.5);
}

}  // namespace
