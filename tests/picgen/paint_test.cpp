// The hand tools the pictures are painted with: a ramp's stipple and the polygon fill.
#include "tools/picgen/paint.h"

#include <gtest/gtest.h>

namespace {

using picgen::Canvas;
using picgen::Point;

// Between two steps, the share of pixels in a 4x4 tile that take the upper one is the place
// between them, in sixteenths; at the steps themselves there is no stipple.
TEST(Ramp, StipplesBetweenNeighbouringStepsInProportion) {
  const picgen::Ramp ramp({0x000000, 0xffffff, 0x0000ff});
  const struct {
    float t;
    int white, blue;
  } cases[] = {{0.f, 0, 0},   {0.125f, 4, 0}, {0.25f, 8, 0},
               {0.5f, 16, 0}, {0.75f, 8, 8},  {1.f, 0, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    int white = 0, blue = 0;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const picgen::Rgb p = ramp.at(c.t, x, y);
        white += p.r == 1 && p.b == 1;
        blue += p.r == 0 && p.b == 1;
      }
    }
    EXPECT_EQ(white, c.white);
    EXPECT_EQ(blue, c.blue);
  }
}

// Shapes that share an edge cover every pixel once between them, however the edge slants, so
// panes, planks and feathers laid side by side leave no seam and no doubled line; a concave
// outline leaves its notch empty; what lies off the canvas is clipped.
TEST(Polygon, NeighboursShareEdgesWithoutGapOrOverlap) {
  Canvas c(20, 12);
  std::vector<int> hits(20 * 12, 0);
  auto count = [&](const std::vector<Point>& pts) {
    picgen::scan_polygon(c, pts, [&](int x, int y) { ++hits[static_cast<size_t>(y) * 20 + x]; });
  };
  count({{-3, -2}, {7.3f, -2}, {11.6f, 14}, {-3, 14}});
  count({{7.3f, -2}, {23, -2}, {23, 14}, {11.6f, 14}});
  for (int n : hits) EXPECT_EQ(n, 1);

  std::fill(hits.begin(), hits.end(), 0);
  count({{2, 2}, {18, 2}, {18, 10}, {10, 4}, {2, 10}});  // a V cut into the bottom
  EXPECT_EQ(hits[3 * 20 + 10], 1);
  EXPECT_EQ(hits[9 * 20 + 10], 0);
  EXPECT_EQ(hits[9 * 20 + 2], 1);
}

}  // namespace
