// A kestrel hovering over the moor, black against the moon as it clears the skyline.
#include "tools/picgen/paint.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

// Coverage in [0, 1] a pixel, for shapes put together before they go on the picture.
struct Mask {
  int w, h;
  std::vector<float> a;
  Mask(int w_, int h_) : w(w_), h(h_), a(static_cast<size_t>(w_) * h_, 0.f) {}
  float& at(int x, int y) { return a[static_cast<size_t>(y) * w + x]; }
  float get(int x, int y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.f : a[static_cast<size_t>(y) * w + x];
  }
};

void mask_polygon(Mask& m, const Canvas& c, const std::vector<Point>& pts, float value) {
  scan_polygon(c, pts, [&](int x, int y) { m.at(x, y) = value; });
}

// The bird in its own units: half a span is 100, y runs down, the body's middle at the origin.
// The mask holds 1 where the bird is solid and less where the flight feathers let the moon
// through: the long pointed hand, the trailing edge and the tail, fanned into twelve feathers
// the way a kestrel spreads it to hang on the wind.
constexpr float kSolid = 1, kFeather = 0.72f, kSeam = 0.45f;

void kestrel(Mask& m, const Canvas& c, float cx, float cy, float k, float tilt) {
  // Tilted a little, as a hovering bird rocks on the gusts.
  const float ca = std::cos(tilt), sa = std::sin(tilt);
  auto place = [&](Point p, float side) {
    const float x = side * p.x, y = p.y;
    return Point{cx + (x * ca - y * sa) * k, cy + (x * sa + y * ca) * k};
  };
  auto put = [&](std::vector<Point> pts, float side, float value) {
    for (Point& p : pts) p = place(p, side);
    mask_polygon(m, c, pts, value);
  };
  auto seam = [&](Point a, Point b, float side) {
    const Point pa = place(a, side), pb = place(b, side);
    const int n = static_cast<int>(std::hypot(pb.x - pa.x, pb.y - pa.y)) + 1;
    for (int i = 0; i <= n; ++i) {
      const int x = static_cast<int>(pa.x + (pb.x - pa.x) * i / n);
      const int y = static_cast<int>(pa.y + (pb.y - pa.y) * i / n);
      if (m.get(x, y) > 0 && m.get(x, y) < kSolid) m.at(x, y) = kSeam;
    }
  };
  for (float side : {-1.f, 1.f}) {
    // The whole wing in flight feathers: the leading edge bent at the wrist, swept to a point.
    std::vector<Point> wing = {{3, -11}, {20, -18}, {40, -24}, {56, -27}, {78, -26}, {101, -20}};
    const Point trailing[] = {{93, -13}, {84, -8}, {74, -3}, {64, 1}};
    for (size_t i = 0; i < 4; ++i) {  // each primary's tip a small step in the edge
      wing.push_back(trailing[i]);
      wing.push_back({trailing[i].x + 1.5f, trailing[i].y - 2.2f});
    }
    for (int i = 0; i <= 10; ++i) {
      const float t = i / 10.f;
      wing.push_back({62 - 58 * t, 3 + 8 * t + 2.2f * std::fabs(std::sin(t * 3.1416f * 5))});
    }
    put(wing, side, kFeather);
    // The coverts over the front of it, solid.
    put({{3, -11},
         {20, -18},
         {40, -24},
         {56, -27},
         {72, -25},
         {66, -18},
         {52, -13},
         {34, -8},
         {16, -3},
         {3, 0}},
        side, kSolid);
    // Seams between the flight feathers: the primaries fan from the wrist, the secondaries lie
    // side by side along the arm.
    for (int f = 0; f < 5; ++f) seam({58, -20}, {94 - 9.5f * f, -15 + 4.5f * f}, side);
    for (int f = 0; f < 6; ++f)
      seam({50 - 9.f * f, -11 + 2.6f * f}, {54 - 9.f * f, 3 + 1.6f * f}, side);
  }
  // The tail: a fan notched at the end where its feathers part.
  std::vector<Point> tail = {{-5, 14}};
  const float apex = 8, spread = 0.36f;
  for (int i = 0; i <= 96; ++i) {
    const float th = -spread + 2 * spread * i / 96.f;
    const float notch = std::pow(std::fabs(std::cos(th / (2 * spread) * 12 * 3.1416f)), 8.f);
    const float len = 54 - 20 * th * th - 2.5f * notch;
    tail.push_back({std::sin(th) * len, apex + std::cos(th) * len});
  }
  tail.push_back({5, 14});
  put(tail, 1, kFeather);
  // The broad dark band near its end that marks a kestrel's tail.
  std::vector<Point> band;
  for (int i = 0; i <= 24; ++i) {
    const float th = -spread + 2 * spread * i / 24.f;
    band.push_back({std::sin(th) * 41, apex + std::cos(th) * 41});
  }
  for (int i = 24; i >= 0; --i) {
    const float th = -spread + 2 * spread * i / 24.f;
    band.push_back({std::sin(th) * 48.5f, apex + std::cos(th) * 48.5f});
  }
  put(band, 1, kSolid);
  for (int f = 1; f < 12; ++f) {
    const float th = -spread + 2 * spread * f / 12.f;
    seam({std::sin(th) * 16, apex + std::cos(th) * 16},
         {std::sin(th) * 54, apex + std::cos(th) * 54}, 1);
  }
  // The body, the head bowed a little to the ground it watches, the hooked bill.
  std::vector<Point> body, head;
  for (int i = 0; i < 40; ++i) {
    const float a = i * 6.2832f / 40;
    body.push_back({std::cos(a) * 8.5f, 2 + std::sin(a) * 21});
    head.push_back({std::cos(a) * 6.5f, -18 + std::sin(a) * 6.5f});
  }
  put(body, 1, kSolid);
  put(head, 1, kSolid);
  put({{-2, -13}, {2, -13}, {0.6f, -9}}, 1, kSolid);
}

}  // namespace

Canvas draw_kestrel_moonrise(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  const float mx = 376, my = 262, mr = 116;
  Rng rng(14);

  // The sky: a ramp of blues stippled into each other, warmer towards the skyline, and the
  // moon's light round it.
  const Ramp sky({0x02030f, 0x060a22, 0x0c1434, 0x161e48, 0x242858, 0x383464, 0x4c406c});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float d = std::hypot(x * shape - mx, y - my);
      const float halo = std::exp(-std::max(0.f, d - mr) / 60.f);
      c.at(x, y) = sky.at(y / 350.f + halo * 0.35f, x, y);
    }
  }
  glow(c, shape, mx, my, 90, hex(0x3a2c30), 0.6f);
  stars(c, rng, 90, 240, hex(0xd8e0ff), [&](int x, int y) {
    return std::hypot(x * shape - mx, y - my) < mr + 90 || rng.uniform() < y / 300.f;
  });

  // The moon: low and big, its light reddened by the air near the skyline.
  const Ramp moon({0x7a5a3c, 0xa47a4e, 0xc8985c, 0xe4b670, 0xf6d08c, 0xffe6ac, 0xfff4d2});
  for (int y = static_cast<int>(my - mr - 1); y <= my + mr + 1; ++y) {
    for (int x = static_cast<int>((mx - mr - 1) / shape); x <= (mx + mr + 1) / shape; ++x) {
      const float u = (x * shape - mx) / mr, v = (y - my) / mr;
      const float r2 = u * u + v * v;
      if (r2 > 1 || !c.inside(x, y)) continue;
      const float seas = smooth(0.5f, 0.62f, fbm(u * 1.6f + 4, v * 1.6f + 9, 5, 141u));
      const float grain = fbm(u * 6, v * 6, 3, 142u);
      float lum = 0.6f + 0.4f * std::sqrt(1 - r2) - seas * 0.28f + (grain - 0.5f) * 0.1f;
      lum -= 0.26f * smooth(-0.2f, 1.f, v);  // the lower limb redder and duller
      c.at(x, y) = moon.at(lum, x, y);
    }
  }
  // Three bars of thin cloud over the moon's lower half, lit underneath where they cross it.
  struct Bar {
    float y, thick, x0, x1;
  };
  for (const Bar& bar : {Bar{300, 4, 230, 480}, Bar{316, 3, 300, 560}, Bar{287, 2, 330, 500}}) {
    for (int y = static_cast<int>(bar.y - bar.thick * 2); y <= bar.y + bar.thick * 2; ++y) {
      for (int x = static_cast<int>(bar.x0); x < bar.x1 && x < w; ++x) {
        const float ends = smooth(bar.x0, bar.x0 + 60, x) * (1 - smooth(bar.x1 - 60, bar.x1, x));
        const float half =
            bar.thick * ends * smooth(0.3f, 0.7f, fbm(x / 14.f, bar.y, 4, 143u)) * 1.6f;
        const float off = (fbm(x / 70.f, bar.y + 7, 2, 144u) - 0.5f) * 6;
        const float cover = 1 - std::fabs(y - bar.y - off) / std::max(half, 0.01f);
        if (cover <= bayer4(x, y) * 0.6f) continue;
        const float d = std::hypot(x * shape - mx, y - my);
        const bool lit_below = d < mr && y > bar.y + off;
        c.at(x, y) = d < mr ? (lit_below ? hex(0xa86a48) : hex(0x5a3a38)) : hex(0x1c1830);
      }
    }
  }

  // The moor: a far skyline under the moon, a nearer rise with a wall along it, and the
  // heather at our feet.
  const std::vector<float> far = midpoint_ridge(w, 0.5f, 144);
  const std::vector<float> near = midpoint_ridge(w, 0.45f, 145);
  std::vector<int> near_top(static_cast<size_t>(w));
  const Ramp far_moor({0x0a0918, 0x0e0c20, 0x16132a, 0x201a34});
  const Ramp heather({0x040306, 0x08060c, 0x0d0912, 0x140d1a, 0x1c1222});
  for (int x = 0; x < w; ++x) {
    const int far_y = static_cast<int>(340 - 18 * far[x] - 10 * smooth(200, 640, x));
    for (int y = far_y; y < h; ++y) {
      const float rim = std::exp(-(y - far_y) / 2.f) * std::exp(-std::fabs(x * shape - mx) / 140.f);
      // Folds of the far moor, each fold's top a little lighter.
      const float fold = std::fmod((y - far_y) / 9.f + fbm(x / 40.f, 0, 3, 151u) * 2.f, 1.f);
      c.at(x, y) = far_moor.at(0.2f + 0.5f * fbm(x / 12.f, y / 4.f, 3, 146u) + 0.3f * (1 - fold) -
                                   (y - far_y) / 120.f,
                               x, y) +
                   hex(0x7a5040) * (rim * 0.9f);
    }
    const float rise = 372 + 40 * near[x] - 30 * smooth(380, 640, x);
    near_top[x] = static_cast<int>(rise);
    for (int y = near_top[x]; y < h; ++y) {
      // Heather in clumps, their tops touched by the moon, the hollows between them dark.
      const float clump = fbm(x / 14.f, y / 5.f, 4, 147u);
      const float sprig = fbm(x / 2.5f, y / 1.5f, 2, 148u);
      const float depth = (y - rise) / (h - rise);
      c.at(x, y) =
          heather.at(smooth(0.35f, 0.7f, clump) * 0.6f + sprig * 0.25f - 0.5f * depth, x, y);
    }
  }
  // The rise's edge catches the moon.
  for (int x = 0; x < w; ++x) {
    const float lit = std::exp(-std::fabs(x * shape - mx) / 260.f);
    c.blend(x, near_top[x], hex(0x6a4a5a), 0.8f * lit);
    c.blend(x, near_top[x] + 1, hex(0x3a2a3c), 0.6f * lit);
  }
  // The bank we stand on, black, its edge a fringe of grass and rushes, and an old fence
  // running from it out across the moor, the wire sagging between the posts.
  const std::vector<float> bank = midpoint_ridge(w, 0.55f, 150);
  for (int x = 0; x < w; ++x) {
    const int top = static_cast<int>(440 + 22 * bank[x] - 30 * smooth(0, 200, w - x));
    for (int y = top; y < h; ++y) c.at(x, y) = hex(0x030205);
  }
  for (int i = 0; i < 420; ++i) {
    const float gx = rng.range(-10, w + 10);
    const float base =
        448 + 22 * bank[std::clamp(static_cast<int>(gx), 0, w - 1)] - 30 * smooth(0, 200, w - gx);
    const float len = rng.range(6, 34), lean = rng.range(-0.2f, 0.5f);
    for (float k = 0; k < len; k += 0.7f) {
      const float t = k / len;
      c.blend(static_cast<int>(gx + lean * k * t), static_cast<int>(base - k), hex(0x030205), 1);
      if (t < 0.5f)
        c.blend(static_cast<int>(gx + lean * k * t) + 1, static_cast<int>(base - k), hex(0x030205),
                1);
    }
  }
  struct Post {
    float x, foot, height, width;
  };
  std::vector<Post> posts;
  for (int i = 0; i < 7; ++i) {
    const float t = std::pow(0.62f, static_cast<float>(i));  // nearer posts larger, farther apart
    const float foot = 372 + (470 - 372) * t;
    posts.push_back({40 + 250 * (1 - t) + rng.range(-4, 4), foot, 150 * t + 6, 12 * t + 1.5f});
  }
  for (size_t i = 0; i < posts.size(); ++i) {
    const Post& p = posts[i];
    const float lean = (i % 3 == 1 ? -0.08f : 0.05f) * p.height;
    polygon(c,
            {{p.x - p.width / 2, p.foot},
             {p.x + p.width / 2, p.foot},
             {p.x + p.width / 2 + lean, p.foot - p.height},
             {p.x - p.width / 2 + lean, p.foot - p.height + p.width * 0.4f}},
            hex(0x040306));
    if (i + 1 < posts.size()) {
      const Post& q = posts[i + 1];
      for (float wire : {0.82f, 0.5f}) {
        const Point a{p.x + lean * wire, p.foot - p.height * wire};
        const Point b{q.x, q.foot - q.height * wire};
        const int n = static_cast<int>(std::fabs(b.x - a.x)) + 1;
        for (int k = 0; k <= n; ++k) {
          const float t = static_cast<float>(k) / n;
          const float sag = 4 * t * (1 - t) * (p.height * 0.12f);
          c.blend(static_cast<int>(a.x + (b.x - a.x) * t),
                  static_cast<int>(a.y + (b.y - a.y) * t + sag), hex(0x1a1420), 0.9f);
        }
      }
    }
  }
  // A hawthorn on the skyline to the right, bent by the west wind.
  struct Twig {
    float x, y, angle, length, width;
    int depth;
  };
  std::vector<Twig> twigs = {{560, static_cast<float>(near_top[560] + 2), -1.3f, 30, 9, 0}};
  while (!twigs.empty()) {
    const Twig t = twigs.back();
    twigs.pop_back();
    const float ex = t.x + std::cos(t.angle) * t.length, ey = t.y + std::sin(t.angle) * t.length;
    for (float u = 0; u <= 1; u += 0.02f) {
      const float wx = t.x + (ex - t.x) * u, wy = t.y + (ey - t.y) * u;
      ellipse(c, wx, wy, t.width * (1 - 0.35f * u) / 2, t.width * (1 - 0.35f * u) / 2,
              hex(0x040307));
    }
    if (t.depth < 5) {
      const int kids = t.depth < 2 ? 3 : 2;
      for (int i = 0; i < kids; ++i) {
        // Everything leans east, away from the wind.
        const float a = t.angle + rng.range(-0.8f, 0.6f) + 0.22f;
        twigs.push_back(
            {ex, ey, a, t.length * rng.range(0.6f, 0.85f), t.width * 0.65f, t.depth + 1});
      }
    } else {
      // A knot of leaf and thorn at the end of each twig, streaming downwind.
      for (int i = 0; i < 10; ++i) {
        ellipse(c, ex + rng.range(-6, 10), ey + rng.range(-5, 6), rng.range(2.f, 5.f),
                rng.range(1.5f, 4.f), hex(0x040307));
      }
    }
  }

  // The kestrel over all of it, with the moon showing through the edges of its feathers.
  Mask bird(w, h);
  kestrel(bird, c, 356, 222, 1.22f, -0.07f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float v = bird.get(x, y);
      if (v <= 0) continue;
      const bool on_moon = std::hypot(x * shape - mx, y - my) < mr;
      const Rgb through = on_moon ? hex(0x3e2214) : hex(0x100c16);
      c.at(x, y) = v >= kSolid     ? hex(0x07050a)
                   : v >= kFeather ? mix(hex(0x07050a), through, 0.45f)
                                   : through;
    }
  }
  return c;
}

}  // namespace picgen
