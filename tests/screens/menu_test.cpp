// A volume's main menu picture, as its build holds it: art in the top half
// only, with the keys and the artist's signature; the bottom half blank for
// the pop-up menu and the toolbar.
#include <gtest/gtest.h>

#include "tests/screens/image.h"

namespace {

using screens_test::Image;
using screens_test::shows;

struct Volume {
  int number;
  const char* artist;
};

constexpr Volume kVolumes[] = {
    {7, "Ordinal [QM]"},    {8, "Kestrel [Ashfall]"}, {9, "Soot [Ashfall]"},  {10, "Cinder [QM]"},
    {11, "Mothlight [QM]"}, {12, "Umber Fox [QM]"},   {22, "Glasswing [QM]"},
};

const char* artist() {
  for (const Volume& v : kVolumes)
    if (v.number == QMR_VOLUME) return v.artist;
  return nullptr;
}

const Image kMenu{screens::menu1::PicBuf};

TEST(MenuPicture, ArtInTheTopHalfOnly) {
  int rows_with_art = 0;
  for (int r = 1; r <= 25; ++r) rows_with_art += kMenu.has_ink(r);
  EXPECT_GE(rows_with_art, 20);
  EXPECT_EQ(0, screens_test::first_unblank_lower_row(kMenu));
}

TEST(MenuPicture, TellsTheKeysAndIsSigned) {
  ASSERT_NE(nullptr, artist());
  bool keys = false;
  for (int r = 1; r <= 25; ++r) {
    const std::string line = screens_test::lower(kMenu.text(r));
    keys |= line.find("arrow") != std::string::npos && line.find("esc") != std::string::npos;
  }
  EXPECT_TRUE(keys);
  EXPECT_TRUE(shows(kMenu, 1, 25, artist()));
}

}  // namespace
