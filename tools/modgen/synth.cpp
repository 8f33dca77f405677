#include "tools/modgen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

namespace modgen {
namespace {

// Band-limiting correction around a waveform's jump (polyBLEP).
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Oscillator {
  const Layer& layer;
  double base;
  double phase = 0;
  uint32_t noise = 0x2545F491;

  double next(double t, double rate) {
    double f = layer.freq > 0 ? layer.freq : base;
    if (layer.to > 0 && layer.sweep > 0) f = layer.to + (f - layer.to) * std::exp(-t / layer.sweep);
    f *= std::pow(2.0, layer.detune / 1200.0);
    const double dt = std::min(f / rate, 0.5);
    double v = 0;
    switch (layer.wave) {
      case Wave::Sine:
        v = std::sin(2 * std::numbers::pi * phase);
        break;
      case Wave::Triangle:
        v = 4 * std::abs(phase - 0.5) - 1;
        break;
      case Wave::Saw:
        v = 2 * phase - 1 - blep(phase, dt);
        break;
      case Wave::Square:
      case Wave::Pulse: {
        const double w = layer.wave == Wave::Square ? 0.5 : std::clamp(layer.width, 0.05, 0.95);
        // Less than half high, a pulse sits below zero by 1 - 2w: taken out,
        // so the wave swings about the centre like the others.
        v = (phase < w ? 1 : -1) + blep(phase, dt) - blep(std::fmod(phase + 1 - w, 1.0), dt) -
            (2 * w - 1);
        break;
      }
      case Wave::Noise:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        v = static_cast<double>(noise) / 2147483648.0 - 1;
        break;
    }
    phase += dt;
    if (phase >= 1) phase -= 1;
    double amp = layer.gain;
    if (layer.decay > 0) amp *= std::exp(-t / layer.decay);
    return v * amp;
  }
};

// Two-pole state-variable filter, stable at every cutoff below Nyquist.
struct Filter {
  double ic1 = 0, ic2 = 0;
  void step(double x, double cutoff, double rate, double resonance, double& low, double& high) {
    const double g = std::tan(std::numbers::pi * std::min(cutoff, rate * 0.49) / rate);
    const double k = 2 - 2 * std::clamp(resonance, 0.0, 0.95);
    const double a1 = 1 / (1 + g * (g + k));
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + g * a1 * v3;
    const double v2 = ic2 + g * v1;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    high = x - k * v1 - v2;
  }
};

// Takes out what offset is left (a filter's start, an envelope over a
// lopsided wave, a loop that holds no whole number of cycles): the part that
// repeats is centred on its own, and what comes before it on its own, so both
// the note's start and its sustain swing about zero.
void centre_span(std::vector<double>& out, std::size_t from, std::size_t count) {
  if (count == 0) return;
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += out[i];
  const double offset = sum / static_cast<double>(count);
  for (std::size_t i = from; i < from + count; ++i) out[i] -= offset;
}

void centre(std::vector<double>& out, std::size_t loop_start, std::size_t loop_length) {
  if (loop_length == 0) {
    centre_span(out, 0, out.size());
    return;
  }
  centre_span(out, 0, loop_start);
  centre_span(out, loop_start, loop_length);
}

}  // namespace

Sample synthesize(const Recipe& r) {
  if (r.layers.empty()) throw std::invalid_argument("instrument '" + r.name + "' has no layer");
  if (r.rate < 1000 || r.length <= 0)
    throw std::invalid_argument("instrument '" + r.name + "': rate or length out of range");
  auto frames = static_cast<std::size_t>(r.length * r.rate);
  frames += frames % 2;
  if (frames > 65535u * 2)
    throw std::invalid_argument("instrument '" + r.name + "' is longer than a sample can be");

  std::vector<Oscillator> oscillators;
  for (const Layer& l : r.layers) oscillators.push_back({l, r.pitch});
  Filter lowpass, highpass;
  std::vector<double> out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / r.rate;
    double v = 0;
    for (Oscillator& o : oscillators) v += o.next(t, r.rate);
    double env = r.attack > 0 ? std::min(1.0, t / r.attack) : 1;
    if (r.decay > 0) env *= r.sustain + (1 - r.sustain) * std::exp(-t / r.decay);
    v *= env;
    if (r.lowpass > 0) {
      const double to = r.lowpass_to > 0 ? r.lowpass_to : r.lowpass;
      const double cutoff = r.lowpass * std::pow(to / r.lowpass, t / r.length);
      double low, high;
      lowpass.step(v, cutoff, r.rate, r.resonance, low, high);
      v = low;
    }
    if (r.highpass > 0) {
      double low, high;
      highpass.step(v, r.highpass, r.rate, 0, low, high);
      v = high;
    }
    if (r.drive > 0) v = std::tanh(v * (1 + r.drive)) / std::tanh(1 + r.drive);
    out[i] = v;
  }

  Sample s;
  s.name = r.name;
  s.volume = r.volume;
  s.finetune = r.finetune;
  if (r.loop_from >= 0) {
    auto from = static_cast<std::size_t>(r.loop_from * r.rate) & ~std::size_t{1};
    auto to = static_cast<std::size_t>(r.loop_to * r.rate) & ~std::size_t{1};
    if (to > frames || from + 2 > to)
      throw std::invalid_argument("instrument '" + r.name + "': loop outside the sample");
    // The loop's end blends into what comes before its start, so the jump back
    // meets the waveform where it left it.
    const std::size_t fade =
        std::min({from, (to - from) / 2, static_cast<std::size_t>(r.crossfade * r.rate)});
    for (std::size_t i = 0; i < fade; ++i) {
      const double w = static_cast<double>(i) / fade;
      out[to - fade + i] = (1 - w) * out[to - fade + i] + w * out[from - fade + i];
    }
    out.resize(to);
    s.loop_start = from;
    s.loop_length = to - from;
  } else {
    // A one-shot ends without a click.
    const std::size_t tail = std::min<std::size_t>(out.size(), r.rate * 0.005);
    for (std::size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / tail;
  }
  centre(out, s.loop_start, s.loop_length);
  double peak = 1e-9;
  for (double v : out) peak = std::max(peak, std::abs(v));
  s.data.resize(out.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    s.data[i] = static_cast<int8_t>(std::lround(out[i] / peak * 124));
  // After a one-shot the player repeats its first word: it must be silence.
  if (s.loop_length == 0) s.data[0] = s.data[1] = 0;
  refuse_off_centre(s);
  return s;
}

double sample_mean(const Sample& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += s.data[i];
  return count ? sum / static_cast<double>(count) : 0;
}

void refuse_off_centre(const Sample& s) {
  const double whole = sample_mean(s, 0, s.data.size());
  const double loop = sample_mean(s, s.loop_start, s.loop_length);
  for (const double m : {whole, loop}) {
    if (std::abs(m) > kMaxOffCentre) {
      char text[32];
      std::snprintf(text, sizeof text, "%+.1f", m);
      throw std::invalid_argument("instrument '" + s.name + "' is off centre: its " +
                                  (m == whole ? "mean" : "loop's mean") + " is " + text +
                                  " of 128");
    }
  }
}

}  // namespace modgen
