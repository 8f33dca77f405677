// A terraced street at three in the morning, in heavy rain: two rows of houses running away to
// the railway bridge, sodium lamps, a parked car, the wet road, one window still lit.
#include "tools/picgen/paint.h"
#include "tools/picgen/pictures.h"

namespace picgen {
namespace {

struct Vec {
  float x, y, z;
};
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The street in metres: x across it (left houses at -kLeft, right at +kRight), y up, z away
// from us. Houses are 5 m wide, their eaves at 6 m, their roofs rising to a ridge behind.
constexpr float kEye = 1.6f, kFocal = 430, kVx = 292, kVy = 258;
constexpr float kLeft = 4.6f, kRight = 5.4f, kEaves = 6, kRidge = 8.4f, kRoofDepth = 3.4f;
constexpr float kHouse = 5, kKerbLeft = 3.0f, kKerbRight = 3.8f;

struct Lamp {
  Vec at;
};
constexpr Lamp kLamps[] = {{{3.0f, 5.6f, 9}},
                           {{3.0f, 5.6f, 39}},
                           {{3.0f, 5.6f, 69}},
                           {{3.0f, 5.6f, 99}},
                           {{3.0f, 5.6f, 129}}};
// The one lit window: upstairs, fourth house along on the left.
constexpr int kLitHouse = 3;

enum class Stuff {
  Sky,
  Brick,
  Slate,
  Glass,
  LitGlass,
  Stone,
  Frame,
  Door,
  Road,
  Pavement,
  Kerb,
  Chimney,
  Pot,
  Paint,
  CarGlass,
  Tyre,
  Bridge
};

struct Hit {
  Stuff stuff = Stuff::Sky;
  float t = 1e9f;
  Vec at{}, normal{};
};

// What a house front shows at (u along the house, y up): door, windows, sills, brick.
Stuff front(float u, float y, int house, bool left) {
  const bool lit = left && house == kLitHouse;
  if (u > 0.5f && u < 1.45f) {  // the door and its fanlight
    if (y < 2.15f) return Stuff::Door;
    if (y < 2.5f) return Stuff::Glass;
  }
  // Sash windows: a painted frame, the meeting rail across the middle, a bar down it.
  auto sash = [u, y](float u0, float u1, float y0, float y1) {
    const float f = 0.07f;
    return u < u0 + f || u > u1 - f || y < y0 + f || y > y1 - f ||
           std::fabs(y - (y0 + y1) / 2) < f / 2 || std::fabs(u - (u0 + u1) / 2) < f / 3;
  };
  if (u > 2.3f && u < 4.3f && y > 0.8f && y < 2.5f) {  // the front room
    return sash(2.3f, 4.3f, 0.8f, 2.5f) ? Stuff::Frame : Stuff::Glass;
  }
  if (u > 2.2f && u < 4.4f && y > 0.62f && y <= 0.8f) return Stuff::Stone;
  for (float wx : {0.55f, 2.65f}) {
    const float ww = wx < 1 ? 0.9f : 1.4f;
    if (u > wx && u < wx + ww && y > 3.4f && y < 4.9f) {
      if (sash(wx, wx + ww, 3.4f, 4.9f)) return Stuff::Frame;
      return lit && wx > 1 ? Stuff::LitGlass : Stuff::Glass;
    }
    if (u > wx - 0.08f && u < wx + ww + 0.08f && y > 3.25f && y <= 3.4f) return Stuff::Stone;
  }
  if (y > kEaves - 0.25f) return Stuff::Stone;  // the gutter board
  return Stuff::Brick;
}

struct Box {
  Vec lo, hi;
  Stuff stuff;
};

// The things that stand out of the planes: chimney stacks and their pots on the ridges, the
// car at the kerb, the railway bridge over the far end of the street.
const std::vector<Box>& boxes() {
  static const std::vector<Box> all = [] {
    std::vector<Box> b;
    for (int side = 0; side < 2; ++side) {
      const float wx = side == 0 ? -kLeft : kRight, out = side == 0 ? -1.f : 1.f;
      for (int k = 1; k * kHouse < 160; ++k) {
        const float z = k * kHouse, x0 = wx + out * 1.9f, x1 = wx + out * 2.9f;
        b.push_back(
            {{std::min(x0, x1), 7, z - 0.5f}, {std::max(x0, x1), 9.6f, z + 0.5f}, Stuff::Chimney});
        for (int p = 0; p < 2; ++p) {
          const float pz = z - 0.3f + p * 0.5f, px = wx + out * 2.4f;
          b.push_back({{px - 0.12f, 9.6f, pz - 0.12f},
                       {px + 0.12f, 10.1f - 0.15f * ((k + p) % 2), pz + 0.12f},
                       Stuff::Pot});
        }
      }
    }
    // A boxy saloon of the eighties, parked on the left under the lit window.
    b.push_back({{-2.85f, 0.3f, 8.2f}, {-1.2f, 0.86f, 12.3f}, Stuff::Paint});
    b.push_back({{-2.74f, 0.86f, 9.0f}, {-1.31f, 1.36f, 11.3f}, Stuff::CarGlass});
    b.push_back({{-2.74f, 1.36f, 9.1f}, {-1.31f, 1.42f, 11.2f}, Stuff::Paint});
    for (float wz : {8.9f, 11.5f}) {
      b.push_back({{-2.9f, 0, wz - 0.3f}, {-1.15f, 0.55f, wz + 0.3f}, Stuff::Tyre});
    }
    // The railway bridge: a deck of riveted iron on brick piers.
    b.push_back({{-kLeft, 4.4f, 84}, {kRight, 6.4f, 86}, Stuff::Bridge});
    b.push_back({{-kLeft, 6.4f, 84}, {kRight, 7.2f, 84.6f}, Stuff::Bridge});
    return b;
  }();
  return all;
}

Hit cast(Vec d) {
  Hit best;
  auto take = [&](float t, Stuff s, Vec n) {
    if (t > 0.05f && t < best.t) {
      best = {s, t, {d.x * t, kEye + d.y * t, d.z * t}, n};
    }
  };
  // The house fronts.
  for (int side = 0; side < 2; ++side) {
    const float wx = side == 0 ? -kLeft : kRight;
    if ((side == 0 && d.x >= 0) || (side == 1 && d.x <= 0)) continue;
    const float t = wx / d.x;
    const float y = kEye + d.y * t;
    if (y >= 0 && y <= kEaves && t * d.z < 170) {
      const float z = t * d.z;
      const int house = static_cast<int>(std::floor(z / kHouse));
      const float u = z - house * kHouse;
      take(t, front(side == 0 ? kHouse - u : u, y, house, side == 0),
           {side == 0 ? 1.f : -1.f, 0, 0});
    }
    // The roof behind the eaves, sloping up to the ridge.
    const float out = side == 0 ? -1.f : 1.f;
    // Points on the roof: x = wx + out * s, y = eaves + s * rise; solve the ray against it.
    const float rise = (kRidge - kEaves) / kRoofDepth;
    // d.x t = wx + out s, kEye + d.y t = eaves + rise s  =>  s = (d.x t - wx) * out
    const float denom = d.y - rise * out * d.x;
    if (std::fabs(denom) > 1e-5f) {
      const float tr = (kEaves - kEye - rise * out * wx) / denom;
      const float s = (d.x * tr - wx) * out;
      if (s >= 0 && s <= kRoofDepth && tr * d.z < 170) take(tr, Stuff::Slate, {-out * rise, 1, 0});
    }
  }
  for (const Box& box : boxes()) {
    float t0 = 0, t1 = 1e9f;
    int axis = -1;
    float sign = 0;
    const float o[3] = {0, kEye, 0}, dir[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.lo.x, box.lo.y, box.lo.z}, hi[3] = {box.hi.x, box.hi.y, box.hi.z};
    bool miss = false;
    for (int a = 0; a < 3 && !miss; ++a) {
      if (std::fabs(dir[a]) < 1e-7f) {
        miss = o[a] < lo[a] || o[a] > hi[a];
        continue;
      }
      float ta = (lo[a] - o[a]) / dir[a], tb = (hi[a] - o[a]) / dir[a];
      float s = -1;
      if (ta > tb) {
        std::swap(ta, tb);
        s = 1;
      }
      if (ta > t0) {
        t0 = ta;
        axis = a;
        sign = s;
      }
      t1 = std::min(t1, tb);
      miss = t0 > t1;
    }
    if (miss || axis < 0) continue;
    Vec n{0, 0, 0};
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    take(t0, box.stuff, n);
  }
  // The ground: road between the kerbs, pavements under the houses.
  if (d.y < 0) {
    const float t = -kEye / d.y;
    const float x = d.x * t;
    Stuff s = Stuff::Road;
    if (x < -kKerbLeft || x > kKerbRight) s = Stuff::Pavement;
    if (std::fabs(x + kKerbLeft) < 0.12f || std::fabs(x - kKerbRight) < 0.12f) s = Stuff::Kerb;
    take(t, s, {0, 1, 0});
  }
  return best;
}

float lamp_light(Vec p, Vec n) {
  float sum = 0;
  for (const Lamp& lamp : kLamps) {
    const Vec v = lamp.at - p;
    const float d2 = dot(v, v);
    const float facing = std::max(0.f, dot(n, v) / std::sqrt(d2));
    sum += 26 * facing / (d2 + 3);
  }
  return sum;
}

// Screen position of a point in the street.
Point project(Vec p) { return {kVx + kFocal * p.x / p.z, kVy - kFocal * (p.y - kEye) / p.z}; }

}  // namespace

Canvas draw_terrace_at_three(int w, int h) {
  Canvas c(w, h);
  const float shape = pixel_shape(w, h);
  Rng rng(13);

  const Ramp sky({0x06050a, 0x0e0b12, 0x18121a, 0x241820, 0x342026, 0x482a2a, 0x5e3628});
  const Ramp brick(
      {0x050408, 0x0c080c, 0x180e10, 0x2c1612, 0x482014, 0x6e3218, 0x9c4c20, 0xd07a34});
  const Ramp slate({0x040508, 0x0a0c12, 0x12141c, 0x1e1e28, 0x30283a, 0x4a3a40});
  const Ramp stone({0x0a0a0e, 0x18161c, 0x2c2628, 0x4a3a34, 0x7a5a40, 0xb08a5a});
  const Ramp glass({0x030408, 0x080a14, 0x10141e, 0x1e2030, 0x3a3038});
  const Ramp road({0x030306, 0x07070c, 0x0c0b12, 0x141218, 0x201a1c});
  const Ramp pave({0x050508, 0x0c0c10, 0x16141a, 0x242024, 0x3c3028, 0x6a4c34, 0x9a7040});
  const Ramp frame({0x0a0a0c, 0x1a1818, 0x34302c, 0x5e5446, 0x98846a, 0xd0b890});
  const Ramp pots({0x0a0608, 0x1a0c0a, 0x341810, 0x5a2a14});
  const Ramp paint({0x050205, 0x10040a, 0x200810, 0x3a0c14, 0x5a1418, 0x8a2a1c, 0xd06a3a});
  const Ramp door({0x040306, 0x0a0608, 0x14090a, 0x240e0c, 0x3a1410});
  const Rgb haze = hex(0x3a2216);

  std::vector<float> wet(static_cast<size_t>(w) * h, 0.f);  // how much a ground pixel mirrors
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Vec d{(x + 0.5f - kVx) / kFocal, -(y + 0.5f - kVy) / kFocal, 1};
      const Hit hit = cast(d);
      if (hit.stuff == Stuff::Sky) {
        // Low cloud, lit from beneath by the town: lighter down towards the roofs.
        const float cloud = fbm(x / 150.f, y / 40.f, 5, 131u);
        const float town = std::exp(-std::hypot(x - kVx, (y - kVy) * 2.f) / 220.f);
        c.at(x, y) =
            sky.at(0.15f + 0.25f * (y / 260.f) + 0.6f * town + 0.4f * (cloud - 0.5f), x, y);
        continue;
      }
      const Vec p = hit.at;
      const float light = lamp_light(p, hit.normal);
      auto tone = [](float v) { return 1 - std::exp(-v); };
      Rgb col;
      switch (hit.stuff) {
        case Stuff::Brick: {
          // Courses of brick, the mortar lines showing close to.
          const float along = std::fabs(p.z);
          const int course = static_cast<int>(p.y / 0.075f);
          const float bu = along / 0.225f + (course % 2) * 0.5f;
          const bool mortar =
              hit.t < 14 && (std::fmod(p.y, 0.075f) < 0.012f || std::fmod(bu, 1.f) < 0.05f);
          const float var = hash2(static_cast<int>(bu), course, 133u) * 0.18f;
          const float soot = 0.7f + 0.3f * fbm(p.z / 3.f, p.y / 2.f, 3, 134u);
          col = brick.at(tone(light * soot * (mortar ? 0.6f : 1.f)) + var * 0.3f + 0.05f, x, y);
          break;
        }
        case Stuff::Slate:
          col = slate.at(
              tone(light * 0.8f) + 0.12f +
                  0.08f * hash2(static_cast<int>(p.z / 0.3f), static_cast<int>(p.y / 0.22f), 135u),
              x, y);
          break;
        case Stuff::Stone:
          col = stone.at(tone(light * 1.2f) + 0.04f, x, y);
          break;
        case Stuff::Frame:
          col = frame.at(tone(light * 1.1f) + 0.1f, x, y);
          break;
        case Stuff::Chimney:
          col = brick.at(tone(light * 0.7f) + 0.08f, x, y);
          break;
        case Stuff::Pot:
          col = pots.at(tone(light) + 0.1f, x, y);
          break;
        case Stuff::Paint: {
          // Maroon paint, the lamp caught along its top edges.
          const bool edge = std::fabs(p.y - 0.86f) < 0.05f && hit.normal.y == 0;
          col = paint.at(tone(light * (edge ? 2.5f : 1.f)) + (hit.normal.y > 0 ? 0.2f : 0), x, y);
          if (hit.normal.z < 0 && p.y > 0.56f && p.y < 0.74f) {  // the back: lamps and plate
            if (p.x < -2.5f || p.x > -1.55f) col = hex(0x701010);
            if (p.x > -2.3f && p.x < -1.75f && p.y < 0.7f) col = hex(0x6a5a20);
          }
          break;
        }
        case Stuff::CarGlass:
          col = glass.at(tone(light * 0.6f) + (hit.normal.y > 0 ? 0.3f : 0.1f), x, y);
          break;
        case Stuff::Tyre:
          col = road.at(0.1f, x, y);
          break;
        case Stuff::Bridge:
          col = slate.at(tone(light) + 0.2f * (std::fmod(p.x, 1.2f) < 0.1f), x, y);
          break;
        case Stuff::Door:
          col = door.at(tone(light) + 0.05f, x, y);
          break;
        case Stuff::Glass: {
          // Dark glass with the street's glow in it.
          col = glass.at(tone(light * 0.5f) + 0.12f + 0.2f * smooth(3.3f, 5.f, p.y), x, y);
          break;
        }
        case Stuff::LitGlass: {
          // Curtains drawn, lamp behind them: warm, brighter in the middle.
          const float u = std::fmod(std::fabs(p.z), kHouse);
          const float mid = 1 - std::fabs((kHouse - u) - 3.35f) / 0.7f;
          const bool bar =
              std::fabs((kHouse - u) - 3.35f) < 0.03f || std::fabs(p.y - 4.25f) < 0.03f;
          col = bar ? hex(0x4a2810) : mix(hex(0xc86a20), hex(0xffd890), clamp01(mid) * 0.8f);
          break;
        }
        case Stuff::Road:
        case Stuff::Pavement:
        case Stuff::Kerb: {
          const float puddle = smooth(0.45f, 0.6f, fbm(p.x / 1.3f, p.z / 4.f, 4, 136u));
          const float gutter = std::exp(-std::fabs(std::fabs(p.x + 0.4f) - 3.4f) / 0.3f);
          wet[static_cast<size_t>(y) * w + x] = std::max(0.35f, std::max(puddle, gutter * 0.9f));
          if (hit.stuff == Stuff::Road) {
            col = road.at(tone(light * 0.7f) + 0.1f * fbm(p.x * 3, p.z, 2, 137u), x, y);
          } else if (hit.stuff == Stuff::Kerb) {
            col = stone.at(tone(light * 1.3f), x, y);
          } else {
            // Flagstones, their joints showing near us.
            const bool joint = hit.t < 25 && (std::fmod(p.z, 0.9f) < 0.04f ||
                                              std::fmod(std::fabs(p.x), 0.9f) < 0.04f);
            col = pave.at(tone(light * (joint ? 0.5f : 0.9f)), x, y);
          }
          break;
        }
        default:
          break;
      }
      // The rain and the distance swallow the far end of the street.
      const float fog = 1 - std::exp(-hit.t / 70.f);
      c.at(x, y) = mix(col, haze, fog);
    }
  }

  // The lamp posts: cast iron, an arm out over the road, the lantern under it.
  struct Shown {
    Point head;
    float scale;
  };
  std::vector<Shown> heads;
  for (const Lamp& lamp : kLamps) {
    const Vec foot{lamp.at.x + 0.7f, 0, lamp.at.z};
    const Point f = project(foot), top = project({foot.x, lamp.at.y + 0.3f, foot.z});
    const Point arm = project({lamp.at.x, lamp.at.y + 0.3f, foot.z});
    const float s = kFocal / foot.z;  // pixels a metre there
    const float fog = 1 - std::exp(-foot.z / 70.f);
    const Rgb iron = mix(hex(0x050507), haze, fog);
    polygon(c,
            {{f.x - 0.09f * s, f.y},
             {f.x + 0.09f * s, f.y},
             {top.x + 0.05f * s, top.y},
             {top.x - 0.05f * s, top.y}},
            iron);
    polygon(c,
            {{f.x - 0.16f * s, f.y},
             {f.x + 0.16f * s, f.y},
             {f.x + 0.12f * s, f.y - 0.6f * s},
             {f.x - 0.12f * s, f.y - 0.6f * s}},
            iron);
    line(c, top, arm, iron);
    line(c, {top.x, top.y + 1}, {arm.x, arm.y + 1}, iron);
    const Point head = project(lamp.at);
    polygon(c,
            {{head.x - 0.3f * s, head.y - 0.2f * s},
             {head.x + 0.3f * s, head.y - 0.2f * s},
             {head.x + 0.2f * s, head.y + 0.1f * s},
             {head.x - 0.2f * s, head.y + 0.1f * s}},
            iron);
    heads.push_back({head, s});
  }

  // The wet ground mirrors the lamps and the lit window: each a streak drawn down towards us,
  // broken by the rain on the puddles.
  std::vector<std::pair<Point, Rgb>> mirrored;
  for (const Lamp& lamp : kLamps) {
    mirrored.push_back({project({lamp.at.x, -lamp.at.y, lamp.at.z}), hex(0xffa040)});
  }
  const float lit_z = kLitHouse * kHouse + kHouse - 3.35f;
  mirrored.push_back({project({-kLeft, -4.15f, lit_z}), hex(0xd08838)});
  for (int y = static_cast<int>(kVy); y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float m = wet[static_cast<size_t>(y) * w + x];
      if (m <= 0) continue;
      Rgb add;
      for (size_t i = 0; i < mirrored.size(); ++i) {
        const auto& [at, col] = mirrored[i];
        const float depth = std::max(0.f, y - kVy);
        const float width = 1.5f + depth * 0.06f;
        const float jitter = (noise(x / 3.f, y / 1.2f, 138u) - 0.5f) * width * 1.6f;
        const float across = std::exp(-std::pow((x - at.x + jitter) / width, 2.f));
        const float down = std::exp(-std::fabs(y - at.y) / (10 + depth * 0.5f));
        const float broken = smooth(0.3f, 0.55f, noise(x / 6.f, y / 1.5f, 139u + i));
        add = add + col * (across * down * broken * (i + 1 == mirrored.size() ? 0.6f : 1.f));
      }
      Rgb& px = c.at(x, y);
      px = px + add * (m * 0.9f);
    }
  }

  // The lanterns themselves, with the rain lit round them.
  for (const Shown& sh : heads) {
    const float s = sh.scale;
    glow(c, shape, sh.head.x * shape, sh.head.y + 0.15f * s, 0.9f * s + 3, hex(0x8a4a18), 0.55f);
    glow(c, shape, sh.head.x * shape, sh.head.y + 0.15f * s, 0.18f * s + 1, hex(0xffd080), 1.2f);
    ellipse(c, sh.head.x, sh.head.y + 0.12f * s, 0.16f * s + 0.6f, 0.09f * s + 0.6f, hex(0xfff2c0));
  }
  // The lit window's glow on the rain outside it.
  {
    const Point at = project({-kLeft + 0.05f, 4.15f, lit_z});
    glow(c, shape, at.x * shape, at.y, 22, hex(0x603010), 0.5f);
  }

  // The rain: long slanting streaks everywhere, bright only where a lamp lights them.
  auto lit_at = [&](float x, float y) {
    float sum = 0.05f;
    for (const Shown& sh : heads) {
      const float d = std::hypot(x - sh.head.x, y - sh.head.y);
      sum += std::exp(-d / (1.6f * sh.scale + 6));
    }
    return std::min(sum, 1.f);
  };
  for (int i = 0; i < 4200; ++i) {
    const float x = rng.range(-40, w), y = rng.range(-20, h);
    const float near = std::pow(rng.uniform(), 2.f);
    const float len = 6 + 26 * near;
    const float lit = lit_at(x, y);
    // Out of the lamps' reach only the nearest drops show, faintly.
    if (lit < 0.25f && near < 0.3f) continue;
    const float alpha = (0.18f + 0.5f * near) * lit + 0.1f;
    const Rgb col = mix(hex(0x8a7a80), hex(0xffd8a0), lit);
    for (int k = 0; k < static_cast<int>(len); ++k) {
      c.blend(static_cast<int>(x + k * 0.28f), static_cast<int>(y + k), col, alpha);
    }
  }
  // Splashes on the road, crowns of spray where the drops land.
  for (int i = 0; i < 900; ++i) {
    const int x = static_cast<int>(rng.range(0, w)), y = static_cast<int>(rng.range(kVy + 8, h));
    const float m = wet[static_cast<size_t>(y) * w + x];
    if (m <= 0) continue;
    const float lit = lit_at(x, y - 30);
    const float size = 1 + (y - kVy) / 90.f;
    const Rgb col = hex(0xffd8a0);
    c.blend(x, y, col, 0.7f * lit);
    c.blend(static_cast<int>(x - size), static_cast<int>(y - size), col, 0.5f * lit);
    c.blend(static_cast<int>(x + size), static_cast<int>(y - size), col, 0.5f * lit);
  }
  return c;
}

}  // namespace picgen
