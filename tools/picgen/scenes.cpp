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

Canvas draw_terrace_at_three(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  const int kerb = 352;  // where the houses meet the pavement
  // Low cloud lit orange from the town beneath, clear and dark above it.
  const Gradient sky({{0.f, hex(0x03040c)}, {0.45f, hex(0x0c0e22)}, {1.f, hex(0x3a2630)}});
  for (int y = 0; y < kerb; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgb col = sky.at(y / static_cast<float>(kerb));
      float cloud = smooth(0.5f, 0.72f, fbm(x / 140.f, y / 26.f, 5, 301u)) * smooth(40, 160, y);
      col = mix(col, mix(hex(0x1c1826), hex(0x7a4a38), smooth(120, 300, y)), cloud * 0.8f);
      c.at(x, y) = col;
    }
  }
  Rng rng(13);
  stars(c, rng, 160, 120, hex(0xd8dcff));
  // The terrace: eight houses shoulder to shoulder, slate roofs, chimney stacks.
  const int house = 80, eaves = 196;
  const Rgb brick = hex(0x0a0810), slate = hex(0x06060c);
  for (int i = 0; i < 8; ++i) {
    int x0 = i * house;
    fill(c, x0, eaves, x0 + house - 1, kerb, brick);
    fill(c, x0, eaves - 40, x0 + house - 1, eaves - 1, slate);  // the roof, seen from the street
    fill(c, x0 + house - 14, eaves - 68, x0 + house - 2, eaves - 40, brick);  // the stack
    for (int p = 0; p < 3; ++p)
      fill(c, x0 + house - 13 + p * 4, eaves - 74, x0 + house - 11 + p * 4, eaves - 68, slate);
    fill(c, x0 + house - 1, eaves, x0 + house - 1, kerb, hex(0x141018));  // the party wall
    // The windows: dark glass with a glint of the lamp, and the doors.
    for (int wx : {x0 + 12, x0 + 48}) {
      fill(c, wx, eaves + 22, wx + 20, eaves + 58, hex(0x0e1020));
      fill(c, wx, eaves + 96, wx + 20, eaves + 132, hex(0x0e1020));
    }
    fill(c, x0 + 30, eaves + 100, x0 + 42, kerb, hex(0x120a10));
    // A thread of smoke from the chimneys where the fire is banked.
    if (i % 3 == 1) {
      for (int k = 0; k < 120; ++k) {
        float sx = x0 + house - 8 - k * 0.9f + 6 * std::sin(k / 9.f);
        float sy = eaves - 76 - k * 0.8f;
        c.blend(static_cast<int>(sx), static_cast<int>(sy), hex(0x40384a), 0.5f * (1 - k / 120.f));
        c.blend(static_cast<int>(sx) + 1, static_cast<int>(sy), hex(0x40384a),
                0.3f * (1 - k / 120.f));
      }
    }
  }
  // One window lit upstairs: someone still up, reading.
  const int lit_x = 5 * house + 48, lit_y = eaves + 22;
  fill(c, lit_x, lit_y, lit_x + 20, lit_y + 36, hex(0xffc468));
  fill(c, lit_x + 10, lit_y, lit_x + 10, lit_y + 36, hex(0x6a3a18));  // the glazing bar
  fill(c, lit_x, lit_y + 18, lit_x + 20, lit_y + 18, hex(0x6a3a18));
  fill(c, lit_x + 3, lit_y + 24, lit_x + 8, lit_y + 36, hex(0x3a1c10));  // a reader's shoulder
  glow(c, shape, (lit_x + 10) * shape, lit_y + 18, 26, hex(0x503010), 0.5f);
  // The pavement and the wet road.
  const int road = 380;
  fill(c, 0, kerb, w - 1, road, hex(0x141420));
  fill(c, 0, kerb, w - 1, kerb + 2, hex(0x2a2a38));
  for (int y = road; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float wet = fbm(x / 30.f, y / 6.f, 3, 302u);
      c.at(x, y) = mix(hex(0x06060e), hex(0x141624), wet);
    }
  }
  // The streetlamp, its halo, its pool and its reflection down the road.
  const int lamp_x = 2 * house + 40, lamp_top = 232;
  fill(c, lamp_x - 2, lamp_top, lamp_x + 2, kerb + 4, hex(0x0c0c12));
  fill(c, lamp_x - 10, lamp_top - 4, lamp_x + 10, lamp_top, hex(0x0c0c12));
  fill(c, lamp_x - 7, lamp_top, lamp_x + 7, lamp_top + 6, hex(0xfff0b0));
  glow(c, shape, lamp_x * shape, lamp_top + 4, 60, hex(0xc07020), 0.5f);
  glow(c, shape, lamp_x * shape, lamp_top + 4, 8, hex(0xffe0a0), 0.8f);
  for (int y = road; y < h; ++y) {
    float t = (y - road) / static_cast<float>(h - road);
    for (int x = 0; x < w; ++x) {
      float ripple = 0.6f + 0.4f * std::sin(y * 0.9f + 6 * fbm(x / 12.f, y / 3.f, 2, 303u));
      float lamp = std::exp(-std::pow((x - lamp_x) / (6 + 22 * t), 2.f)) * ripple;
      float window = std::exp(-std::pow((x - lit_x - 10) / (5 + 16 * t), 2.f)) * ripple * 0.5f;
      c.at(x, y) = c.at(x, y) + hex(0xd08030) * (lamp * (0.9f - 0.5f * t)) +
                   hex(0xc09040) * (window * (0.7f - 0.4f * t));
    }
  }
  // Rain, fine and slanting, showing only where the lamp lights it.
  for (int i = 0; i < 1400; ++i) {
    float x = rng.range(0, w), y = rng.range(150, h);
    float lit = std::exp(-std::hypot((x - lamp_x) * shape, y - lamp_top) / 70.f);
    for (int k = 0; k < 7; ++k)
      c.blend(static_cast<int>(x + k * 0.4f), static_cast<int>(y + k), hex(0xffe8c0), lit * 0.5f);
  }
  return c;
}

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
