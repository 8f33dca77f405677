// The eight pictures the build ships: GIFs the viewer reads, at their modes' sizes, in at most
// 256 colours, with something to see and the artist's mark in the corner.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "issue/volumes.h"
#include "tools/picgen/vga.h"
#include "viewer/picture.h"

namespace {

struct Shipped {
  const char* file;
  int width, height;
};

// Every picture the issue's volumes list, at its mode's size.
std::vector<Shipped> Pictures() {
  std::vector<Shipped> out;
  for (const Volume* v : VOLUMES) {
    for (const PictureEntry& p : v->Pictures) {
      if (!p.file) continue;
      Shipped s{p.file, 0, 0};
      std::sscanf(p.mode, "%dx%d", &s.width, &s.height);
      out.push_back(s);
    }
  }
  return out;
}
const std::vector<Shipped> kPictures = Pictures();

TEST(ShippedPictures, AreFullVgaPicturesSigned) {
  for (const Shipped& s : kPictures) {
    SCOPED_TRACE(s.file);
    viewer::LoadedPicture got = viewer::load_picture(std::string(ISSUE_DIR) + "/" + s.file);
    ASSERT_TRUE(got.picture) << got.error;
    const viewer::Picture& p = *got.picture;
    EXPECT_EQ(p.width, s.width);
    EXPECT_EQ(p.height, s.height);
    EXPECT_LE(p.colours, 256);

    // Not blank, not a few flat fields: many colours used, none covering most of the picture.
    std::vector<size_t> count(256, 0);
    for (uint8_t i : p.index) ++count[i];
    size_t used = 0, most = 0;
    for (size_t n : count) {
      used += n > 0;
      most = std::max(most, n);
    }
    EXPECT_GE(used, 100u);
    EXPECT_LT(most, p.index.size() / 2);

    // The signature's ink is in the lower right corner and nowhere else.
    size_t ink_inside = 0, ink_outside = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.index[static_cast<size_t>(y) * p.width + x] != picgen::kInkIndex) continue;
        bool corner = x > p.width / 2 && y > p.height * 9 / 10;
        (corner ? ink_inside : ink_outside)++;
      }
    }
    EXPECT_GT(ink_inside, 20u);
    EXPECT_EQ(ink_outside, 0u);
  }
}

TEST(ShippedPictures, AreEightDifferentPictures) {
  std::set<std::vector<uint8_t>> seen;
  for (const Shipped& s : kPictures) {
    viewer::LoadedPicture got = viewer::load_picture(std::string(ISSUE_DIR) + "/" + s.file);
    ASSERT_TRUE(got.picture) << got.error;
    seen.insert(got.picture->rgb);
  }
  EXPECT_EQ(seen.size(), kPictures.size());
}

}  // namespace
