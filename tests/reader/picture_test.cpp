// The picture launcher of the QMR7 volume: the viewer's command line, its
// failure, and the mouse and screen put back afterwards.
#include <fstream>

#include "dos/conio.h"
#include "dos/dos.h"
#include "tests/reader/fixture.h"

namespace reader_test {
namespace {

using dos::Headless;

constexpr int PICTURE_MENU = QMR7.PictureMenu;

// Keeps the last screen the machine showed, pointer included.
class Watched : public Headless {
 public:
  using Headless::Headless;
  void present(const dos::Screen& screen) override {
    last = screen;
    Headless::present(screen);
  }
  dos::Screen last{};
};

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VolumeFile().Everything().Write();
    // The viewer's program file must be there to be run; the back end
    // stands in for what it does.
    std::ofstream("QMR0.DAT") << "viewer";
  }
  ScratchDir dir_;
};

std::vector<std::string> Argv(const char* mode, const char* file) {
  return {"QMR0.DAT", "-SUPPRESS", "-Q", "-M", mode, file};
}

TEST_F(PictureTest, EachItemStartsTheViewerOnItsPicture) {
  Headless h;
  h.ext(75);  // left from menu 1 wraps to the picture menu
  for (int item = 1; item <= 8; ++item) {
    h.key(13);
    if (item < 8) h.ext(80);
  }
  h.key(13);  // the last item again
  h.ext(72).key(13);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  // Each item's picture as the volume's table gives it, then 8 again and 7.
  std::vector<std::vector<std::string>> want;
  for (int item : {1, 2, 3, 4, 5, 6, 7, 8, 8, 7}) {
    const PictureEntry& p = QMR7.Pictures[item - 1];
    want.push_back(Argv(p.mode, p.file));
  }
  EXPECT_EQ(h.spawned(), want);
  for (const std::string& path : h.spawned_paths()) EXPECT_EQ(path, "QMR0.DAT");
  EXPECT_EQ(reader::pic, 7);
  EXPECT_EQ(h.mode(), 64);
  EXPECT_EQ(reader::currentmenu, PICTURE_MENU);
  EXPECT_EQ(reader::currentselect, 7);
}

TEST_F(PictureTest, AViewerThatCannotRunIsReportedUntilAKey) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "no viewer file" : "no memory to run it");
    if (missing)
      std::filesystem::remove("QMR0.DAT");
    else
      std::ofstream("QMR0.DAT") << "viewer";
    const auto refuse = [](const std::vector<std::string>&) { return -1; };
    Headless h;
    h.on_spawn(refuse);
    h.ext(75).ext(80).ext(80).key(13);
    ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_EQ(h.text(1, 1, 53), "ERROR: QMR0.DAT does not exist, or not enough memory!");
    EXPECT_EQ(h.attr(1, 1), 0x8C);
    EXPECT_EQ(h.attr(8, 1), 0x0C);
    EXPECT_EQ(h.text(2, 1, 30), "Free Memory: 412320 bytes free");
    EXPECT_EQ(h.text(3, 1, 34), "Free Near Memory: 51744 bytes free");
    EXPECT_EQ(h.text(4, 1, 25), "press any key to continue");

    // Any key, and the menu comes back with the same item highlighted.
    Headless k;
    k.on_spawn(refuse);
    k.ext(75).ext(80).ext(80).key(13).key('x');
    ASSERT_EQ(k.run(reader_main), Headless::STILL_RUNNING);
    EXPECT_NE(k.text(1, 1, 6), "ERROR:");
    EXPECT_EQ(k.mode(), 64);
    EXPECT_EQ(k.cursor_shape(), _NOCURSOR);
    EXPECT_EQ(k.attr(ItemColumn(PICTURE_MENU, 3), ItemRow(ExpectedBox(PICTURE_MENU), 3)),
              HIGHLIGHT);
  }
}

// The viewer leaves the driver as it likes: range, position and all. The
// reader puts the pointer back where it stood, with the menu's range.
TEST_F(PictureTest, ThePointerComesBackWhereItWas) {
  Watched h;
  h.on_spawn([](const std::vector<std::string>&) {
    REGPACK r{};
    r.r_ax = 8;  // a tiny vertical range
    r.r_dx = 8;
    intr(0x33, &r);
    dos::feed_mouse(1, 1, 0);
    r.r_ax = 2;  // and hidden
    intr(0x33, &r);
    return 0;
  });
  const Box b = ExpectedBox(PICTURE_MENU);
  const int col = b.x2 + 3, row = b.y1 + 1;  // off the box: no hover, no click
  h.ext(75).mouse(col, row).key(13);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  ASSERT_EQ(h.spawned().size(), 1u);
  EXPECT_TRUE(h.last.pointer_shown);
  EXPECT_EQ(h.last.pointer_col, col);
  EXPECT_EQ(h.last.pointer_row, row);

  // The range again: the toolbar row is the lowest, every column reachable.
  Watched k;
  k.on_spawn([](const std::vector<std::string>&) {
    REGPACK r{};
    r.r_ax = 8;
    r.r_dx = 8;
    intr(0x33, &r);
    return 0;
  });
  k.ext(75).key(13).mouse(80, 50);
  ASSERT_EQ(k.run(reader_main), Headless::STILL_RUNNING);
  EXPECT_EQ(k.last.pointer_col, 80);
  EXPECT_EQ(k.last.pointer_row, TBLOCY);
}

TEST_F(PictureTest, WithoutAMouseDriverTheViewerStillRuns) {
  Headless::Options options;
  options.mouse_driver = false;
  Headless h(options);
  h.ext(75).ext(80).ext(80).ext(80).key(13);
  ASSERT_EQ(h.run(reader_main), Headless::STILL_RUNNING);
  ASSERT_EQ(h.spawned().size(), 1u);
  EXPECT_EQ(h.spawned()[0], Argv("320x200x256", "QMR16.DAT"));
  EXPECT_EQ(h.mode(), 64);
}

}  // namespace
}  // namespace reader_test
