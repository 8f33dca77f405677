// The hand tools the pictures are painted with: flat fills, polygons, lines, glows, and ramps
// of a few chosen colours stippled into each other the way a 256-colour paint program's
// gradient fill does it.
#pragma once

#include <initializer_list>
#include <vector>

#include "tools/picgen/canvas.h"

namespace picgen {

struct Point {
  float x = 0, y = 0;
};

// A few colours in order, dark to light or any way the artist picked them. `at` gives the colour
// at `t` in [0, 1] as one of the two neighbouring steps, chosen by the ordered dither at the
// pixel, so a gradient shows as bands with a stipple between them.
class Ramp {
 public:
  Ramp(std::initializer_list<uint32_t> colours);
  Rgb at(float t, int x, int y) const;
  Rgb step(int i) const { return steps_[std::clamp<size_t>(i, 0, steps_.size() - 1)]; }

 private:
  std::vector<Rgb> steps_;
};

// Visits the pixels whose centres lie inside the polygon (even-odd rule), row by row.
template <class Visit>
void scan_polygon(const Canvas& c, const std::vector<Point>& pts, Visit visit) {
  if (pts.size() < 3) return;
  float top = pts[0].y, bottom = pts[0].y;
  for (const Point& p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
  const int y1 = std::min(c.height() - 1, static_cast<int>(std::floor(bottom - 0.5f)));
  std::vector<float> xs;
  for (int y = y0; y <= y1; ++y) {
    const float cy = y + 0.5f;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const Point& a = pts[i];
      const Point& b = pts[(i + 1) % pts.size()];
      if ((a.y <= cy) != (b.y <= cy)) xs.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int x0 = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5f)));
      const int x1 = std::min(c.width() - 1, static_cast<int>(std::floor(xs[i + 1] - 0.5f)));
      for (int x = x0; x <= x1; ++x) visit(x, y);
    }
  }
}

// A filled rectangle, corners included, clipped to the canvas.
void rect(Canvas& c, int x0, int y0, int x1, int y1, Rgb col);
// A filled polygon in one colour, over what is there by `alpha`.
void polygon(Canvas& c, const std::vector<Point>& pts, Rgb col, float alpha = 1);
// A line one pixel wide, no smoothing, as a paint program's line tool draws it.
void line(Canvas& c, Point a, Point b, Rgb col, float alpha = 1);
// A filled ellipse centred on (cx, cy), radii in pixels.
void ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb col, float alpha = 1);
// Light falling off from a point, added over what is there: `strength` at the centre, less by e
// every `radius` display units (a pixel is `shape` units wide and one tall).
void glow(Canvas& c, float shape, float cx, float cy, float radius, Rgb col, float strength);
// A sprinkle of `n` stars above row `bottom`, the brightest with a cross of four pixels; none
// where `keep_out` says the sky is covered.
template <class KeepOut>
void stars(Canvas& c, Rng& rng, int n, int bottom, Rgb col, KeepOut keep_out) {
  for (int i = 0; i < n; ++i) {
    const int x = static_cast<int>(rng.range(0, c.width()));
    const int y = static_cast<int>(rng.range(0, bottom));
    const float b = std::pow(rng.uniform(), 2.5f);
    if (keep_out(x, y)) continue;
    c.blend(x, y, col, 0.3f + 0.7f * b);
    if (b > 0.8f) {
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        c.blend(x + dx, y + dy, col, 0.35f);
    }
  }
}

}  // namespace picgen
