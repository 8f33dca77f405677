// The mathematical picture: a garden of Julia sets.
#include <complex>

#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

// Escape time with the fractional part that keeps the bands smooth; -1 inside the set.
float smooth_escape(double zr, double zi, double cr, double ci, int limit) {
  for (int n = 0; n < limit; ++n) {
    double rr = zr * zr, ii = zi * zi;
    if (rr + ii > 256.0) {
      double nu = std::log2(std::log(rr + ii) / 2.0 / std::log(2.0));
      return static_cast<float>(n + 1 - nu);
    }
    zi = 2 * zr * zi + ci;
    zr = rr - ii + cr;
  }
  return -1;
}

}  // namespace

Canvas draw_julia_garden(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  // Dusk over a garden bed: deep teal above, dark moss below.
  const Gradient sky({{0.f, hex(0x06121e)}, {0.55f, hex(0x14384a)}, {1.f, hex(0x234a3a)}});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float t = y / static_cast<float>(h);
      Rgb col = sky.at(t);
      col = col + hex(0x302040) * (0.35f * fbm(x * shape / 40.f, y / 25.f, 4, 7u));
      c.at(x, y) = col;
    }
  }
  struct Flower {
    float x, y, r;  // centre and radius, in display units (y pixels)
    double cr, ci;  // the Julia constant
    Rgb petal, heart;
  };
  const Flower flowers[] = {
      {62, 70, 34, -0.123, 0.745, hex(0xe0509a), hex(0xffe070)},
      {140, 46, 30, -0.8, 0.156, hex(0x9060f0), hex(0xfff0b0)},
      {208, 86, 36, 0.285, 0.01, hex(0xf07040), hex(0xfff090)},
      {118, 118, 24, -0.391, -0.587, hex(0x50b0f0), hex(0xf0fff0)},
      {176, 140, 20, -0.7269, 0.1889, hex(0xf0a0d0), hex(0xffffff)},
      {30, 140, 18, 0.355, 0.355, hex(0xd0e050), hex(0xffffff)},
  };
  Rng rng(16);
  const float right = w * shape;
  // Stems first, as slow curves down to the ground, with a leaf or two.
  for (const Flower& f : flowers) {
    float sway = rng.range(-18, 18);
    for (float t = 0; t <= 1; t += 0.002f) {
      float sy = f.y + f.r * 0.6f + t * (h - f.y);
      float sx = f.x + sway * std::sin(t * 3.1f) * t;
      for (int d = -1; d <= 1; ++d) {
        c.blend(static_cast<int>(sx / shape) + d, static_cast<int>(sy), hex(0x2f7a3a),
                d == 0 ? 1.f : 0.5f);
      }
    }
    // A leaf on each side, as filled blades curving up from the stem.
    for (int side = -1; side <= 1; side += 2) {
      float t0 = rng.range(0.35f, 0.6f);
      float bx = f.x + sway * std::sin(t0 * 3.1f) * t0, by = f.y + f.r * 0.6f + t0 * (h - f.y);
      float len = rng.range(16, 26);
      for (float u = 0; u <= 1; u += 0.01f) {
        float half = std::sin(u * 3.1416f) * len * 0.18f;
        float lx = bx + side * u * len, ly = by - u * u * len * 0.6f;
        for (float v = -half; v <= half; v += 0.4f) {
          Rgb col = mix(hex(0x5cb04c), hex(0x2a6a2e), clamp01(v / (half + 0.01f) * 0.5f + 0.5f));
          if (std::fabs(v) < 0.4f) col = hex(0x8ad070);  // the midrib
          c.blend(static_cast<int>(lx / shape), static_cast<int>(ly + v), col, 1);
        }
      }
    }
  }
  // Grass along the bottom.
  for (int i = 0; i < 700; ++i) {
    float gx = rng.range(0, right), len = rng.range(6, 26), lean = rng.range(-0.4f, 0.4f);
    Rgb col = mix(hex(0x1d5a2c), hex(0x6fbf50), rng.uniform());
    for (float k = 0; k < len; k += 0.5f) {
      c.blend(static_cast<int>((gx + lean * k * k / len) / shape), h - 1 - static_cast<int>(k), col,
              0.9f - 0.5f * k / len);
    }
  }
  // The blossoms: each pixel is a point of its flower's Julia set; the slow-escaping rim makes
  // the petals and the set itself the heart.
  for (const Flower& f : flowers) {
    // A soft glow behind each blossom, as if it gave light of its own at dusk.
    for (int y = static_cast<int>(f.y - 2 * f.r); y <= f.y + 2 * f.r; ++y) {
      for (int x = static_cast<int>((f.x - 2 * f.r) / shape); x <= (f.x + 2 * f.r) / shape; ++x) {
        float d = std::hypot(x * shape - f.x, y - f.y);
        c.blend(x, y, f.petal, 0.22f * std::exp(-d / (f.r * 0.45f)));
      }
    }
    int x0 = static_cast<int>((f.x - f.r) / shape) - 1,
        x1 = static_cast<int>((f.x + f.r) / shape) + 1;
    for (int y = static_cast<int>(f.y - f.r); y <= f.y + f.r; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (!c.inside(x, y)) continue;
        float acc = 0;
        Rgb col;
        for (int s = 0; s < 4; ++s) {
          float dx = (x + 0.25f + 0.5f * (s & 1)) * shape - f.x;
          float dy = y + 0.25f + 0.5f * (s >> 1) - f.y;
          double zr = dx / f.r * 1.6, zi = dy / f.r * 1.6;
          float v = smooth_escape(zr, zi, f.cr, f.ci, 300);
          float a;
          Rgb k;
          if (v < 0) {
            a = 1;
            k = f.heart * (0.85f + 0.15f * static_cast<float>(std::cos(zr * 9) * std::sin(zi * 9)));
          } else {
            a = smooth(2.f, 9.f, v);
            float band = 0.5f + 0.5f * std::sin(v * 0.9f);
            k = mix(f.petal * 0.55f, mix(f.petal, hex(0xffffff), 0.35f), band);
          }
          col = col + k * a;
          acc += a;
        }
        if (acc > 0) c.blend(x, y, col * (1.f / acc), acc / 4.f);
      }
    }
  }
  // Fireflies.
  for (int i = 0; i < 40; ++i) {
    float fx = rng.range(0, w), fy = rng.range(10, h * 0.8f);
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        float d = std::hypot(dx * shape, static_cast<float>(dy));
        c.blend(static_cast<int>(fx) + dx, static_cast<int>(fy) + dy, hex(0xe8ff90),
                std::max(0.f, 0.9f - d * 0.45f));
      }
    }
  }
  return c;
}

}  // namespace picgen
