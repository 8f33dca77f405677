// Each volume's main menu picture, as its program is built with it: art in
// the top half only, with the keys and the artist's signature; the bottom half
// blank for the pop-up menu and the toolbar.
#include <gtest/gtest.h>

#include "tests/screens/image.h"

namespace {

using screens_test::Image;
using screens_test::shows;

// clang-format off
const uint8_t kPictures[][PICTURE_BYTES] = {
    {
#include "QMR7/MENU1.inc"
    }, {
#include "QMR8/MENU1.inc"
    }, {
#include "QMR9/MENU1.inc"
    }, {
#include "QMR10/MENU1.inc"
    }, {
#include "QMR11/MENU1.inc"
    }, {
#include "QMR12/MENU1.inc"
    }, {
#include "QMR22/MENU1.inc"
    },
};
// clang-format on

struct Menu {
  const char* volume;
  const char* artist;
  const uint8_t* picture;
};

const Menu kMenus[] = {
    {"QMR7", "Ordinal [QM]", kPictures[0]},    {"QMR8", "Kestrel [Ashfall]", kPictures[1]},
    {"QMR9", "Soot [Ashfall]", kPictures[2]},  {"QMR10", "Cinder [QM]", kPictures[3]},
    {"QMR11", "Mothlight [QM]", kPictures[4]}, {"QMR12", "Umber Fox [QM]", kPictures[5]},
    {"QMR22", "Glasswing [QM]", kPictures[6]},
};

void PrintTo(const Menu& menu, std::ostream* os) { *os << menu.volume; }

class MenuPicture : public ::testing::TestWithParam<Menu> {};

TEST_P(MenuPicture, ArtInTheTopHalfOnly) {
  const Image menu{GetParam().picture};
  int rows_with_art = 0;
  for (int r = 1; r <= 25; ++r) rows_with_art += menu.has_ink(r);
  EXPECT_GE(rows_with_art, 20);
  EXPECT_EQ(0, screens_test::first_unblank_lower_row(menu));
}

TEST_P(MenuPicture, TellsTheKeysAndIsSigned) {
  const Image menu{GetParam().picture};
  bool keys = false;
  for (int r = 1; r <= 25; ++r) {
    const std::string line = screens_test::lower(menu.text(r));
    keys |= line.find("arrow") != std::string::npos && line.find("esc") != std::string::npos;
  }
  EXPECT_TRUE(keys);
  EXPECT_TRUE(shows(menu, 1, 25, GetParam().artist));
}

std::string VolumeOf(const ::testing::TestParamInfo<Menu>& menu) { return menu.param.volume; }

INSTANTIATE_TEST_SUITE_P(Volumes, MenuPicture, ::testing::ValuesIn(kMenus), VolumeOf);

}  // namespace
