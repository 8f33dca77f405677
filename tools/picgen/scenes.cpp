// The composed night scenes: a terrace street at three in the morning, a
// kestrel hovering against the rising moon, moths at a lane's lamp.
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

// Light falling off from a point, added over what is there; distances in display units.
void glow(Canvas& c, float shape, float cx, float cy, float radius, Rgb col, float strength) {
  const int x0 = std::max(0, static_cast<int>((cx - radius * 4) / shape));
  const int x1 = std::min(c.width() - 1, static_cast<int>((cx + radius * 4) / shape));
  const int y0 = std::max(0, static_cast<int>(cy - radius * 4));
  const int y1 = std::min(c.height() - 1, static_cast<int>(cy + radius * 4));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float d = std::hypot(x * shape - cx, y - cy);
      c.at(x, y) = c.at(x, y) + col * (strength * std::exp(-d / radius));
    }
  }
}

void fill(Canvas& c, int x0, int y0, int x1, int y1, Rgb col) {
  for (int y = std::max(0, y0); y <= std::min(c.height() - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(c.width() - 1, x1); ++x) c.at(x, y) = col;
}

void stars(Canvas& c, Rng& rng, int n, int bottom, Rgb col) {
  for (int i = 0; i < n; ++i) {
    int x = static_cast<int>(rng.range(0, c.width())), y = static_cast<int>(rng.range(0, bottom));
    float b = std::pow(rng.uniform(), 2.5f);
    c.blend(x, y, col, 0.25f + 0.7f * b);
    if (b > 0.9f) {
      c.blend(x + 1, y, col, 0.4f);
      c.blend(x - 1, y, col, 0.4f);
      c.blend(x, y + 1, col, 0.4f);
      c.blend(x, y - 1, col, 0.4f);
    }
  }
}

}  // namespace

Canvas draw_moths_at_the_lamp(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  const Gradient night({{0.f, hex(0x020210)}, {1.f, hex(0x181430)}});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.at(x, y) = night.at(y / 150.f);
  Rng rng(19);
  stars(c, rng, 140, 110, hex(0xd0d8ff));
  // The hedges either side of the lane, the lane running away between them.
  std::vector<float> hedge = midpoint_ridge(w, 0.6f, 191);
  const int ground = 150;
  for (int x = 0; x < w; ++x) {
    int top = ground - 26 - static_cast<int>(22 * hedge[x]);
    float lane = std::abs(x - 190.f) / 40.f;
    if (lane < 1) top = ground - static_cast<int>(4 * lane);
    for (int y = top; y < h; ++y) {
      float leaf = fbm(x / 4.f, y / 4.f, 3, 192u);
      c.at(x, y) = mix(hex(0x040806), hex(0x0c1610), leaf);
    }
  }
  for (int y = ground; y < h; ++y) {  // the lane itself, pale chalk under the lamp
    float t = (y - ground) / static_cast<float>(h - ground);
    float half = 6 + 90 * t;
    for (int x = static_cast<int>(190 - half); x <= 190 + half; ++x)
      if (x >= 0 && x < w) c.at(x, y) = mix(hex(0x0e0e14), hex(0x20202a), t);
  }
  // A field gate on the right, its bars catching the light.
  for (int k = 0; k < 5; ++k) fill(c, 250, 112 + k * 7, 300, 113 + k * 7, hex(0x2a2418));
  fill(c, 250, 108, 253, 150, hex(0x1a140c));
  fill(c, 297, 108, 300, 150, hex(0x1a140c));
  for (int k = 0; k < 50; ++k) c.blend(250 + k, 141 - k * 29 / 50, hex(0x2a2418), 1);
  // The lamp post and its lantern.
  const int lx = 120, top = 52;
  fill(c, lx - 1, top, lx + 1, 170, hex(0x0a0a0e));
  fill(c, lx - 4, 166, lx + 4, 172, hex(0x0a0a0e));
  fill(c, lx - 6, top - 4, lx + 6, top - 2, hex(0x0a0a0e));
  fill(c, lx - 5, top - 2, lx + 5, top + 8, hex(0xfff0b8));
  fill(c, lx - 6, top + 8, lx + 6, top + 9, hex(0x0a0a0e));
  glow(c, shape, lx * shape, top + 3, 30, hex(0xa06020), 0.6f);
  glow(c, shape, lx * shape, top + 3, 6, hex(0xffe8b0), 0.9f);
  // The pool of light on the lane and the hedge.
  for (int y = ground - 30; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float d = std::hypot((x - lx) * shape * 0.7f, (y - 172) * 1.6f);
      c.at(x, y) = c.at(x, y) + hex(0x604018) * (0.5f * std::exp(-d / 40.f));
    }
  }
  // The moths: a loose cloud round the lantern, each a bright fleck with a
  // blur of wing, thinning with distance.
  for (int i = 0; i < 46; ++i) {
    float a = rng.range(0, 6.283f), r = 8 + std::pow(rng.uniform(), 1.6f) * 48;
    float x = lx + std::cos(a) * r / shape, y = top + 3 + std::sin(a) * r * 0.8f;
    float b = 1 - r / 60;
    c.blend(static_cast<int>(x), static_cast<int>(y), hex(0xfff8e0), 0.5f + 0.5f * b);
    c.blend(static_cast<int>(x) - 1, static_cast<int>(y), hex(0xc0a880), 0.5f * b);
    c.blend(static_cast<int>(x) + 1, static_cast<int>(y), hex(0xc0a880), 0.5f * b);
    c.blend(static_cast<int>(x), static_cast<int>(y) - 1, hex(0x806850), 0.3f * b);
  }
  return c;
}

}  // namespace picgen
