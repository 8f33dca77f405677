// songstats: what a module sounds like, in figures. One pass of the order
// list is rendered through libopenmpt with the panning both editions use,
// and the module's notes are read back from its patterns.
//   songstats [--rate HZ] [--separation PERCENT] [--kit NAME,NAME...] <song.mod>
//
// The sound: length, peak, offset of each side, the balance of the sides,
// the share of the energy below 60 and below 250 Hz and over 4 kHz, and the
// spectral centroid (Hann windows of 8192 frames, half overlapped, both
// sides); then the same for each channel played alone.
// The notes: for each instrument, how many it plays, on how many pitches and
// in how many distinct bars; the drum kit (the instruments named with --kit,
// else those that keep to one pitch) has its distinct bars and patterns
// counted together.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWindow = 8192;
constexpr int kBarRows = 16;

double db(double power_ratio) { return 10 * std::log10(std::max(power_ratio, 1e-30)); }

struct Sound {
  std::vector<float> left, right;
  std::vector<double> energy_by_order, frames_by_order;
};

Sound render(openmpt::module& mod, int rate) {
  Sound s;
  std::vector<float> l(256), r(256);
  for (;;) {
    const auto order = static_cast<std::size_t>(std::max(0, mod.get_current_order()));
    const std::size_t n = mod.read(rate, l.size(), l.data(), r.data());
    if (n == 0) break;
    s.left.insert(s.left.end(), l.begin(), l.begin() + n);
    s.right.insert(s.right.end(), r.begin(), r.begin() + n);
    if (order >= s.energy_by_order.size()) {
      s.energy_by_order.resize(order + 1);
      s.frames_by_order.resize(order + 1);
    }
    for (std::size_t i = 0; i < n; ++i)
      s.energy_by_order[order] += (static_cast<double>(l[i]) * l[i] + r[i] * r[i]) / 2;
    s.frames_by_order[order] += n;
  }
  return s;
}

// The power spectrum of both sides, summed over every window.
std::vector<double> spectrum(const Sound& s) {
  std::vector<double> power(kWindow / 2 + 1, 0.0);
  double* in = fftw_alloc_real(kWindow);
  fftw_complex* out = fftw_alloc_complex(kWindow / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(kWindow, in, out, FFTW_ESTIMATE);
  std::vector<double> hann(kWindow);
  for (int i = 0; i < kWindow; ++i) hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * i / kWindow);
  for (const std::vector<float>* side : {&s.left, &s.right}) {
    for (std::size_t at = 0; at + kWindow <= side->size(); at += kWindow / 2) {
      for (int i = 0; i < kWindow; ++i) in[i] = (*side)[at + i] * hann[i];
      fftw_execute(plan);
      for (int k = 0; k <= kWindow / 2; ++k)
        power[k] += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    }
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
  return power;
}

// The spectrum's shares: what lies under 60 and under 250 Hz, above 4 kHz,
// and its centroid.
struct Bands {
  double under60 = 0, under250 = 0, over4k = 0, centroid = 0;
};

Bands bands_of(const Sound& s, int rate) {
  const std::vector<double> power = spectrum(s);
  const double hz = static_cast<double>(rate) / kWindow;
  double total = 0, moment = 0;
  Bands b;
  for (std::size_t k = 1; k < power.size(); ++k) {
    const double f = k * hz;
    total += power[k];
    moment += f * power[k];
    if (f >= 20 && f < 60) b.under60 += power[k];
    if (f < 250) b.under250 += power[k];
    if (f >= 4000) b.over4k += power[k];
  }
  if (total > 0) {
    b.under60 *= 100 / total;
    b.under250 *= 100 / total;
    b.over4k *= 100 / total;
    b.centroid = moment / total;
  }
  return b;
}

// Mean power of each side.
std::pair<double, double> loudness_of(const Sound& s) {
  double energy[2] = {0, 0};
  for (std::size_t i = 0; i < s.left.size(); ++i) {
    energy[0] += static_cast<double>(s.left[i]) * s.left[i];
    energy[1] += static_cast<double>(s.right[i]) * s.right[i];
  }
  const double n = std::max<double>(1, s.left.size());
  return {energy[0] / n, energy[1] / n};
}

void print_sound(const Sound& s, int rate) {
  const std::size_t n = s.left.size();
  double peak = 0, sum[2] = {0, 0};
  std::size_t clipped = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float v[2] = {s.left[i], s.right[i]};
    for (int c = 0; c < 2; ++c) {
      peak = std::max(peak, static_cast<double>(std::abs(v[c])));
      clipped += std::abs(v[c]) >= 1.0f;
      sum[c] += v[c];
    }
  }
  const auto [left, right] = loudness_of(s);
  std::printf("length %.1f s at %d Hz\n", static_cast<double>(n) / rate, rate);
  std::printf("peak %.2f dBFS, %zu samples at or past full scale\n", db(peak * peak), clipped);
  std::printf("offset: left %.1f dBFS, right %.1f dBFS\n", db(std::pow(sum[0] / n, 2)),
              db(std::pow(sum[1] / n, 2)));
  std::printf("loudness: left %.2f dBFS, right %.2f dBFS, left - right %+.2f dB\n", db(left),
              db(right), db(left / right));
  std::printf("loudness by place in the order list (dBFS):");
  for (std::size_t o = 0; o < s.energy_by_order.size(); ++o)
    std::printf(" %.1f", db(s.energy_by_order[o] / std::max(1.0, s.frames_by_order[o])));
  std::printf("\n");
  const Bands b = bands_of(s, rate);
  std::printf(
      "energy: %.1f%% under 250 Hz, %.1f%% at 20-60 Hz, %.1f%% over 4 kHz; centroid %.0f Hz\n",
      b.under250, b.under60, b.over4k, b.centroid);
}

// Each channel alone: how loud, on which side, how low.
void print_lanes(const std::vector<char>& raw, int rate, int separation) {
  std::ostringstream quiet;
  openmpt::module_ext probe(raw, quiet);
  const int channels = probe.get_num_channels();
  for (int solo = 0; solo < channels; ++solo) {
    openmpt::module_ext mod(raw, quiet);
    mod.set_repeat_count(0);
    mod.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, separation);
    auto* interactive =
        static_cast<openmpt::ext::interactive*>(mod.get_interface(openmpt::ext::interactive_id));
    for (int c = 0; c < channels; ++c) interactive->set_channel_mute_status(c, c != solo);
    const Sound s = render(mod, rate);
    const auto [left, right] = loudness_of(s);
    if (left + right == 0) {
      std::printf("lane %d alone: silent\n", solo + 1);
      continue;
    }
    const Bands b = bands_of(s, rate);
    std::printf(
        "lane %d alone: %.2f dBFS, left - right %+.2f dB, %.1f%% under 250 Hz, %.1f%% "
        "over 4 kHz, centroid %.0f Hz\n",
        solo + 1, db((left + right) / 2), db(left / right), b.under250, b.over4k, b.centroid);
  }
}

// One note as the patterns hold it: row in the bar, pitch, effect.
using Event = std::tuple<int, int, int, int>;

void print_notes(openmpt::module& mod, const std::set<std::string>& kit_names) {
  const int channels = mod.get_num_channels();
  const std::vector<std::string> names = mod.get_sample_names();
  struct Part {
    int notes = 0;
    std::set<int> pitches;
    std::set<std::vector<Event>> bars;
    std::set<int> patterns;
  };
  std::map<int, Part> parts;  // by sample number
  // Each played bar and pattern as the events of every channel, by sample.
  std::vector<std::map<int, std::vector<Event>>> played_patterns;
  std::vector<std::map<int, std::vector<Event>>> played_bars;
  const int orders = mod.get_num_orders();
  for (int o = 0; o < orders; ++o) {
    const int p = mod.get_order_pattern(o);
    if (p < 0 || p >= mod.get_num_patterns()) continue;
    const int rows = mod.get_pattern_num_rows(p);
    std::map<int, std::vector<Event>> whole;
    for (int bar = 0; bar * kBarRows < rows; ++bar) {
      std::map<int, std::vector<Event>> this_bar;
      for (int r = bar * kBarRows; r < std::min(rows, (bar + 1) * kBarRows); ++r) {
        for (int c = 0; c < channels; ++c) {
          const int note =
              mod.get_pattern_row_channel_command(p, r, c, openmpt::module::command_note);
          const int sample =
              mod.get_pattern_row_channel_command(p, r, c, openmpt::module::command_instrument);
          if (note < 1 || note > 120 || sample < 1) continue;
          const int effect =
              mod.get_pattern_row_channel_command(p, r, c, openmpt::module::command_effect);
          const int param =
              mod.get_pattern_row_channel_command(p, r, c, openmpt::module::command_parameter);
          const Event e{r % kBarRows, note, effect, effect ? param : 0};
          this_bar[sample].push_back(e);
          whole[sample].push_back({r, note, effect, effect ? param : 0});
          Part& part = parts[sample];
          ++part.notes;
          part.pitches.insert(note);
          part.patterns.insert(o);
        }
      }
      played_bars.push_back(this_bar);
    }
    played_patterns.push_back(whole);
  }
  std::set<int> kit;
  std::printf("%-10s %6s %8s %8s %6s %14s\n", "instrument", "notes", "pitches", "bars", "of",
              "notes/pattern");
  for (auto& [sample, part] : parts) {
    std::set<std::vector<Event>> bars;
    int with_notes = 0;
    for (auto& b : played_bars)
      if (auto it = b.find(sample); it != b.end()) {
        bars.insert(it->second);
        ++with_notes;
      }
    const std::string name = sample - 1 < static_cast<int>(names.size()) ? names[sample - 1] : "?";
    if (kit_names.empty() ? part.pitches.size() == 1 : kit_names.count(name) > 0)
      kit.insert(sample);
    std::printf("%-10s %6d %8zu %8zu %6d %14.1f\n", name.c_str(), part.notes, part.pitches.size(),
                bars.size(), with_notes, static_cast<double>(part.notes) / part.patterns.size());
  }
  // The kit, all its instruments together.
  auto kit_only = [&](const std::map<int, std::vector<Event>>& m) {
    std::map<int, std::vector<Event>> k;
    for (auto& [sample, events] : m)
      if (kit.count(sample)) k[sample] = events;
    return k;
  };
  std::set<std::map<int, std::vector<Event>>> kit_bars, kit_patterns;
  for (auto& b : played_bars) kit_bars.insert(kit_only(b));
  for (auto& p : played_patterns) kit_patterns.insert(kit_only(p));
  std::printf(
      "drum kit (%zu instruments): %zu distinct bars of %zu, %zu distinct "
      "patterns of %zu\n",
      kit.size(), kit_bars.size(), played_bars.size(), kit_patterns.size(), played_patterns.size());
}

}  // namespace

int main(int argc, char** argv) {
  int rate = 48000, separation = 50;
  const char* path = nullptr;
  std::set<std::string> kit;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rate") && i + 1 < argc) {
      rate = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--separation") && i + 1 < argc) {
      separation = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--kit") && i + 1 < argc) {
      std::istringstream names(argv[++i]);
      for (std::string name; std::getline(names, name, ',');) kit.insert(name);
    } else {
      path = argv[i];
    }
  }
  if (!path || rate < 8000 || rate > 192000 || separation < 0 || separation > 200) {
    std::fprintf(
        stderr,
        "usage: songstats [--rate HZ] [--separation PERCENT] [--kit NAME,...] <song.mod>\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
  if (raw.empty()) {
    std::fprintf(stderr, "songstats: cannot read %s\n", path);
    return 1;
  }
  try {
    std::ostringstream quiet;
    openmpt::module mod(raw, quiet);
    mod.set_repeat_count(0);
    mod.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, separation);
    std::printf("%s: stereo separation %d%%, amiga resampler %s\n", path, separation,
                mod.ctl_get_boolean("render.resampler.emulate_amiga") ? "on" : "off");
    print_sound(render(mod, rate), rate);
    print_lanes(raw, rate, separation);
    print_notes(mod, kit);
  } catch (const openmpt::exception& e) {
    std::fprintf(stderr, "songstats: %s: %s\n", path, e.what());
    return 1;
  }
  return 0;
}
