// Moths at the lamp: an old lantern on its bracket on a cottage wall, late on a summer night,
// the moths come in to it: some at rest on the warm stone, two on the glass, the rest
// circling in the light.
#include "tools/picgen/paint.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

// A moth's colours: the forewing's ground and its markings, the hindwing.
struct Markings {
  Rgb ground, band, hind;
};

// Draws a moth centred at (x, y) in display units, `size` display units from head to wing
// tip, turned by `angle` (0 faces up). `open` is how far the wings are spread: 0 folded into a
// delta at rest, 1 spread flat in flight. `light` scales its colours, `alpha` its cover.
void moth(Canvas& c, float shape, float x, float y, float size, float angle, float open,
          const Markings& m, float light, float alpha) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  const float k = size / 12.f;
  auto at = [&](float u, float v) {  // moth units: u across, v along the body (head at -v)
    return Point{(x + (u * ca - v * sa) * k) / shape, y + (u * sa + v * ca) * k};
  };
  auto shade = [&](Rgb col) { return col * light; };
  for (float side : {-1.f, 1.f}) {
    // The hindwing, rounded, showing only when the wings are spread.
    if (open > 0.3f) {
      std::vector<Point> hind;
      for (int i = 0; i <= 10; ++i) {
        const float a = -0.3f + 2.1f * i / 10.f;
        hind.push_back(at(side * (1 + std::cos(a) * 5.2f * open), 2.5f + std::sin(a) * 3.8f));
      }
      hind.push_back(at(side * 0.8f, 4));
      polygon(c, hind, shade(m.hind), alpha);
    }
    // The forewing: a long blade from the shoulder, swept back at rest, spread in flight.
    const float sweep = 1 - open;
    const Point tip = at(side * (4 + 7.5f * open), -2 + 9.5f * sweep - 3 * open);
    const Point outer = at(side * (3.5f + 6.5f * open), 2.5f + 6.5f * sweep);
    const Point inner = at(side * 0.8f, 3 + 5.5f * sweep);
    const Point shoulder = at(side * 0.9f, -3);
    const Point front = at(side * (2 + 4.5f * open), -4 + 4 * sweep - 1.5f * open);
    polygon(c, {shoulder, front, tip, outer, inner}, shade(m.ground), alpha);
    // A band of darker scales across the wing and a pale spot near its middle.
    const Point b0 = at(side * (1.2f + 3 * open), -1 + 4 * sweep);
    const Point b1 = at(side * (2.4f + 6 * open), -1.6f + 6.5f * sweep - 1 * open);
    const Point b2 = at(side * (2.6f + 5 * open), 0.5f + 6.5f * sweep);
    const Point b3 = at(side * (1.1f + 2 * open), 1.5f + 4.5f * sweep);
    polygon(c, {b0, b1, b2, b3}, shade(m.band), alpha * 0.85f);
    const Point spot = at(side * (1.8f + 4 * open), -0.2f + 4 * sweep);
    c.blend(static_cast<int>(spot.x), static_cast<int>(spot.y),
            shade(mix(m.ground, hex(0xffffff), 0.5f)), alpha * 0.8f);
    // The antennae, feathered on the males, thin on the rest: two lines forward.
    line(c, at(side * 0.5f, -4.5f), at(side * 3.2f, -9), shade(m.band), alpha * 0.9f);
  }
  // The furry body.
  std::vector<Point> body;
  for (int i = 0; i < 16; ++i) {
    const float a = i * 6.2832f / 16;
    body.push_back(at(std::cos(a) * 1.4f, 1 + std::sin(a) * 5.5f));
  }
  polygon(c, body, shade(mix(m.ground, m.band, 0.5f)), alpha);
}

// A moth in flight near the lamp: wings caught at the top and bottom of the beat, as a blur.
void flying(Canvas& c, float shape, float x, float y, float size, float angle, const Markings& m,
            float light) {
  moth(c, shape, x, y, size, angle, 0.5f, m, light * 0.6f, 0.22f);
  moth(c, shape, x, y, size, angle, 0.95f, m, light, 0.9f);
}

}  // namespace

Canvas draw_moths_at_the_lamp(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  Rng rng(19);
  // The lantern, in display units: its glass from (lx0, ly0) to (lx1, ly1).
  const float lx = 150, ly = 74;  // the middle of the glass
  const float gw = 17, gh = 24;   // half its width and height

  // The night past the wall: deep blue, a hedge and an apple tree black against it.
  const Ramp night({0x020308, 0x04060e, 0x070a16, 0x0c1020, 0x121628});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float d = std::hypot(x * shape - lx, y - ly);
      c.at(x, y) = night.at(0.15f + 0.5f * std::exp(-d / 120.f) + y / 600.f, x, y);
    }
  }
  const std::vector<float> hedge = midpoint_ridge(w, 0.6f, 193);
  for (int x = 0; x < w; ++x) {
    const int top = static_cast<int>(128 + 18 * hedge[x]);
    for (int y = top; y < h; ++y) {
      const float leaf = fbm(x / 3.f, y / 3.f, 3, 194u);
      const float lit = std::exp(-std::hypot(x * shape - lx, y - ly) / 90.f);
      c.at(x, y) = mix(hex(0x020403), hex(0x0e1a0c), leaf * 0.4f + lit * 0.6f);
    }
  }
  // The apple tree's crown to the right, leaves catching the lamp on its near side.
  for (int i = 0; i < 900; ++i) {
    const float a = rng.range(0, 6.2832f), r = std::sqrt(rng.uniform());
    const float px = 272 + std::cos(a) * r * 58, py = 78 + std::sin(a) * r * 46;
    const float lit = smooth(150, 40, std::hypot(px - lx, py - ly) - 70) * (px < 272 ? 1 : 0.4f);
    ellipse(c, px / shape, py, rng.range(1.5f, 3.f), rng.range(1.f, 2.f),
            mix(hex(0x030603), hex(0x2a3a14), lit * rng.range(0.3f, 1.f)));
  }
  for (int y = 110; y < 150; ++y)
    rect(c, static_cast<int>(262 / shape), y, static_cast<int>(270 / shape), y, hex(0x030403));

  // The cottage wall on the left: rough stones in lime mortar, warm where the lamp reaches.
  const float wall_edge = 118;  // display units
  const Ramp stone(
      {0x060406, 0x100a0a, 0x1e1410, 0x342216, 0x52361e, 0x7a5430, 0xa87c48, 0xd0a468});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = x * shape;
      const float edge = wall_edge + 4 * fbm(0, y / 6.f, 2, 195u);
      if (px > edge) continue;
      // The nearest two stone centres on a jittered grid give the stone and the mortar.
      const float gx = px / 13.f, gy = y / 9.f;
      float d1 = 1e9f, d2 = 1e9f;
      uint32_t id = 0;
      for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
          const int cx = static_cast<int>(std::floor(gx)) + i,
                    cy = static_cast<int>(std::floor(gy)) + j;
          const float sx = cx + 0.2f + 0.6f * hash2(cx, cy, 196u);
          const float sy = cy + 0.2f + 0.6f * hash2(cx, cy, 197u);
          const float d = std::hypot((gx - sx) * 1.3f, gy - sy);
          if (d < d1) {
            d2 = d1;
            d1 = d;
            id = static_cast<uint32_t>(cx * 7919 + cy);
          } else if (d < d2) {
            d2 = d;
          }
        }
      }
      const float mortar = smooth(0.16f, 0.04f, d2 - d1);
      const float lamp = std::exp(-std::hypot(px - lx, y - ly) / 62.f);
      const float face = 0.75f + 0.25f * hash2(static_cast<int>(id), 3, 198u) -
                         0.3f * smooth(0.2f, 0.6f, d1) + 0.15f * fbm(px / 2.f, y / 2.f, 2, 199u);
      const float corner = smooth(edge - 10, edge, px);  // the quoins turn away from the light
      c.at(x, y) = stone.at(
          (lamp * 1.05f + 0.06f) * face * (1 - 0.45f * mortar) * (1 - 0.5f * corner), x, y);
    }
  }
  // Ivy up the wall, climbing to the lamp's bracket.
  for (int i = 0; i < 140; ++i) {
    const float t = rng.uniform();
    const float px = 30 + 60 * t + rng.range(-14, 14) * (1 - t),
                py = h - t * 150 + rng.range(-8, 8);
    const float lamp = std::exp(-std::hypot(px - lx, py - ly) / 60.f);
    const Rgb leaf = mix(hex(0x041006), hex(0x5a7a2a), lamp * rng.range(0.5f, 1.1f));
    const float s = rng.range(2.f, 4.f);
    polygon(c,
            {{(px - s) / shape, py},
             {px / shape, py - s * 0.9f},
             {(px + s) / shape, py},
             {px / shape, py + s * 0.7f}},
            leaf);
    c.blend(static_cast<int>(px / shape), static_cast<int>(py - s * 0.3f), leaf * 1.5f, 0.7f);
  }

  // The bracket: an iron arm from the wall with a scroll under it, the lantern hung from it.
  const Rgb iron = hex(0x07060a);
  rect(c, static_cast<int>(96 / shape), 20, static_cast<int>(lx / shape) + 1, 22, iron);
  rect(c, static_cast<int>(96 / shape), 14, static_cast<int>(100 / shape), 30, iron);
  for (float a = 0; a < 9.5f; a += 0.04f) {  // the scroll, a spiral in under the arm
    const float r = 13 * std::exp(-a * 0.16f);
    c.blend(static_cast<int>((112 + std::cos(a) * r) / shape),
            static_cast<int>(34 - std::sin(a) * r * 0.8f), iron, 1);
    c.blend(static_cast<int>((112 + std::cos(a) * r) / shape) + 1,
            static_cast<int>(34 - std::sin(a) * r * 0.8f), iron, 1);
  }
  // The lantern: a pyramid roof with a finial, four panes in an iron frame, a base.
  polygon(c,
          {{(lx - 4) / shape, 22},
           {(lx + 4) / shape, 22},
           {(lx + 4) / shape, 30},
           {(lx - 4) / shape, 30}},
          iron);
  polygon(c,
          {{(lx - 3) / shape, 30},
           {(lx + 3) / shape, 30},
           {(lx + gw + 5) / shape, ly - gh - 2},
           {(lx - gw - 5) / shape, ly - gh - 2}},
          hex(0x0e0a0c));
  // The glass: white hot round the mantle, amber to its frame.
  for (int y = static_cast<int>(ly - gh); y < ly + gh; ++y) {
    for (int x = static_cast<int>((lx - gw) / shape); x < (lx + gw) / shape; ++x) {
      const float u = (x * shape - lx) / gw, v = (y - ly) / gh;
      const float hot = std::exp(-(u * u * 2.2f + (v - 0.15f) * (v - 0.15f) * 3.f));
      const float taper = 1 - 0.12f * (1 - v) * 0.5f;
      if (std::fabs(u) > taper) continue;
      c.at(x, y) = mix(hex(0xc86a1c), hex(0xfff8e0), hot);
    }
  }
  // The frame: corner posts, a middle bar between the front panes and the side panes.
  for (float u : {-1.f, -0.42f, 0.42f, 1.f}) {
    const int x = static_cast<int>((lx + u * gw) / shape);
    rect(c, x - (std::fabs(u) > 0.9f ? 1 : 0), static_cast<int>(ly - gh), x,
         static_cast<int>(ly + gh), iron);
  }
  rect(c, static_cast<int>((lx - gw - 3) / shape), static_cast<int>(ly + gh),
       static_cast<int>((lx + gw + 3) / shape), static_cast<int>(ly + gh + 3), iron);
  polygon(c,
          {{(lx - 8) / shape, ly + gh + 3},
           {(lx + 8) / shape, ly + gh + 3},
           {(lx + 2) / shape, ly + gh + 11},
           {(lx - 2) / shape, ly + gh + 11}},
          iron);
  // The mantle, and the light round the whole lantern.
  ellipse(c, lx / shape, ly + 5, 3.f / shape, 5, hex(0xffffff));
  glow(c, shape, lx, ly, 40, hex(0x7a4414), 0.5f);
  glow(c, shape, lx, ly, 12, hex(0xffc870), 0.35f);

  // The moths.
  const Markings ermine{hex(0xe8e0d0), hex(0x3a3028), hex(0xd8d0c0)};     // white, black spots
  const Markings underwing{hex(0x7a6a58), hex(0x3a2e24), hex(0xe09030)};  // grey, orange hind
  const Markings footman{hex(0xc8b890), hex(0x8a7a58), hex(0xb8a880)};    // straw
  const Markings angle{hex(0x8a7860), hex(0x5a3a30), hex(0x9a8a78)};      // brown, a dark chevron
  const Markings hawk{hex(0x8a8a3a), hex(0xe07898), hex(0xd8708a)};       // olive and pink
  const Markings silver{hex(0x9aa0a8), hex(0x4a4848), hex(0x8a8a8a)};
  // On the glass, black against it.
  const Markings shadow{hex(0x1a0e08), hex(0x0a0604), hex(0x1a0e08)};
  moth(c, shape, lx - 6, ly - 8, 13, 0.3f, 0, shadow, 1, 1);
  moth(c, shape, lx + 9, ly + 10, 11, -0.5f, 0, shadow, 1, 1);
  // At rest on the stone, lit by the lamp.
  moth(c, shape, 86, 96, 22, -0.25f, 0, hawk, 1.05f, 1);
  moth(c, shape, 58, 52, 12, 0.4f, 0, ermine, 0.8f, 1);
  moth(c, shape, 104, 134, 12, -0.1f, 0, angle, 0.8f, 1);
  moth(c, shape, 40, 120, 10, 0.9f, 0, footman, 0.55f, 1);
  // In flight round the light, nearer ones bigger.
  struct Flight {
    float x, y, size, angle;
    const Markings* m;
  };
  const Flight flights[] = {
      {200, 42, 20, 0.7f, &underwing}, {176, 108, 15, -0.9f, &ermine},
      {122, 124, 13, 2.6f, &footman},  {206, 86, 11, 1.9f, &silver},
      {128, 36, 10, -2.2f, &angle},    {178, 30, 9, 0.2f, &footman},
      {226, 128, 16, -0.4f, &silver},  {160, 142, 10, 3.0f, &underwing},
      {242, 60, 9, 1.2f, &ermine},
  };
  for (const Flight& f : flights) {
    const float lit = 0.3f + 0.85f * std::exp(-std::hypot(f.x - lx, f.y - ly) / 60.f);
    flying(c, shape, f.x, f.y, f.size, f.angle, *f.m, lit);
  }
  // And a few far off, small, still with their wings.
  for (int i = 0; i < 8; ++i) {
    const float a = rng.range(0, 6.2832f), r = rng.range(50, 90);
    flying(c, shape, lx + std::cos(a) * r * 1.3f, ly + std::sin(a) * r * 0.8f, rng.range(5, 7),
           rng.range(0, 6.2832f), footman, 0.7f);
  }
  return c;
}

}  // namespace picgen
