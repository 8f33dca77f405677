// The lake at dusk, the last of it: the sun an hour gone, the west still faintly warm behind
// the hills, the evening star out; a jetty with a lantern on its end post, a boat tied to it, a
// diver crossing the still water, one cabin lit on the far shore.
#include "tools/picgen/paint.h"
#include "tools/picgen/pictures.h"

namespace picgen {

Canvas draw_dusk_lake(int w, int h) {
  Canvas c(w, h);
  const int shore = 292;  // the far shore's waterline, where the mirror begins
  Rng rng(15);

  // The sky: indigo above, cold blue-green low down, and the west (left) still warm.
  const Ramp sky({0x03041a, 0x070926, 0x0c1032, 0x141a42, 0x1e2850, 0x2a385c, 0x3a4a66, 0x4c5c6c,
                  0x6a6670, 0x8a7068});
  for (int y = 0; y < shore; ++y) {
    for (int x = 0; x < w; ++x) {
      const float t = y / static_cast<float>(shore);
      const float west = std::exp(-std::pow((x - 80) / 260.f, 2.f)) * std::exp(-(shore - y) / 70.f);
      c.at(x, y) = sky.at(0.72f * std::pow(t, 1.3f) + 0.3f * west, x, y);
    }
  }
  // Long still clouds, lit underneath on the western side.
  for (int y = 120; y < 250; ++y) {
    for (int x = 0; x < w; ++x) {
      const float v =
          fbm(x / 260.f, y / 7.f, 5, 151u) * smooth(120, 170, y) * (1 - smooth(220, 250, y));
      const float cover = smooth(0.34f, 0.5f, v);
      if (cover <= bayer4(x, y) * 0.9f) continue;
      const float west = std::exp(-std::pow((x - 80) / 300.f, 2.f));
      c.at(x, y) = mix(hex(0x141a34), hex(0x6a4a58), west * (0.4f + 0.6f * smooth(0.4f, 0.6f, v)));
    }
  }
  // The evening star in the west and a few of the first stars above.
  glow(c, 1, 132, 96, 3, hex(0xfff8e0), 0.7f);
  for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
    c.at(132 + dx, 96 + dy) = hex(0xfffff0);
  stars(c, rng, 40, 110, hex(0xc8d0f0), [&](int, int y) { return rng.uniform() < y / 110.f; });

  // The hills: a far range with one high peak, a nearer wooded range, their western slopes
  // rimmed by what is left of the light.
  const std::vector<float> far = midpoint_ridge(w, 0.55f, 152);
  const std::vector<float> mid = midpoint_ridge(w, 0.5f, 153);
  const std::vector<float> crag = midpoint_ridge(w, 0.68f, 163);
  std::vector<int> far_top(static_cast<size_t>(w)), mid_top(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    // The high fell: a broad shoulder to the west, a steep crag to the east, its crest broken.
    const float d = (x - 452.f) / (x < 452 ? 190.f : 120.f);
    const float peak = std::max(0.f, 1 - std::fabs(d));
    far_top[x] = static_cast<int>(shore - 40 - 40 * far[x] -
                                  120 * std::pow(peak, 1.3f) * (0.55f + 0.45f * crag[x]));
    mid_top[x] = static_cast<int>(shore - 14 - 34 * mid[x] * (0.4f + 0.6f * smooth(0, 260, x)));
  }
  const Ramp far_hill({0x0c1230, 0x111838, 0x161f40, 0x1e284a, 0x2a3456, 0x3a4462});
  const Ramp mid_hill({0x080c1c, 0x0c1224, 0x10182c, 0x161e34});
  for (int x = 0; x < w; ++x) {
    const float slope = x > 0 ? static_cast<float>(far_top[x - 1] - far_top[x]) : 0;  // >0 rising
    for (int y = std::max(0, far_top[x]); y < shore; ++y) {
      const float depth = static_cast<float>(y - far_top[x]);
      const float rim = slope < 0 ? 0 : std::exp(-depth / 6.f) * std::min(1.f, slope * 0.5f);
      const float gully = fbm(x / 14.f + y / 40.f, y / 9.f, 4, 154u);
      const float haze = smooth(shore - 50, shore, y);  // mist lying at the hills' feet
      c.at(x, y) = far_hill.at(0.1f + 0.35f * gully + 0.6f * rim + 0.5f * haze, x, y);
    }
    for (int y = std::max(0, mid_top[x]); y < shore; ++y) {
      const float trees = fbm(x / 4.f, y / 5.f, 3, 155u);
      const float haze = smooth(shore - 20, shore, y) * 0.6f;
      c.at(x, y) = mid_hill.at(0.2f + 0.4f * trees + haze, x, y);
    }
  }
  // Pines along the far shore, thick on the left, thinning to the right.
  for (int i = 0; i < 170; ++i) {
    const float x = std::pow(rng.uniform(), 1.6f) * w;
    const float height = rng.range(10, 30) * (1.2f - x / w * 0.5f);
    const float base = shore + 1;
    for (int y = static_cast<int>(base - height); y <= base; ++y) {
      const float t = (y - (base - height)) / height;
      const float tier = std::fmod(t * 5.5f, 1.f);
      const float half = (0.06f + 0.24f * t) * height * (0.55f + 0.45f * tier) + 0.4f;
      for (int px = static_cast<int>(x - half); px <= x + half; ++px)
        c.blend(px, y, hex(0x03050c), 1);
    }
  }
  // The cabin among them, one window lit.
  const float cabin_x = 176;
  polygon(c,
          {{cabin_x - 12, shore + 1.f},
           {cabin_x + 12, shore + 1.f},
           {cabin_x + 12, shore - 11.f},
           {cabin_x, shore - 19.f},
           {cabin_x - 12, shore - 11.f}},
          hex(0x04060c));
  rect(c, static_cast<int>(cabin_x + 3), shore - 8, static_cast<int>(cabin_x + 7), shore - 4,
       hex(0xffc060));
  glow(c, 1, cabin_x + 5, shore - 6, 5, hex(0x7a4418), 0.6f);

  // The water: everything above, mirrored, darker and bluer, broken by long slow ripples; mist
  // in bands over it near the far shore.
  for (int y = shore; y < h; ++y) {
    const float dy = static_cast<float>(y - shore);
    for (int x = 0; x < w; ++x) {
      const float ripple =
          std::sin(dy * 0.9f / (1 + dy * 0.01f) + fbm(x / 80.f, dy / 8.f, 3, 156u) * 6);
      const float sy = shore - 1 - dy + ripple * (0.5f + dy * 0.02f);
      const float sx = x + ripple * dy * 0.01f;
      Rgb col = c.sample(sx, std::max(0.f, sy)) * 0.72f + hex(0x040814);
      // Lines of light where the ripples face the sky.
      if (ripple > 0.93f && fbm(x / 30.f, dy / 2.f, 2, 157u) > 0.5f)
        col = mix(col, hex(0x4a5a70), 0.5f);
      const float mist =
          smooth(0.45f, 0.7f, fbm(x / 160.f, dy / 6.f, 4, 158u)) * std::exp(-dy / 40.f);
      col = mix(col, hex(0x3a4a62), mist * 0.55f);
      c.at(x, y) = col;
    }
  }
  // The cabin window's light laid across the water.
  for (int y = shore + 2; y < shore + 120; ++y) {
    const float dy = static_cast<float>(y - shore);
    for (int k = -2; k <= 2; ++k) {
      const float wobble = std::sin(dy * 0.7f + k) * (1 + dy * 0.03f);
      const float a = 0.7f * std::exp(-dy / 60.f) * (k == 0 ? 1 : 0.45f) *
                      smooth(0.3f, 0.6f, noise(dy / 1.5f, k, 159u));
      c.blend(static_cast<int>(cabin_x + 5 + k + wobble), y, hex(0xd08a38), a);
    }
  }
  // A diver swimming out, the V of its wake spreading silver behind it.
  {
    const float bx = 236, by = 336;
    for (float k = 0; k < 120; k += 0.5f) {
      const float spread = k * 0.22f;
      const float a = 0.7f * std::exp(-k / 60.f);
      for (float side : {-1.f, 1.f}) {
        const int x = static_cast<int>(bx + 4 + k),
                  y = static_cast<int>(by + 1 + side * spread * 0.35f);
        c.blend(x, y, hex(0x8a9ab0), a * (0.6f + 0.4f * std::sin(k * 0.8f)));
      }
    }
    ellipse(c, bx + 4, by, 10, 3, hex(0x04050a));
    ellipse(c, bx - 5, by - 4, 2.6f, 2.4f, hex(0x04050a));
    rect(c, static_cast<int>(bx - 5), static_cast<int>(by - 3), static_cast<int>(bx - 3),
         static_cast<int>(by), hex(0x04050a));
    line(c, {bx - 8, by - 4}, {bx - 12, by - 3.5f}, hex(0x04050a));
    line(c, {bx - 3, by}, {bx + 10, by + 0.5f}, hex(0x202838));
  }

  // The jetty: planks on posts running out from the near right, lit by the lantern on its end.
  const Point end_l{306, 352}, end_r{344, 350};    // its far end
  const Point foot_l{400, 482}, foot_r{600, 482};  // where it leaves the picture
  const Point lantern{309, 318};
  auto jetty_edge = [&](Point a, Point b, float t) {
    return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  };
  const Ramp plank({0x050406, 0x0c0a0c, 0x161212, 0x241a16, 0x3a2818, 0x5a3c1e, 0x8a5c2a});
  // Posts under the jetty first, in the water, with their reflections.
  for (int i = 0; i <= 5; ++i) {
    const float t = std::pow(i / 5.f, 1.6f);
    for (const auto& [a, b] : {std::pair{end_l, foot_l}, {end_r, foot_r}}) {
      const Point p = jetty_edge(a, b, t);
      const float s = 1 + t * 5;  // nearer posts are fatter
      rect(c, static_cast<int>(p.x - s), static_cast<int>(p.y), static_cast<int>(p.x + s),
           static_cast<int>(p.y + 6 + 18 * t), hex(0x050406));
      for (int y = static_cast<int>(p.y + 6 + 18 * t); y < p.y + 30 + 60 * t && y < h; ++y) {
        const float wob = std::sin(y * 0.5f) * (1 + t);
        for (int x = static_cast<int>(p.x - s + wob); x <= p.x + s + wob; ++x)
          c.blend(x, y, hex(0x05060c), 0.6f);
      }
    }
  }
  // The deck: rows of planks across it, getting longer and thicker towards us.
  for (int y = static_cast<int>(end_l.y); y < h; ++y) {
    const float t = (y - end_l.y) / (foot_l.y - end_l.y);
    const Point l = jetty_edge(end_l, foot_l, t), r = jetty_edge(end_r, foot_r, t);
    const float rows = std::sqrt(t) * 26;  // plank courses
    const bool gap = rows - std::floor(rows) < 0.08f + 0.04f * (1 - t);
    const float d_lamp = std::hypot((l.x + r.x) / 2 - lantern.x, y - lantern.y);
    const float lit = 0.9f * std::exp(-d_lamp / 70.f) + 0.12f;
    for (int x = static_cast<int>(l.x); x <= r.x; ++x) {
      const float u = (x - l.x) / std::max(1.f, r.x - l.x);
      const float grain = fbm(u * 4, rows * 3, 2, 160u);
      const float board = hash2(static_cast<int>(rows), 0, 161u);
      c.at(x, y) =
          gap ? hex(0x030203) : plank.at(lit * (0.7f + 0.3f * grain) + 0.08f * board, x, y);
    }
    // The deck's edge facing us on the left catches the light.
    c.at(static_cast<int>(l.x), y) = plank.at(lit * 0.6f, static_cast<int>(l.x), y);
  }
  // The end post and its lantern.
  rect(c, static_cast<int>(lantern.x - 3), static_cast<int>(lantern.y + 6),
       static_cast<int>(lantern.x + 2), 362, hex(0x0a0706));
  rect(c, static_cast<int>(lantern.x - 4), static_cast<int>(lantern.y - 7),
       static_cast<int>(lantern.x + 3), static_cast<int>(lantern.y - 5), hex(0x0a0706));
  rect(c, static_cast<int>(lantern.x - 3), static_cast<int>(lantern.y - 5),
       static_cast<int>(lantern.x + 2), static_cast<int>(lantern.y + 5), hex(0xffd890));
  rect(c, static_cast<int>(lantern.x - 1), static_cast<int>(lantern.y - 3),
       static_cast<int>(lantern.x), static_cast<int>(lantern.y + 3), hex(0xffffff));
  glow(c, 1, lantern.x, lantern.y, 22, hex(0x8a5018), 0.55f);
  glow(c, 1, lantern.x, lantern.y, 5, hex(0xffd890), 0.6f);
  for (int y = 358; y < h; ++y) {  // its light on the water beside the jetty
    const float dy = static_cast<float>(y - 358);
    for (int k = -3; k <= 3; ++k) {
      const float wob = std::sin(dy * 0.6f + k * 0.7f) * (1.5f + dy * 0.04f);
      const float a = 0.8f * std::exp(-dy / 45.f) * std::exp(-std::fabs(k) / 1.5f) *
                      smooth(0.3f, 0.55f, noise(dy / 2.f, k * 0.5f, 162u));
      c.blend(static_cast<int>(lantern.x - 4 + k + wob - dy * 0.15f), y, hex(0xffb050), a);
    }
  }
  // The rowing boat tied along the jetty's left side, its painter to a post.
  {
    const float bx = 268, by = 408;
    std::vector<Point> hull, inner;
    for (int i = 0; i <= 20; ++i) {
      const float t = i / 20.f, a = t * 3.1416f;
      hull.push_back({bx - 62 + 124 * t + 10 * (t > 0.9f ? (t - 0.9f) * 10 : 0),
                      by - 4 + std::sin(a) * 14 - (t > 0.85f ? (t - 0.85f) * 40 : 0)});
    }
    for (int i = 20; i >= 0; --i) {
      const float t = i / 20.f, a = t * 3.1416f;
      hull.push_back(
          {bx - 62 + 124 * t, by - 4 - std::sin(a) * 12 - (t > 0.85f ? (t - 0.85f) * 30 : 0)});
    }
    for (int i = 0; i <= 16; ++i) {
      const float t = 0.06f + 0.84f * i / 16.f, a = (t - 0.06f) / 0.84f * 3.1416f;
      inner.push_back({bx - 62 + 124 * t, by - 4 + std::sin(a) * 7});
    }
    for (int i = 16; i >= 0; --i) {
      const float t = 0.06f + 0.84f * i / 16.f, a = (t - 0.06f) / 0.84f * 3.1416f;
      inner.push_back({bx - 62 + 124 * t, by - 4 - std::sin(a) * 9});
    }
    // Its reflection, then the hull, the inside, the thwarts.
    std::vector<Point> mirror = hull;
    for (Point& p : mirror) p.y = 2 * (by + 10) - p.y;
    polygon(c, mirror, hex(0x04050a), 0.7f);
    polygon(c, hull, hex(0x1a2a3a));
    scan_polygon(c, hull, [&](int x, int y) {
      const float lit = std::exp(-std::hypot(x - lantern.x, y - lantern.y) / 90.f);
      // White paint gone grey in the dusk, warm on the side towards the lantern.
      c.at(x, y) = mix(hex(0x1a2432), hex(0x9a9a90), lit * (y < by + 2 ? 1.2f : 0.6f));
    });
    polygon(c, inner, hex(0x140c0a));
    for (float t : {0.3f, 0.55f, 0.75f}) {
      rect(c, static_cast<int>(bx - 62 + 124 * t - 2), static_cast<int>(by - 6),
           static_cast<int>(bx - 62 + 124 * t + 2), static_cast<int>(by + 5), hex(0x3a2816));
    }
    line(c, {bx + 58, by - 10}, {end_l.x + 10, end_l.y + 18}, hex(0x5a4a38));
  }
  return c;
}

}  // namespace picgen
