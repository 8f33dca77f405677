// The night ferry: a lit ship crossing a moonlit sea, dithered in a few blues, past a harbour town.
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

void star(Canvas& c, int x, int y, float bright, Rgb col, bool flare) {
  c.blend(x, y, col, bright);
  if (!flare) return;
  for (int k = 1; k <= 3; ++k) {
    float a = bright * (1 - k / 4.f) * 0.8f;
    c.blend(x + k, y, col, a);
    c.blend(x - k, y, col, a);
    c.blend(x, y + k, col, a);
    c.blend(x, y - k, col, a);
  }
}

}  // namespace

Canvas draw_night_ferry(int w, int h) {
  Canvas c(w, h);
  const int horizon = 286;
  const float moon_x = 150, moon_y = 96, moon_r = 20;
  const Gradient sky({{0.f, hex(0x020826)}, {0.6f, hex(0x0a2470)}, {1.f, hex(0x3052a0)}});
  for (int y = 0; y < horizon; ++y) {
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x - moon_x, y - moon_y);
      Rgb col = sky.at(y / static_cast<float>(horizon));
      col = col + hex(0x6078c0) * (0.45f * std::exp(-std::max(0.f, d - moon_r) / 55.f));
      float cloud = smooth(0.6f, 0.75f, fbm(x / 160.f, y / 18.f, 5, 201u)) * smooth(20, 120, y) *
                    (1 - smooth(200, 260, y));
      col = mix(col, mix(hex(0x1a2a5a), hex(0x8a9ad0), std::exp(-d / 160.f)), cloud * 0.7f);
      c.at(x, y) = col;
    }
  }
  Rng rng(20);
  for (int i = 0; i < 420; ++i) {
    float sx = rng.range(0, w), sy = rng.range(0, horizon - 30), b = std::pow(rng.uniform(), 3.f);
    if (std::hypot(sx - moon_x, sy - moon_y) < moon_r + 10) continue;
    star(c, static_cast<int>(sx), static_cast<int>(sy), 0.3f + 0.7f * b, hex(0xdce6ff), b > 0.9f);
  }
  for (int y = static_cast<int>(moon_y - moon_r - 1); y <= moon_y + moon_r + 1; ++y) {
    for (int x = static_cast<int>(moon_x - moon_r - 1); x <= moon_x + moon_r + 1; ++x) {
      float d = std::hypot(x - moon_x, y - moon_y);
      Rgb col = mix(hex(0xf4f6ff), hex(0xb8c0dc), fbm(x / 6.f, y / 6.f, 3, 202u) * 0.8f);
      c.blend(x, y, col, smooth(moon_r + 0.8f, moon_r - 0.8f, d));
    }
  }
  // The far shore with the lights of a harbour town.
  std::vector<float> shore = midpoint_ridge(w, 0.55f, 203);
  for (int x = 300; x < w; ++x) {
    float rise = smooth(300, 380, x);
    float top = horizon - 2 - rise * (8 + 26 * shore[x]);
    for (int y = static_cast<int>(top); y < horizon; ++y) c.at(x, y) = hex(0x050c2a);
  }
  for (int i = 0; i < 60; ++i) {
    int x = static_cast<int>(rng.range(360, w)),
        y = horizon - 2 - static_cast<int>(rng.range(0, 7));
    c.at(x, y) = mix(hex(0xffc060), hex(0xfff0c0), rng.uniform());
  }

  // The sea in a few blues, dithered into each other; the moon lays a road of light over it.
  const Rgb ramp[] = {hex(0x020618), hex(0x061436), hex(0x0c2256),
                      hex(0x18367a), hex(0x3a5ca4), hex(0x90a8e0)};
  const int steps = 6;
  for (int y = horizon; y < h; ++y) {
    float dy = static_cast<float>(y - horizon);
    float z = 1.f / (dy + 6.f);  // farther rows carry more sea in fewer pixels
    for (int x = 0; x < w; ++x) {
      float wave = fbm(x * z * 1.4f, dy * z * 30.f + std::log(dy + 6.f) * 9.f, 4, 204u);
      float swell = 0.5f + 0.5f * std::sin(dy * 0.35f + wave * 7.f);
      float glade =
          std::exp(-std::pow((x - moon_x) / (16.f + dy * 0.55f), 2.f)) * smooth(0.45f, 0.9f, swell);
      float level = 0.18f + 0.28f * swell * (0.6f + 0.4f * smooth(0, 190, dy)) + glade * 0.85f -
                    0.1f * smooth(60, 194, dy);
      float pos = clamp01(level) * (steps - 1);
      int idx = static_cast<int>(pos);
      if (pos - idx > bayer4(x, y)) ++idx;
      c.at(x, y) = ramp[std::min(idx, steps - 1)];
    }
  }

  // The ferry, moving left: hull, two decks, bridge, funnel, mast.
  const int water = 352, stern = 300, bow = 560;
  auto deck_top = [&](int x) {  // the sheer line rises to the bow
    float t = (x - stern) / static_cast<float>(bow - stern);
    return water - 30 - static_cast<int>(smooth(0.7f, 1.f, t) * 8);
  };
  for (int x = stern; x <= bow + 18; ++x) {
    int top = deck_top(std::min(x, bow));
    // The bow rakes forward above the water.
    int bottom = x > bow - 20 ? water - (x - (bow - 20)) * 28 / 38 : water;
    for (int y = top; y <= bottom; ++y) {
      c.at(x, y) =
          y < top + 3 ? hex(0xc8ccd8) : mix(hex(0x141a2c), hex(0x06080e), (y - top) / 30.f);
    }
  }
  struct Block {
    int x0, x1, y0, y1;
  };
  const Block blocks[] = {{324, 514, water - 52, water - 30},
                          {350, 486, water - 70, water - 52},
                          {458, 496, water - 84, water - 70}};
  for (const Block& b : blocks) {
    for (int y = b.y0; y < b.y1; ++y) {
      for (int x = b.x0; x < b.x1; ++x) {
        c.at(x, y) = y == b.y0 ? hex(0xa8b0c8)
                               : mix(hex(0x283048), hex(0x141a2c), (x - b.x0) / float(b.x1 - b.x0));
      }
    }
  }
  // Windows: rows along each deck, most of them lit.
  std::vector<std::pair<int, int>> lights;
  auto window_row = [&](int x0, int x1, int y, int gap) {
    for (int x = x0; x + 5 <= x1; x += gap) {
      if (rng.uniform() < 0.18f) continue;
      Rgb col = mix(hex(0xffc860), hex(0xfff0b0), rng.uniform());
      for (int yy = y; yy < y + 5; ++yy) {
        for (int xx = x; xx < x + 5; ++xx) c.at(xx, yy) = col;
      }
      lights.push_back({x + 2, y});
    }
  };
  window_row(330, 508, water - 46, 9);
  window_row(356, 480, water - 64, 10);
  window_row(462, 494, water - 80, 8);
  for (int x = 312; x < 548; x += 14) {  // portholes in the hull
    if (rng.uniform() < 0.3f) continue;
    c.at(x, water - 20) = c.at(x + 1, water - 20) = hex(0xffd080);
    lights.push_back({x, water - 20});
  }
  // Funnel with its company band, and the smoke drifting back.
  for (int y = water - 112; y < water - 70; ++y) {
    int lean = (y - (water - 112)) / 6;
    for (int x = 410 - lean; x < 434 - lean / 2; ++x) {
      bool band = y > water - 104 && y < water - 96;
      c.at(x, y) = band ? hex(0xb02830) : hex(0x1c2236);
    }
  }
  for (int y = water - 170; y < water - 108; ++y) {
    for (int x = 250; x < 430; ++x) {
      float t = (430 - x) / 180.f;
      float centre = water - 116 - t * 40;
      float spread = 6 + t * 30;
      float dens = std::exp(-std::pow((y - centre) / spread, 2.f)) * (1 - t) *
                   smooth(0.35f, 0.7f, fbm(x / 24.f, y / 12.f, 4, 205u));
      c.blend(x, y, hex(0x5a6488), dens * 0.7f);
    }
  }
  // Mast and its lights.
  for (int y = water - 128; y < water - 84; ++y) c.at(476, y) = hex(0x30384c);
  lights.push_back({476, water - 128});
  star(c, 476, water - 129, 1, hex(0xffffff), true);
  star(c, 552, water - 36, 1, hex(0x40ff80), true);
  star(c, 304, water - 34, 1, hex(0xff4040), true);

  // In the water: the hull's dark reflection, the lights drawn down in wavering streaks, the
  // wake spreading behind.
  for (int y = water + 1; y < water + 40; ++y) {
    int off = static_cast<int>(std::sin(y * 0.8f) * 2);
    for (int x = stern + off; x <= bow - 10 + off; ++x) {
      if ((x + y) % 2 == 0 || y < water + 22)
        c.blend(x, y, hex(0x04060e), 0.75f - (y - water) / 60.f);
    }
  }
  for (auto [lx, ly] : lights) {
    int len = 30 + (water - ly);
    for (int k = 0; k < len; ++k) {
      int y = water + 2 + k;
      if (y >= h || ((k / 2) % 3 == 2)) continue;
      int x = lx + static_cast<int>(std::sin(y * 0.9f + lx) * (1 + k * 0.06f));
      float a = 0.8f * (1 - k / static_cast<float>(len));
      c.blend(x, y, hex(0xffc860), a);
      c.blend(x + 1, y, hex(0xffc860), a * 0.5f);
    }
  }
  for (int x = 120; x < stern + 4; ++x) {
    float t = (stern - x) / 180.f;
    float half = 2 + t * 16;
    for (int y = static_cast<int>(water - 2 - half * 0.3f); y < water + half; ++y) {
      float edge = std::fabs(y - water - half * 0.35f) / half;
      float foam = smooth(0.4f, 0.75f, noise(x / 4.f, y / 2.f, 206u)) * (1 - edge) * (1 - t);
      if (foam > bayer4(x, y) * 0.9f) c.at(x, y) = mix(hex(0x90a8e0), hex(0xe8f0ff), foam);
    }
  }
  return c;
}

}  // namespace picgen
