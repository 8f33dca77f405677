// The copper moon: the moon in the earth's shadow, the colour of an old penny, high over the
// hills; with its light gone the Milky Way comes out. Someone has carried a telescope up the
// hill behind the cottage to watch.
#include "tools/picgen/paint.h"
#include "tools/picgen/pictures.h"

namespace picgen {

Canvas draw_copper_moon(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  const float mx = 204, my = 52, mr = 24;  // display units
  Rng rng(17);

  // The sky, dark as it only is when the moon goes out, a little violet at the hills.
  const Ramp sky({0x010106, 0x02040e, 0x040818, 0x080e24, 0x0e142e, 0x161a36, 0x221e3a});
  // The Milky Way: a band from lower left to upper right, its dark lanes down the middle.
  auto galaxy = [&](float px, float y) {
    const float across = (y - (150 - px * 0.55f)) / 30.f;
    const float band = std::exp(-across * across);
    const float lanes =
        smooth(0.45f, 0.7f, fbm(px / 20.f, y / 12.f, 4, 171u)) * std::exp(-across * across * 4);
    return band * (0.4f + 0.6f * fbm(px / 9.f, y / 9.f, 4, 172u)) * (1 - 0.8f * lanes);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = x * shape;
      const float d = std::hypot(px - mx, y - my);
      c.at(x, y) = sky.at(
          0.08f + y / 280.f + 0.6f * galaxy(px, y) + 0.2f * std::exp(-(d - mr) / 24.f), x, y);
    }
  }
  // Stars everywhere, thickest in the band.
  for (int i = 0; i < 900; ++i) {
    const float px = rng.range(0, w * shape), y = rng.range(0, 160);
    const float g = galaxy(px, y);
    if (rng.uniform() > 0.25f + g) continue;
    if (std::hypot(px - mx, y - my) < mr + 3) continue;
    const float b = std::pow(rng.uniform(), 3.f);
    const Rgb col = mix(hex(0xa8b8ff), hex(0xffe0c0), rng.uniform());
    const int x = static_cast<int>(px / shape), iy = static_cast<int>(y);
    c.blend(x, iy, col, 0.35f + 0.65f * b);
    if (b > 0.75f) {
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        c.blend(x + dx, iy + dy, col, 0.4f * b);
    }
  }

  // The moon: copper in the shadow, darker at the shadow's heart (up and to the right), a rim
  // of orange light on the lower left where the shadow ends; its seas still show.
  const Ramp moon(
      {0x140604, 0x260a06, 0x3a1208, 0x521c0c, 0x6c2810, 0x8a3814, 0xac501c, 0xd0742c, 0xf0a050});
  for (int y = static_cast<int>(my - mr - 1); y <= my + mr + 1; ++y) {
    for (int x = static_cast<int>((mx - mr - 1) / shape); x <= (mx + mr + 1) / shape; ++x) {
      const float u = ((x + 0.5f) * shape - mx) / mr, v = (y + 0.5f - my) / mr;
      const float r2 = u * u + v * v;
      if (r2 > 1) continue;
      const float seas = smooth(0.46f, 0.62f, fbm(u * 1.8f + 2, v * 1.8f + 5, 5, 173u));
      const float umbra = std::hypot(u - 0.55f, v + 0.45f);  // distance from the shadow's middle
      const float lum = 0.15f + 0.45f * smooth(0.4f, 1.6f, umbra) + 0.12f * std::sqrt(1 - r2) -
                        0.18f * seas + 0.45f * smooth(1.35f, 1.75f, umbra);
      c.at(x, y) = moon.at(lum, x, y);
    }
  }
  glow(c, shape, mx, my, 14, hex(0x3a1408), 0.35f);

  // Thin cloud drifting under the moon.
  for (int y = 74; y < 100; ++y) {
    for (int x = 0; x < w; ++x) {
      const float near_moon = std::exp(-std::fabs(x * shape - mx - 20) / 70.f);
      const float v = fbm(x * shape / 30.f, y / 3.f, 4, 174u) * smooth(74, 84, y) *
                      (1 - smooth(90, 100, y)) * (0.6f + 0.5f * near_moon);
      if (smooth(0.4f, 0.58f, v) > bayer4(x, y) * 0.9f + 0.05f) {
        c.at(x, y) = mix(hex(0x0a0a16), hex(0x4a2418), std::exp(-std::fabs(x * shape - mx) / 60.f));
      }
    }
  }

  // The hills: a far range, and the near hill with the cottage, the pines and the watcher.
  const std::vector<float> far = midpoint_ridge(w, 0.5f, 175);
  const std::vector<float> near = midpoint_ridge(w, 0.45f, 176);
  std::vector<int> near_top(static_cast<size_t>(w));
  const Ramp far_hill({0x06060e, 0x0a0a16, 0x10101e});
  for (int x = 0; x < w; ++x) {
    const int far_y = static_cast<int>(146 + 20 * far[x]);
    for (int y = far_y; y < h; ++y) {
      c.at(x, y) =
          far_hill.at(0.3f + 0.5f * fbm(x / 8.f, y / 4.f, 3, 177u) - (y - far_y) / 40.f, x, y);
    }
    // The near hill rises to a knoll on the right.
    const float knoll = std::exp(-std::pow((x * shape - 200) / 50.f, 2.f));
    near_top[x] = static_cast<int>(176 + 14 * near[x] - 26 * knoll);
    for (int y = near_top[x]; y < h; ++y) c.at(x, y) = hex(0x030306);
  }
  // Pines down the slope on the left.
  for (int i = 0; i < 24; ++i) {
    const float px = rng.range(0, 140);
    const int x = std::clamp(static_cast<int>(px / shape), 0, w - 1);
    const float base = near_top[x] + 3.f, height = rng.range(12, 30);
    for (int y = static_cast<int>(base - height); y <= base && y < h; ++y) {
      const float t = (y - (base - height)) / height;
      const float half =
          (0.05f + 0.28f * t) * height * (0.6f + 0.4f * std::fmod(t * 4.5f, 1.f)) + 0.3f;
      for (int qx = static_cast<int>((px - half) / shape); qx <= (px + half) / shape; ++qx)
        c.blend(qx, y, hex(0x020204), 1);
    }
  }
  // The cottage among them: its gable, chimney and smoke, one window lit and its light on the
  // grass.
  {
    const int hx = static_cast<int>(150 / shape), hy = near_top[hx] + 4;
    polygon(c,
            {{hx - 14.f, hy + 2.f},
             {hx + 14.f, hy + 2.f},
             {hx + 14.f, hy - 9.f},
             {hx + 5.f, hy - 16.f},
             {hx - 10.f, hy - 16.f},
             {hx - 17.f, hy - 9.f}},
            hex(0x020204));
    rect(c, hx + 6, hy - 21, hx + 9, hy - 14, hex(0x020204));
    for (int k = 0; k < 60; ++k) {  // smoke going straight up in the still air, then leaning
      const float sx = hx + 7.5f + k * k * 0.01f + std::sin(k / 6.f) * 1.2f,
                  sy = hy - 22 - k * 0.7f;
      c.blend(static_cast<int>(sx), static_cast<int>(sy), hex(0x2a2230), 0.5f * (1 - k / 60.f));
    }
    rect(c, hx - 6, hy - 6, hx - 3, hy - 3, hex(0xffb050));
    rect(c, hx + 3, hy - 6, hx + 6, hy - 3, hex(0x6a3a18));
    glow(c, shape, (hx - 4.5f) * shape, hy - 4, 6, hex(0x5a2a0a), 0.5f);
  }
  // The watcher on the knoll: a figure at the eyepiece of a telescope on its tripod, pointed at
  // the moon.
  {
    const float kx = 200;
    const int x0 = static_cast<int>(kx / shape);
    const float ground = static_cast<float>(near_top[x0]);
    const Rgb ink = hex(0x020204);
    const float fx = kx / shape;
    // The tripod and the tube.
    line(c, {fx + 6, ground - 9}, {fx + 3, ground + 1}, ink);
    line(c, {fx + 6, ground - 9}, {fx + 9, ground + 1}, ink);
    line(c, {fx + 6, ground - 9}, {fx + 6, ground + 1}, ink);
    polygon(c,
            {{fx + 1, ground - 8},
             {fx + 2, ground - 10},
             {fx + 14, ground - 17},
             {fx + 14.5f, ground - 14.5f}},
            ink);
    // The figure, bent to the eyepiece: legs, coat, shoulders, head.
    polygon(c,
            {{fx - 4, ground + 1},
             {fx - 2.5f, ground - 8},
             {fx - 3.5f, ground - 14},
             {fx - 1, ground - 17},
             {fx + 1, ground - 16},
             {fx + 1.5f, ground - 13},
             {fx, ground - 8},
             {fx, ground + 1},
             {fx - 1.5f, ground + 1},
             {fx - 2, ground - 5},
             {fx - 2.5f, ground + 1}},
            ink);
    ellipse(c, fx + 1, ground - 18, 1.8f, 2.2f, ink);
    // The moon catches the rim of the tube.
    c.blend(static_cast<int>(fx + 13), static_cast<int>(ground - 17), hex(0x8a3a18), 0.8f);
  }
  return c;
}

}  // namespace picgen
