// Julia's garden at midnight: a brick path up the lawn to the glasshouse, where the paraffin
// heater burns for the tomatoes; white flowers in the borders holding the moonlight, the cat on
// the fence.
#include "tools/picgen/paint.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

// A tall spike of bells, a foxglove: a leaning stem, bells hanging from it on alternate sides,
// big at the foot of the spike and buds at its tip, a rosette of leaves at the ground; the
// side towards the moon lit.
void spike(Canvas& c, Rng& rng, float x, float base, float height, Rgb bloom, float light) {
  const float lean = rng.range(-4, 4);
  auto stem_x = [&](float k) { return x + lean * k * k; };
  const Rgb stem = hex(0x0a1a0e) * (0.6f + light);
  for (float k = 0; k < 1; k += 0.5f / height)
    c.blend(static_cast<int>(stem_x(k)), static_cast<int>(base - height * k), stem, 1);
  for (int i = 0; i < 5; ++i) {  // the leaves at its foot
    const float side = i % 2 ? 1.f : -1.f, len = rng.range(4, 7);
    polygon(c,
            {{x, base},
             {x + side * len, base - 3 - rng.range(0, 2)},
             {x + side * len * 0.6f, base - 1}},
            hex(0x0c2010) * (0.6f + light));
  }
  int n = 0;
  for (float k = 0.25f; k < 0.97f; k += 0.055f, ++n) {
    const float y = base - height * k;
    const float s = 1.1f + 1.6f * (1 - k);  // the bells get smaller up the spike
    const float side = n % 2 ? 1.f : -1.f;
    const float bx = stem_x(k) + side * (s * 0.7f);
    if (k > 0.85f) {  // buds
      c.blend(static_cast<int>(bx), static_cast<int>(y), bloom * (0.3f + 0.4f * light), 1);
      continue;
    }
    ellipse(c, bx, y + s * 0.4f, s * 0.55f, s * 0.95f, bloom * (0.35f + 0.45f * light));
    c.blend(static_cast<int>(bx + 0.5f * side), static_cast<int>(y), bloom * (0.55f + 0.6f * light),
            0.9f);
    c.blend(static_cast<int>(bx), static_cast<int>(y + s), hex(0x140a10),
            0.8f);  // the bell's mouth
  }
}

// A flower head of `r` pixels, five petals round a heart.
void flower(Canvas& c, float x, float y, float r, Rgb petal, Rgb heart) {
  for (int i = 0; i < 5; ++i) {
    const float a = i * 1.2566f + 0.3f;
    ellipse(c, x + std::cos(a) * r * 0.55f * 1.2f, y + std::sin(a) * r * 0.55f, r * 0.55f * 1.2f,
            r * 0.5f, petal);
  }
  c.blend(static_cast<int>(x), static_cast<int>(y), heart, 1);
}

}  // namespace

Canvas draw_julia_garden(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  Rng rng(16);
  const float moon_x = 272, moon_y = 30;  // pixels

  // The sky: blue going to green-grey towards the roofs, the moon's light round it.
  const Ramp sky({0x03060e, 0x060c1a, 0x0a1424, 0x101c2e, 0x182838, 0x223440, 0x304446});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float d = std::hypot((x - moon_x) * shape, y - moon_y);
      const float cloud = smooth(0.5f, 0.75f, fbm(x / 50.f, y / 10.f, 4, 161u)) * 0.25f;
      c.at(x, y) = sky.at(0.1f + y / 170.f + 0.45f * std::exp(-d / 40.f) + cloud, x, y);
    }
  }
  // The moon, two days from full, with the thin cloud across it.
  for (int y = static_cast<int>(moon_y - 12); y <= moon_y + 12; ++y) {
    for (int x = static_cast<int>(moon_x - 15); x <= moon_x + 15; ++x) {
      const float u = (x + 0.5f - moon_x) * shape / 10, v = (y + 0.5f - moon_y) / 10;
      if (u * u + v * v > 1) continue;
      const float lit = smooth(-0.95f, -0.75f, u - 0.25f * std::sqrt(std::max(0.f, 1 - v * v)));
      const float seas = fbm(u * 2 + 3, v * 2, 3, 162u);
      c.at(x, y) = mix(c.at(x, y) * 1.3f, mix(hex(0xf0f4e0), hex(0xa8b0a0), seas * 0.6f), lit);
    }
  }

  // Next door's roofs over the fence, a chimney and its pots, and the old pear tree.
  for (int x = 0; x < w; ++x) {
    // A hipped roof on the left, its ridge level, and a lower one running off to the right.
    const float roof =
        x < 150 ? std::max(72.f, 72 + (std::fabs(x - 75.f) - 48) * 0.8f) : 86 - (x - 150) * 0.03f;
    for (int y = static_cast<int>(roof); y < 100; ++y)
      c.at(x, y) = mix(hex(0x050810), hex(0x0c1420), (y - roof) / 30);
  }
  rect(c, 96, 58, 106, 74, hex(0x060910));
  rect(c, 98, 53, 100, 58, hex(0x060910));
  rect(c, 103, 55, 105, 58, hex(0x060910));
  for (int y = 70; y < 100; ++y) {  // a bathroom window on the landing, frosted, dark
    if (y > 84 && y < 95) rect(c, 212, y, 222, y, hex(0x121c28));
  }
  // The pear tree: a trunk up the left, boughs out over the garden, leaves against the sky.
  struct Bough {
    float x, y, angle, length, width;
    int depth;
  };
  std::vector<Bough> boughs = {{18, 140, -1.45f, 44, 6, 0}};
  std::vector<Point> leaf_ends;
  while (!boughs.empty()) {
    const Bough b = boughs.back();
    boughs.pop_back();
    const float ex = b.x + std::cos(b.angle) * b.length / shape,
                ey = b.y + std::sin(b.angle) * b.length;
    for (float u = 0; u <= 1; u += 0.03f) {
      const float r = b.width * (1 - 0.3f * u) / 2;
      ellipse(c, b.x + (ex - b.x) * u, b.y + (ey - b.y) * u, r / shape, r, hex(0x040608));
    }
    if (b.depth < 5) {
      for (int i = 0; i < 2; ++i) {
        const float a = b.angle + (i ? 0.5f : -0.45f) + rng.range(-0.25f, 0.25f) + 0.1f;
        boughs.push_back(
            {ex, ey, a, b.length * rng.range(0.6f, 0.75f), b.width * 0.65f, b.depth + 1});
      }
    } else {
      leaf_ends.push_back({ex, ey});
    }
  }
  for (const Point& p : leaf_ends) {
    for (int i = 0; i < 60; ++i) {
      const float a = rng.range(0, 6.2832f), r = std::sqrt(rng.uniform());
      const float lx = p.x + std::cos(a) * r * 14, ly = p.y + std::sin(a) * r * 11 + 3;
      const float lit = lx > 40 ? 0.3f : 0.1f;  // the moon catches the outer leaves
      ellipse(c, lx, ly, rng.range(1.2f, 2.4f), rng.range(0.8f, 1.6f),
              mix(hex(0x03060a), hex(0x2a4038), lit * rng.uniform()));
    }
  }

  // The fence: close boards, their tops in the moon, the cat sitting on it.
  const int fence_top = 98, fence_foot = 122;
  for (int x = 0; x < w; ++x) {
    const int board = x / 6;
    const float tone = 0.5f + 0.3f * hash2(board, 0, 163u);
    for (int y = fence_top; y < fence_foot; ++y) {
      const bool gap = x % 6 == 0;
      const Rgb wood = mix(hex(0x0a0c10), hex(0x22282a), tone * (1 - (y - fence_top) / 40.f));
      c.at(x, y) = gap ? hex(0x040506) : wood;
    }
    c.at(x, fence_top) = hex(0x3a4444);
  }
  {
    // The cat, side on, looking back at us; its eyes catch the glasshouse.
    const float cx = 128, cy = fence_top;
    std::vector<Point> cat;
    const Point outline[] = {{-7, 0},     {-7, -5},   {-5, -9},   {-2, -10}, {1, -10}, {3, -12},
                             {3, -15},    {4, -18},   {5, -16},   {7, -16},  {8, -18}, {9, -15},
                             {9.5f, -12}, {8, -9.5f}, {6, -8.5f}, {6, 0}};
    for (const Point& p : outline) cat.push_back({cx + p.x / shape, cy + p.y});
    polygon(c, cat, hex(0x020304));
    for (float t = 0; t < 1; t += 0.02f) {  // the tail, hanging down the boards
      c.blend(static_cast<int>(cx - 7 / shape - t * 3),
              static_cast<int>(cy + t * 16 + std::sin(t * 5) * 1.5f), hex(0x020304), 1);
      c.blend(static_cast<int>(cx - 7 / shape - t * 3) + 1,
              static_cast<int>(cy + t * 16 + std::sin(t * 5) * 1.5f), hex(0x020304), 1);
    }
    c.at(static_cast<int>(cx + 5 / shape), static_cast<int>(cy - 13)) = hex(0xc8e040);
    c.at(static_cast<int>(cx + 8 / shape), static_cast<int>(cy - 13)) = hex(0xc8e040);
  }

  // The lawn, its mowing stripes running up to the fence, dew grey in the moon.
  const Ramp grass({0x030805, 0x06100a, 0x0a180e, 0x102214, 0x182e1a, 0x223a22});
  const float vx = 190, vy = 60;  // where the stripes meet
  for (int y = fence_foot; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float across = (x - vx) / (y - vy);
      const bool stripe = static_cast<int>(std::floor(across * 3.2f)) % 2 == 0;
      const float tuft = fbm(x / 3.f, y / 1.5f, 3, 164u);
      const float near = (y - fence_foot) / static_cast<float>(h - fence_foot);
      c.at(x, y) = grass.at(0.25f + (stripe ? 0.16f : 0) + 0.3f * tuft - 0.25f * near, x, y);
    }
  }

  // The glasshouse: its gable end towards us with the door, the long side going back, panes on
  // a low brick wall; inside, the heater's glow and the tomato plants black against it.
  const Point heater{238, 128};
  auto inside_light = [&](float x, float y) {
    const float d = std::hypot((x - heater.x) * shape, (y - heater.y) * 1.2f);
    return std::exp(-d / 34.f);
  };
  const std::vector<Point> gable = {{170, 144}, {206, 148}, {206, 106}, {188, 88}, {170, 103}};
  const std::vector<Point> side = {{206, 148}, {296, 139}, {296, 110}, {206, 106}};
  const std::vector<Point> roof = {{206, 106}, {296, 110}, {282, 90}, {188, 88}};
  const Ramp glow_ramp({0x1a1008, 0x3a200c, 0x6a3a12, 0xa0601c, 0xd8943a, 0xffd27a});
  auto glass = [&](int x, int y, float sheen) {
    const float g = inside_light(x, y);
    Rgb col = glow_ramp.at(0.12f + g * 0.95f, x, y);
    return mix(col, hex(0x6a7c80), sheen);
  };
  scan_polygon(c, gable, [&](int x, int y) { c.at(x, y) = glass(x, y, 0.05f); });
  scan_polygon(c, side, [&](int x, int y) { c.at(x, y) = glass(x, y, 0); });
  scan_polygon(c, roof, [&](int x, int y) {
    // The roof's panes reflect the sky and the moon, brighter towards the ridge.
    const float t = (y - 88) / 20.f;
    c.at(x, y) = glass(x, y, 0.35f + 0.35f * (1 - t));
  });
  // The plants inside: staked tomatoes, leaves dark against the glow, a few fruit.
  for (int i = 0; i < 9; ++i) {
    const float px = 212 + i * 9.5f + rng.range(-2, 2), top = 112 + rng.range(-3, 4);
    const float foot = 146 - (px - 206) * 0.1f;
    for (int y = static_cast<int>(top); y < foot; ++y)
      c.blend(static_cast<int>(px), y, hex(0x140c06), 1);
    for (int k = 0; k < 16; ++k) {
      const float ly = rng.range(top, foot - 6), lx = px + rng.range(-5, 5);
      ellipse(c, lx, ly, rng.range(1.2f, 2.5f), rng.range(1.f, 2.f), hex(0x160e06));
    }
    if (i % 3 == 0) c.at(static_cast<int>(px + 2), static_cast<int>(top + 14)) = hex(0xc03010);
  }
  // The heater itself, a small black drum with its flame window.
  rect(c, static_cast<int>(heater.x - 3), static_cast<int>(heater.y + 4),
       static_cast<int>(heater.x + 3), static_cast<int>(heater.y + 13), hex(0x0a0604));
  rect(c, static_cast<int>(heater.x - 1), static_cast<int>(heater.y + 7),
       static_cast<int>(heater.x + 1), static_cast<int>(heater.y + 8), hex(0xffe080));
  // The frame: glazing bars, the ridge, the brick footing, the door.
  const Rgb bar = hex(0x9aa8a4), bar_dark = hex(0x3a4444);
  for (int i = 0; i <= 9; ++i) {
    const float t = i / 9.f;
    const Point a{206 + 90 * t, 148 - 9 * t}, b{206 + 90 * t, 106 + 4 * t},
        r{188 + 94 * t, 88 + 2 * t};
    line(c, a, b, bar_dark);
    line(c, b, r, bar);
  }
  line(c, {188, 88}, {282, 90}, bar);
  line(c, {206, 106}, {296, 110}, bar);
  line(c, {170, 103}, {188, 88}, bar);
  line(c, {188, 88}, {206, 106}, bar);
  line(c, {170, 103}, {170, 144}, bar_dark);
  line(c, {206, 106}, {206, 148}, bar);
  line(c, {170, 124}, {206, 127}, bar_dark);
  line(c, {206, 127}, {296, 122}, bar_dark);
  // Brick footing under the side.
  polygon(c, {{206, 138}, {296, 130}, {296, 140}, {206, 149}}, hex(0x1e100c));
  for (int x = 206; x < 296; x += 5)
    line(c, {static_cast<float>(x), 138.f - (x - 206) * 0.09f},
         {static_cast<float>(x), 148.f - (x - 206) * 0.1f}, hex(0x0c0606));
  // The door in the gable, ajar, the glow falling out of it onto the path.
  polygon(c, {{180, 145}, {194, 147}, {194, 112}, {180, 111}}, hex(0xffc060));
  line(c, {180, 111}, {180, 145}, bar);
  line(c, {194, 112}, {194, 147}, bar);
  polygon(c, {{194, 112}, {199, 110}, {199, 150}, {194, 147}}, hex(0x4a5050));

  // The brick path up the lawn to the door, wet with dew, lit warm near the glasshouse.
  const Ramp brick({0x0a0606, 0x160c0a, 0x24140e, 0x361e12, 0x503018, 0x7a4a22});
  for (int y = 146; y < h; ++y) {
    const float t = (y - 146) / static_cast<float>(h - 146);
    const float left = 180 - t * 150, right = 196 - t * 70;
    const float rows = std::log(1 + t * 12) * 9;  // courses shorter with distance
    for (int x = static_cast<int>(left); x <= right; ++x) {
      if (x < 0 || x >= w) continue;
      const float u = (x - left) / (right - left);
      const int course = static_cast<int>(rows);
      const bool joint =
          rows - course < 0.12f || std::fmod(u * (4 + t * 3) + (course % 2) * 0.5f, 1.f) < 0.07f;
      const float warm = std::exp(-t * 3.5f) * 0.6f + 0.15f;
      c.at(x, y) =
          joint ? hex(0x040404)
                : brick.at(warm + 0.15f * hash2(course, static_cast<int>(u * 6), 165u), x, y);
    }
  }

  // The borders: foxgloves and hollyhocks along the fence, white roses and tobacco flowers at
  // the front, all holding the moonlight.
  for (int i = 0; i < 11; ++i) {
    const float x = 40 + i * 10.5f + rng.range(-3, 3);
    const float base = fence_foot + 6 + rng.range(0, 4);
    const Rgb bloom = i % 3 == 0 ? hex(0xe8e0f0) : i % 3 == 1 ? hex(0xb06890) : hex(0xd8b0d0);
    spike(c, rng, x, base, rng.range(26, 40), bloom, 0.5f + 0.3f * (i % 2));
  }
  for (int i = 0; i < 5; ++i) {  // a spike or two against the glasshouse, black on the glow
    spike(c, rng, 214 + i * 17.f, 152 - i * 1.6f, rng.range(20, 30), hex(0x100806), 0);
  }
  // The rose bush at the front left, big and near, and the tobacco flowers on the right.
  for (int i = 0; i < 220; ++i) {
    const float a = rng.range(3.1416f, 6.2832f), r = std::sqrt(rng.uniform());
    const float x = 22 + std::cos(a) * r * 36 / shape, y = 200 + std::sin(a) * r * 44;
    ellipse(c, x, y, rng.range(1.5f, 3.f), rng.range(1.f, 2.f),
            mix(hex(0x020603), hex(0x1c3420), rng.uniform() * 0.7f));
  }
  for (int i = 0; i < 14; ++i) {
    const float a = rng.range(3.4f, 6.0f), r = 0.35f + 0.6f * std::sqrt(rng.uniform());
    const float x = 22 + std::cos(a) * r * 34 / shape, y = 200 + std::sin(a) * r * 40;
    flower(c, x, y, rng.range(3.f, 4.5f), hex(0xe8ecf0), hex(0xb0b080));
    c.blend(static_cast<int>(x + 1), static_cast<int>(y + 1), hex(0x506068), 0.8f);
  }
  for (int i = 0; i < 60; ++i) {
    const float x = rng.range(226, 320), y = rng.range(160, 186);
    const float base = 200;
    line(c, {x, y}, {x + rng.range(-3, 3), base}, hex(0x06120a));
    if (i % 2 == 0)
      flower(c, x, y, rng.range(1.8f, 2.8f), hex(0xd8e4dc), hex(0x90a090));
    else
      ellipse(c, x, y + 2, 2.5f, 1.5f, hex(0x0a1a10));
  }
  // The bird bath on the lawn, the moon in its water.
  polygon(c, {{84, 170}, {90, 170}, {89, 150}, {85, 150}}, hex(0x2a3232));
  line(c, {89, 150}, {89, 170}, hex(0x4a5656));
  ellipse(c, 87, 168 + 3, 6 / shape, 2, hex(0x1a2222));
  ellipse(c, 87, 149, 11 / shape, 3, hex(0x3a4646));
  ellipse(c, 87, 148.5f, 9 / shape, 2, hex(0x8a9aa0));
  c.at(89, 148) = hex(0xf0f4e0);
  c.at(90, 148) = hex(0xf0f4e0);
  // The watering can left on the path.
  polygon(c, {{150, 170}, {162, 170}, {161, 180}, {151, 180}}, hex(0x2a3234));
  line(c, {162, 176}, {170, 168}, hex(0x2a3234));
  line(c, {162, 177}, {170, 169}, hex(0x2a3234));
  line(c, {151, 170}, {161, 170}, hex(0x7a8a8a));
  glow(c, shape, 188 * shape, 128, 30, hex(0x4a2a0c), 0.45f);
  glow(c, shape, 186 * shape, 152, 16, hex(0x5a3410), 0.5f);
  return c;
}

}  // namespace picgen
