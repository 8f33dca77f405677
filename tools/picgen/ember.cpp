// The ember coast: a driftwood fire on the shingle of a cove after midnight, two people on a
// log beside it, sparks going up on the wind past the cliff the fire lights; overcast, the sea
// black but for the breakers.
#include "tools/picgen/paint.h"
#include "tools/picgen/pictures.h"

namespace picgen {

Canvas draw_ember_coast(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  const int horizon = 88;
  const float fx = 118, fy = 160;  // the fire's heart, in pixels
  Rng rng(18);
  // How much of the fire's light reaches a point, in pixels.
  auto firelight = [&](float x, float y, float reach) {
    return std::exp(-std::hypot((x - fx) * shape, (y - fy) * 1.1f) / reach);
  };

  // Cloud down to the sea: dark plum, the fire warming its underside a little over the cove.
  const Ramp sky({0x050308, 0x0a060e, 0x100a14, 0x18101a, 0x22141e, 0x2e1a20});
  for (int y = 0; y < horizon; ++y) {
    for (int x = 0; x < w; ++x) {
      const float cloud = fbm(x / 70.f, y / 14.f, 5, 181u);
      c.at(x, y) =
          sky.at(0.15f + 0.4f * cloud + 0.25f * y / horizon + 0.5f * firelight(x, y, 140), x, y);
    }
  }
  // The sea: black, swell lines faintly grey to the horizon, a ship's light far out.
  const Ramp sea({0x020204, 0x05050a, 0x0a0a12, 0x121420, 0x1c1e2c});
  for (int y = horizon; y < 150; ++y) {
    const float dy = static_cast<float>(y - horizon);
    for (int x = 0; x < w; ++x) {
      const float swell =
          0.5f + 0.5f * std::sin(dy * dy * 0.05f + fbm(x / 30.f, dy / 4.f, 3, 182u) * 5);
      c.at(x, y) =
          sea.at(0.12f + 0.14f * swell * smooth(0, 40, dy) + 0.6f * firelight(x, y, 70), x, y);
    }
  }
  c.at(52, horizon - 1) = hex(0xffe0a0);
  c.at(53, horizon - 1) = hex(0x806040);

  // The far headland on the left, black on the cloud.
  const std::vector<float> far = midpoint_ridge(w, 0.5f, 183);
  for (int x = 0; x < 90; ++x) {
    const int top = static_cast<int>(horizon - 4 - 18 * far[x] * (1 - smooth(30, 90, x)));
    for (int y = top; y < horizon + 1; ++y) c.at(x, y) = hex(0x060408);
  }

  // The cliff on the right, its face lit from below by the fire: ledges of rock slanting down
  // to the shingle, red where the light reaches, dark above and away.
  const Ramp rock({0x040204, 0x0c0608, 0x18080a, 0x2a0e0c, 0x44160e, 0x6a2410, 0x9a3c14, 0xd06a24});
  const std::vector<float> crest = midpoint_ridge(w, 0.6f, 184);
  std::vector<int> face(static_cast<size_t>(h));  // the cliff's left edge, row by row
  for (int y = 0; y < h; ++y) {
    face[y] = static_cast<int>(206 + 40 * smooth(0, 170, y) - 18 * fbm(0, y / 9.f, 3, 185u) +
                               (y < 30 ? (30 - y) * 1.2f : 0));
  }
  for (int y = 0; y < 176; ++y) {
    for (int x = std::max(0, face[y]); x < w; ++x) {
      if (y < 10 + 14 * crest[x]) continue;  // the cliff top's broken edge on the sky
      const float ledge =
          std::sin((y + (x - face[y]) * 0.45f) * 0.6f + fbm(x / 7.f, y / 5.f, 3, 186u) * 4);
      const float lip = smooth(0.55f, 0.9f, ledge);  // the top of each ledge faces the fire
      const float edge = std::exp(-(x - face[y]) / 14.f);
      const float lit = firelight(x, y, 80) * (0.5f + 0.5f * edge) * (0.55f + 0.7f * lip);
      c.at(x, y) = rock.at(0.08f + 1.5f * lit + 0.1f * fbm(x / 2.f, y / 2.f, 2, 187u), x, y);
    }
  }

  // The shingle of the cove, curving down to the water, wet and shining at its edge.
  const Ramp shingle(
      {0x030203, 0x0a0606, 0x160c0a, 0x24140e, 0x3a2012, 0x5a3418, 0x8a5424, 0xc07a34});
  auto tideline = [&](float x) { return 146 + 10 * std::sin(x / 60.f) - (x - 160) * 0.05f; };
  for (int y = 132; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float edge = tideline(static_cast<float>(x));
      if (y < edge || (x >= face[y] && y < 176)) continue;
      const float pebble = fbm(x / 1.6f, y / 1.2f, 2, 188u);
      const float lit = firelight(x, y, 55);
      c.at(x, y) = shingle.at(0.05f + 1.2f * lit * (0.6f + 0.6f * pebble), x, y);
    }
  }
  // The breakers: lines of foam running up the cove, pink in the firelight.
  for (int k = 0; k < 3; ++k) {
    for (int x = 0; x < w; ++x) {
      const float y0 = tideline(static_cast<float>(x)) - 1 - k * 4.5f - k * k * 1.5f +
                       1.5f * std::sin(x / 14.f + k);
      const float foam = smooth(0.3f, 0.45f, fbm(x / 30.f, k * 3.f, 3, 189u)) * (1 - k * 0.25f);
      if (foam < 0.2f || x >= face[std::clamp(static_cast<int>(y0), 0, h - 1)]) continue;
      const float lit = firelight(x, y0, 70);
      const Rgb col = mix(hex(0x2a2a38), hex(0xe89070), std::min(1.f, lit * 2));
      c.blend(x, static_cast<int>(y0), col, foam);
      c.blend(x, static_cast<int>(y0) + 1, col * 0.6f, foam * 0.6f);
    }
  }
  // The fire's road on the wet sand at the water's edge.
  for (int y = 136; y < 160; ++y) {
    for (int x = 0; x < w; ++x) {
      const float edge = tideline(static_cast<float>(x));
      if (y < edge - 2 || y > edge + 5) continue;
      const float road = std::exp(-std::pow((x - fx) / 14.f, 2.f));
      c.blend(x, y, hex(0xffa040), road * 0.6f * smooth(0.3f, 0.6f, noise(x / 2.f, y, 190u)));
    }
  }

  // Smoke leaning off to the right on the wind, lit from beneath.
  for (int y = 20; y < 150; ++y) {
    for (int x = 100; x < w; ++x) {
      const float up = (fy - 10 - y) / 130.f;
      if (up < 0) continue;
      const float centre = fx + up * up * 260 + 4;
      const float spread = 4 + up * 40;
      const float dens = std::exp(-std::pow((x - centre) / spread, 2.f)) *
                         smooth(0.35f, 0.7f, fbm(x / 12.f, y / 8.f, 4, 191u)) * (1 - up);
      c.blend(x, y, mix(hex(0x2a1a1c), hex(0x8a4a30), std::exp(-up * 4)), dens * 0.55f);
    }
  }

  // The driftwood logs, crossed, and the ring of stones.
  for (const auto& [a, b] :
       {std::pair{Point{104, 168}, Point{134, 160}}, {Point{106, 159}, Point{132, 169}}}) {
    for (float t = 0; t <= 1; t += 0.02f) {
      ellipse(c, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 2.2f, 2.f, hex(0x140806));
    }
  }
  for (int i = 0; i < 11; ++i) {
    const float a = i * 0.5712f;
    const float sx = fx + std::cos(a) * 22, sy = fy + 8 + std::sin(a) * 6;
    ellipse(c, sx, sy, 3.2f, 2.2f, hex(0x2a1410));
    c.blend(static_cast<int>(sx), static_cast<int>(sy - 1), hex(0xd07a40), 0.8f);
  }
  // The flames: tongues of heat licking up from the logs, white at the root, red at the tips.
  const Ramp flame({0x3a0804, 0x7a1406, 0xb82808, 0xe85010, 0xff8a1c, 0xffc040, 0xfff0a0});
  for (int y = static_cast<int>(fy - 44); y < fy + 6; ++y) {
    for (int x = static_cast<int>(fx - 22); x < fx + 22; ++x) {
      const float v = (fy + 4 - y) / 46.f;  // 0 at the root, 1 at the tallest tip
      const float u = (x - fx - v * v * 6) * shape / (14 * (1 - 0.7f * v) + 1);
      const float lick = fbm(x / 3.f, y / 5.f + 9, 4, 192u);
      const float heat = 1 - u * u - v * 1.1f + (lick - 0.5f) * 1.3f * (0.3f + v);
      if (heat <= 0.05f) continue;
      c.at(x, y) = flame.at(std::min(1.f, heat * 1.1f + 0.1f * (1 - v)), x, y);
    }
  }
  glow(c, shape, fx * shape, fy - 10, 26, hex(0x8a3010), 0.5f);
  glow(c, shape, fx * shape, fy - 6, 8, hex(0xffa040), 0.5f);

  // The two on the log to the right of it, lit down their fire-side edges.
  // Each sits hunched towards the fire, knees drawn up, arms round them; the edge towards
  // the fire catches it.
  auto figure = [&](float x, float base, float scale, float slump) {
    const Point outline[] = {{5, 0},      {5.5f, -7},   {4.5f, -13},   {2.5f, -16},  {2.5f, -18},
                             {1.5f, -21}, {-1, -22},    {-3, -20.5f},  {-3.2f, -18}, {-2, -16},
                             {-4, -13},   {-8, -10.5f}, {-10.5f, -10}, {-12, -7},    {-12.5f, 1},
                             {-9, 1.5f},  {-8.5f, -5},  {-6, -3},      {-4, 0}};
    std::vector<Point> body;
    for (const Point& p : outline) {
      body.push_back({x + (p.x + slump * std::max(0.f, -p.y - 12) * 0.3f) * scale / shape,
                      base + p.y * scale});
    }
    std::vector<int> left(static_cast<size_t>(h), w);
    scan_polygon(c, body, [&](int px, int py) {
      c.at(px, py) = hex(0x070304);
      left[py] = std::min(left[py], px);
    });
    for (int py = 0; py < h; ++py) {
      if (left[py] < w) c.at(left[py], py) = hex(0xc05020);
    }
  };
  for (float t = 0; t <= 1; t += 0.01f) {  // the log they sit on
    ellipse(c, 148 + 56 * t, 175 - 3 * t, 2.8f, 2.8f, hex(0x1a0a08));
    c.blend(static_cast<int>(148 + 56 * t), static_cast<int>(173 - 3 * t), hex(0x8a3a18),
            0.6f * (1 - t));
  }
  figure(166, 173, 1.35f, 0.6f);
  figure(190, 171, 1.25f, -0.4f);

  // The sparks: a stream up from the fire, blown right and scattering, the highest fading.
  for (int i = 0; i < 260; ++i) {
    const float up = std::pow(rng.uniform(), 1.5f);
    const float y = fy - 30 - up * 150;
    const float drift = up * up * 200 + rng.range(-8, 8) * (0.3f + up * 3);
    const float x = fx + drift + std::sin(up * 14 + i) * 6 * up;
    if (y < 0 || x >= w) continue;
    const float heat = (1 - up) * rng.range(0.6f, 1.f);
    const Rgb col = flame.step(static_cast<int>(2 + heat * 4.9f));
    c.blend(static_cast<int>(x), static_cast<int>(y), col, 0.5f + 0.5f * heat);
    if (heat > 0.5f) {  // the brightest leave a short trail behind them
      c.blend(static_cast<int>(x - 1), static_cast<int>(y + 1), flame.step(2), 0.5f * heat);
    }
  }
  return c;
}

}  // namespace picgen
