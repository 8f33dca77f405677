#include "tools/picgen/paint.h"

namespace picgen {

Ramp::Ramp(std::initializer_list<uint32_t> colours) {
  for (uint32_t c : colours) steps_.push_back(hex(c));
}

Rgb Ramp::at(float t, int x, int y) const {
  const float pos = clamp01(t) * static_cast<float>(steps_.size() - 1);
  size_t i = static_cast<size_t>(pos);
  if (pos - static_cast<float>(i) > bayer4(x, y)) ++i;
  return steps_[std::min(i, steps_.size() - 1)];
}

void rect(Canvas& c, int x0, int y0, int x1, int y1, Rgb col) {
  for (int y = std::max(0, y0); y <= std::min(c.height() - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(c.width() - 1, x1); ++x) c.at(x, y) = col;
  }
}

void polygon(Canvas& c, const std::vector<Point>& pts, Rgb col, float alpha) {
  scan_polygon(c, pts, [&](int x, int y) { c.blend(x, y, col, alpha); });
}

void line(Canvas& c, Point a, Point b, Rgb col, float alpha) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const int n = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  for (int i = 0; i <= n; ++i) {
    const float t = n ? static_cast<float>(i) / static_cast<float>(n) : 0.f;
    c.blend(static_cast<int>(std::floor(a.x + dx * t)), static_cast<int>(std::floor(a.y + dy * t)),
            col, alpha);
  }
}

void ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb col, float alpha) {
  for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; ++y) {
    for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; ++x) {
      const float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
      if (u * u + v * v <= 1) c.blend(x, y, col, alpha);
    }
  }
}

void glow(Canvas& c, float shape, float cx, float cy, float radius, Rgb col, float strength) {
  const int x0 = std::max(0, static_cast<int>((cx - radius * 5) / shape));
  const int x1 = std::min(c.width() - 1, static_cast<int>((cx + radius * 5) / shape));
  const int y0 = std::max(0, static_cast<int>(cy - radius * 5));
  const int y1 = std::min(c.height() - 1, static_cast<int>(cy + radius * 5));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(x * shape - cx, y - cy);
      c.at(x, y) = c.at(x, y) + col * (strength * std::exp(-d / radius));
    }
  }
}

}  // namespace picgen
