// The landscapes: mountains over a lake at dusk, the ember coast.
#include <tuple>

#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

// A pine as a silhouette: a trunk and stacked tiers narrowing to the top.
void pine(Canvas& c, float x, float base, float height, float shape, Rgb col) {
  for (int y = static_cast<int>(base - height); y <= base; ++y) {
    float t = (y - (base - height)) / height;  // 0 at the tip
    float tier = std::fmod(t * 5.f, 1.f);
    float half = (0.08f + 0.26f * t) * height * (0.6f + 0.4f * tier);
    if (t > 0.9f) half = height * 0.03f + 1;
    for (int px = static_cast<int>((x - half) / shape); px <= (x + half) / shape; ++px) {
      c.blend(px, y, col, 1);
    }
  }
}

}  // namespace

Canvas draw_dusk_lake(int w, int h) {
  Canvas c(w, h);
  const int horizon = 300;
  const Gradient sky({{0.f, hex(0x100a2a)},
                      {0.38f, hex(0x3a1f52)},
                      {0.64f, hex(0x9a3c5c)},
                      {0.86f, hex(0xf0864a)},
                      {1.f, hex(0xffd68e)}});
  const float sun_x = 388, sun_y = horizon - 52, sun_r = 20;
  Rng rng(15);
  for (int y = 0; y < horizon; ++y) {
    for (int x = 0; x < w; ++x) {
      float t = y / static_cast<float>(horizon);
      Rgb col = sky.at(t);
      float d = std::hypot(x - sun_x, (y - sun_y) * 1.4f);
      col = col + hex(0xffa050) * (0.55f * std::exp(-d / 90.f));
      // Long thin clouds, lit from below by the sun.
      float cloud = smooth(0.56f, 0.72f, fbm(x / 220.f, y / 11.f, 5, 31u)) * smooth(40, 140, y) *
                    (1 - smooth(230, 280, y));
      Rgb lit = mix(hex(0x5a2c50), hex(0xffa878), clamp01(1.2f - d / 300.f) * (0.4f + 0.6f * t));
      col = mix(col, lit, cloud * 0.85f);
      c.at(x, y) = col;
    }
  }
  for (int i = 0; i < 260; ++i) {
    int x = static_cast<int>(rng.range(0, w)), y = static_cast<int>(rng.range(0, horizon * 0.5f));
    float fade = 1 - y / (horizon * 0.5f);
    c.blend(x, y, hex(0xfff4e0), fade * rng.range(0.3f, 1.f));
  }
  for (int y = static_cast<int>(sun_y - sun_r); y <= sun_y + sun_r; ++y) {
    for (int x = static_cast<int>(sun_x - sun_r); x <= sun_x + sun_r; ++x) {
      float d = std::hypot(x - sun_x, static_cast<float>(y) - sun_y);
      if (d < sun_r)
        c.blend(x, y, mix(hex(0xfff6d0), hex(0xffc070), (y - (sun_y - sun_r)) / (2 * sun_r)),
                smooth(sun_r, sun_r - 1.5f, d));
    }
  }

  // Ranges from far to near: each paler and hazier the farther it stands.
  struct Range {
    float base, amp, rough;
    Rgb col;
    float haze;
    uint64_t seed;
  };
  const Range ranges[] = {
      {40, 150, 0.58f, hex(0x4e3262), 0.3f, 151},
      {20, 110, 0.55f, hex(0x34224a), 0.22f, 152},
      {6, 70, 0.6f, hex(0x24183a), 0.2f, 153},
      {0, 26, 0.5f, hex(0x120b1c), 0.05f, 154},
  };
  for (const Range& r : ranges) {
    std::vector<float> ridge = midpoint_ridge(w, r.rough, r.seed);
    for (int x = 0; x < w; ++x) {
      float top = horizon - (r.base + r.amp * ridge[x]);
      // Near the sun the crests and faces take its light, the farther ranges the most.
      float warm = clamp01(1.2f - std::fabs(x - sun_x) / 300.f) * (0.3f + r.haze * 1.4f);
      for (int y = static_cast<int>(top); y < horizon; ++y) {
        if (y < 0) continue;
        float depth = (y - top) / std::max(1.f, horizon - top);
        float rock = fbm(x / 10.f, y / 16.f, 4, static_cast<uint32_t>(r.seed));
        Rgb col = r.col * (0.8f + 0.4f * rock);
        col = col + hex(0xc86048) * (warm * (0.1f + 0.35f * std::exp(-(y - top) / 3.f)));
        // Mist lies low over the water.
        col = mix(col, hex(0xa86a78), r.haze * smooth(0.3f, 1.f, depth));
        c.at(x, y) = col;
      }
    }
  }
  for (int i = 0; i < 70; ++i) {
    float x = rng.range(0, w);
    if (std::fabs(x - sun_x) < 70) continue;
    pine(c, x, horizon + 1, rng.range(12, 38), 1, hex(0x0a0610));
  }

  // The lake: the scene above, mirrored and broken by ripples, darker and bluer.
  for (int y = horizon; y < h; ++y) {
    float dy = static_cast<float>(y - horizon);
    for (int x = 0; x < w; ++x) {
      float wave = std::sin(y * 0.9f + fbm(x / 40.f, y / 4.f, 3, 77u) * 9.f);
      float off = wave * (0.6f + dy * 0.035f);
      float sy = horizon - dy * 1.02f - 1 + wave * dy * 0.02f;
      Rgb col = c.sample(x + off, sy);
      col = mix(col * 0.72f, hex(0x1a2040), 0.22f + 0.3f * smooth(0, 180, dy));
      // Glitter on the sun's path.
      float path = std::exp(-std::pow((x - sun_x) / (14.f + dy * 0.5f), 2.f));
      float glint = smooth(0.62f, 0.8f, fbm(x / 9.f, y / 1.5f, 3, 78u));
      col = col + hex(0xffc27a) * (path * glint * 0.9f);
      c.at(x, y) = col;
    }
  }
  // Reeds on the near shore.
  for (int i = 0; i < 220; ++i) {
    float x = i < 150 ? rng.range(0, 170) : rng.range(540, w);
    float len = rng.range(14, 60), lean = rng.range(-8, 8);
    for (float k = 0; k < len; k += 0.5f) {
      float t = k / len;
      c.blend(static_cast<int>(x + lean * t * t), h - 1 - static_cast<int>(k), hex(0x06040a), 1);
    }
  }
  return c;
}

Canvas draw_ember_coast(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  const int horizon = 128;
  const Gradient sky({{0.f, hex(0x1a0824)},
                      {0.3f, hex(0x4a0c36)},
                      {0.58f, hex(0xa8182c)},
                      {0.82f, hex(0xf0601a)},
                      {1.f, hex(0xffc848)}});
  const float sun_x = 200 * shape, sun_y = 106, sun_r = 30;
  // The sky in broad bands, dithered into each other as on a 256-colour screen.
  for (int y = 0; y < horizon; ++y) {
    for (int x = 0; x < w; ++x) {
      float tb = y / static_cast<float>(horizon) * 22.f;
      int band = static_cast<int>(tb);
      if (tb - band > bayer4(x, y)) ++band;
      Rgb col = sky.at(band / 22.f);
      float d = std::hypot(x * shape - sun_x, (y - sun_y) * 1.3f);
      col = col + hex(0xff7030) * (0.45f * std::exp(-d / 45.f));
      c.at(x, y) = col;
    }
  }
  // The sun, sinking, its lower half cut by the heat's stripes.
  for (int y = static_cast<int>(sun_y - sun_r); y < horizon; ++y) {
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x * shape - sun_x, y - sun_y);
      if (d >= sun_r) continue;
      float t = (y - (sun_y - sun_r)) / (2 * sun_r);
      int below = y - static_cast<int>(sun_y);  // the gaps widen towards the sea
      if (below > 0 && below % 6 < 1 + below / 9) {
        c.at(x, y) = mix(c.at(x, y), hex(0x901028), 0.55f);
        continue;
      }
      c.at(x, y) = mix(hex(0xfff4a8), hex(0xff6a20), t);
    }
  }
  // Streaks of dark cloud across the sky and the sun.
  for (int y = 10; y < horizon - 6; ++y) {
    for (int x = 0; x < w; ++x) {
      float v = fbm(x * shape / 90.f, y / 5.f, 4, 181u);
      float cloud = smooth(0.58f, 0.68f, v) * smooth(10, 60, y);
      float d = std::hypot(x * shape - sun_x, y - sun_y);
      Rgb col = mix(hex(0x2a0820), hex(0xff8a40), clamp01(1 - d / 120.f) * 0.6f);
      c.blend(x, y, col, cloud * 0.9f);
    }
  }
  // The sea, with the sun's road broken into dashes.
  for (int y = horizon; y < h; ++y) {
    float dy = static_cast<float>(y - horizon);
    for (int x = 0; x < w; ++x) {
      Rgb col = mix(hex(0x4a1030), hex(0x12061a), smooth(0, 70, dy));
      float road = std::exp(-std::pow((x * shape - sun_x) / (10 + dy * 1.1f), 2.f));
      float dash = smooth(0.5f, 0.7f, noise(x * shape / (3 + dy * 0.3f), y * 0.8f, 182u));
      col = col + mix(hex(0xff5a20), hex(0xffe080), road) * (road * dash);
      float swell = smooth(0.6f, 0.9f, noise(x * shape / 8.f, y * 0.5f, 183u)) * 0.12f;
      col = col + hex(0xc03040) * swell;
      c.at(x, y) = col;
    }
  }
  // The cliffs of the coast on the left, their edges glowing where the light reaches.
  std::vector<float> ridge = midpoint_ridge(w, 0.62f, 184);
  for (int x = 0; x < w; ++x) {
    float px = x * shape;
    float fall = smooth(70, 150, px);
    float top = 52 + 30 * ridge[x] + fall * (horizon + 16 - 52 - 30 * ridge[x]);
    if (top >= horizon + 15) break;
    for (int y = static_cast<int>(top); y < h; ++y) {
      float edge = std::exp(-(y - top) / 2.5f);
      // Strata slanting down to the sea, catching the glow on their lips.
      float strata = smooth(
          0.55f, 0.75f,
          std::sin((y + px * 0.35f) * 0.55f + fbm(x / 9.f, y / 5.f, 3, 186u) * 5) * 0.5f + 0.5f);
      Rgb col = mix(hex(0x16060e), hex(0x301018), fbm(x / 6.f, y / 6.f, 3, 185u));
      col = col + hex(0x802818) * (strata * 0.16f * (0.3f + 0.7f * smooth(40, 150, px)));
      col = col + hex(0xff6020) * (edge * (0.4f + 0.6f * fall));
      c.at(x, y) = col;
    }
  }
  // The foot of the headland comes towards us, a rough shore lit along its seaward edge.
  for (int y = horizon; y < h; ++y) {
    float edge = 142 + (y - horizon) * 0.9f + 6 * fbm(0, y / 6.f, 3, 188u);
    for (int x = 0; x < w; ++x) {
      float px = x * shape;
      if (px > edge) break;
      if (c.at(x, y).r < 0.2f && c.at(x, y).g < 0.08f && px < 140) continue;  // the cliff
      Rgb col = mix(hex(0x16060e), hex(0x2a0c14), fbm(x / 5.f, y / 4.f, 3, 189u));
      col = col + hex(0xff6020) * (0.8f * std::exp(-(edge - px) / 2.f));
      c.at(x, y) = col;
    }
  }
  // Rocks in the water.
  struct Rock {
    float x, half_w, height;
  };
  for (const Rock& rock : {Rock{170, 14, 7}, Rock{186, 7, 4}, Rock{300, 10, 4}}) {
    const float rx = rock.x, rw = rock.half_w, rh = rock.height;
    for (int y = static_cast<int>(horizon + 12 - rh); y < horizon + 14; ++y) {
      for (int x = static_cast<int>((rx - rw) / shape); x < (rx + rw) / shape; ++x) {
        float u = (x * shape - rx) / rw, v = (y - (horizon + 12.f)) / rh;
        if (u * u + v * v < 1 && y <= horizon + 12)
          c.blend(x, y, hex(0x100408), 1);
        else if (u * u + v * v < 1.1f)
          c.blend(x, y, hex(0xff8040), 0.5f);
      }
    }
  }
  // Embers rising from the cliffs.
  Rng rng(18);
  for (int i = 0; i < 70; ++i) {
    float ex = rng.range(60, 230), ey = rng.range(8, 118);
    if (ex < 150 && ey > 52 + (ex - 40) * 0.7f) continue;  // not inside the rock
    float glow = rng.range(0.4f, 1.f);
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        float d = std::hypot(dx * shape, static_cast<float>(dy));
        c.blend(static_cast<int>(ex / shape) + dx, static_cast<int>(ey) + dy,
                mix(hex(0xff4010), hex(0xffd060), glow), glow * std::max(0.f, 1 - d * 0.55f));
      }
    }
  }
  // Two gulls far out.
  for (const auto& [bx, by] : {std::pair{236.f, 54.f}, {252.f, 62.f}}) {
    for (int k = -4; k <= 4; ++k) {
      int y = static_cast<int>(by - std::fabs(k) * 0.6f + (std::abs(k) > 2 ? 0.6f : 0));
      c.blend(static_cast<int>((bx + k) / shape), y, hex(0x200818), 1);
    }
  }
  return c;
}

}  // namespace picgen
