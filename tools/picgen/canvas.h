// Drawing in true colour before the picture is brought down to 256 VGA colours.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace picgen {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
inline Rgb hex(uint32_t v) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float smooth(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// A colour ramp through evenly spaced stops, or stops at given places.
class Gradient {
 public:
  Gradient(std::initializer_list<std::pair<float, Rgb>> stops) : stops_(stops) {}
  Rgb at(float t) const {
    if (t <= stops_.front().first) return stops_.front().second;
    for (size_t i = 1; i < stops_.size(); ++i) {
      if (t <= stops_[i].first) {
        float span = stops_[i].first - stops_[i - 1].first;
        float u = span > 0 ? (t - stops_[i - 1].first) / span : 0;
        return mix(stops_[i - 1].second, stops_[i].second, u);
      }
    }
    return stops_.back().second;
  }

 private:
  std::vector<std::pair<float, Rgb>> stops_;
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
  int width() const { return w_; }
  int height() const { return h_; }
  Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Rgb& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  // Blends `c` over the pixel by `alpha`; outside the canvas nothing happens.
  void blend(int x, int y, Rgb c, float alpha) {
    if (inside(x, y)) at(x, y) = mix(at(x, y), c, clamp01(alpha));
  }
  // Nearest pixel, clamped to the edges.
  const Rgb& sample(float x, float y) const {
    int ix = std::clamp(static_cast<int>(std::lround(x)), 0, w_ - 1);
    int iy = std::clamp(static_cast<int>(std::lround(y)), 0, h_ - 1);
    return at(ix, iy);
  }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// Every picture is drawn from fixed seeds, so the build makes the same bytes each time.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t s_;
};

inline float hash2(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000);
}

// Value noise in [0, 1), smooth between integer lattice points.
inline float noise(float x, float y, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x));
  int iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  float a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
  float c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
  return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// Fractal sum of noise, normalised to [0, 1).
inline float fbm(float x, float y, int octaves, uint32_t seed, float gain = 0.5f) {
  float sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += noise(x, y, seed + i * 101u) * amp;
    norm += amp;
    amp *= gain;
    x *= 2.03f;
    y *= 2.03f;
  }
  return sum / norm;
}

// The 4x4 ordered-dither threshold at a pixel, in [0, 1).
inline float bayer4(int x, int y) {
  static constexpr int kM[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kM[y & 3][x & 3] + 0.5f) / 16.f;
}

// A skyline made by midpoint displacement: `n` heights in [0, 1], rough by `roughness`.
std::vector<float> midpoint_ridge(int n, float roughness, uint64_t seed);

}  // namespace picgen
