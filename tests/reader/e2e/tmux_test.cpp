// QMR1.DAT, the QMR7 volume's reader, for real: in an 80x50 tmux pane, run
// from a directory holding the issue's files, driven with keys and a mouse
// click, left with Esc. Skipped where tmux is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "issue/QMR7.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

class ReaderTmux : public qmtest::TmuxTest {
 protected:
  void SetUp() override {
    qmtest::TmuxTest::SetUp();
    if (IsSkipped()) return;
    // The issue's files, as a user has them in one directory.
    for (const auto& entry : fs::directory_iterator(QM_ISSUE_DIR))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), dir() / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    start_shell(dir());
    type("stty -g > before.stty");
  }
};

TEST_F(ReaderTmux, MenusWithKeysAndMouseThenEscRestoresTheTerminal) {
  type("LANG=C.UTF-8 ./QMR1.DAT; echo \"rc=$?\"; stty -g > after.stty");
  ASSERT_TRUE(wait_for(QMR7.SELStrings[0][0]));  // menu 1 open, item 1 first
  EXPECT_NE(screen().find(QMR7.TBStrings[5]), std::string::npos) << "the toolbar";

  key("Right");
  ASSERT_TRUE(wait_for(QMR7.SELStrings[1][7]));  // the Logos menu
  key("Down");
  ASSERT_TRUE(press("Left", QMR7.SELStrings[0][2]));

  // A click on the fourth heading opens the Stories menu.
  click(QMR7.TBLOCX[3] + 1, TBLOCY);
  ASSERT_TRUE(wait_for(QMR7.SELStrings[3][4]));

  // An article and back: the pager's frame, then the menu again.
  ASSERT_TRUE(press("Enter", "ESC"));
  ASSERT_TRUE(press("Escape", QMR7.SELStrings[3][4]));

  ASSERT_TRUE(press("Escape", "rc=0"));
  const std::string flags = display("#{cursor_flag} #{mouse_any_flag} #{alternate_on}");
  EXPECT_EQ(flags, "1 0 0\n") << "cursor shown, mouse reports off, main screen";
  ASSERT_TRUE(wait_for_file(dir() / "after.stty"));
  EXPECT_EQ(file("after.stty"), file("before.stty")) << "terminal modes not restored";
}

// A picture opened with a click: the viewer takes the click's release, Esc
// ends it, and the menu stays; the next Esc leaves the reader. Were the menu
// still holding the button, the viewer would start again at once and take
// that Esc too.
TEST_F(ReaderTmux, APictureOpenedByAClickOpensOnce) {
  type("LANG=C.UTF-8 ./QMR1.DAT; echo \"rc=$?\"");
  ASSERT_TRUE(wait_for(QMR7.SELStrings[0][0]));
  const std::string item = QMR7.SELStrings[5][0];
  // The item's cell in the box; the main picture's caption may name the
  // artist too, outside it.
  int row = 0, col = 0;
  const auto in_box = [&] {
    std::istringstream lines(screen());
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      const auto at = line.find(item);
      if (at == std::string::npos || line.find("\u258c") > at) continue;
      row = n;
      // Columns are characters, not the bytes of their UTF-8.
      col = 1;
      for (std::size_t i = 0; i < at; ++i) col += (line[i] & 0xC0) != 0x80;
      return true;
    }
    return false;
  };
  key("Left");  // round to the last menu
  ASSERT_TRUE(wait_until(in_box, "showed the VGA Artwork menu"));
  click(col, row);
  ASSERT_TRUE(wait_until([&] { return !in_box(); }, "showed the picture"));
  key("Escape");
  ASSERT_TRUE(wait_until(in_box, "showed the menu again"));
  ASSERT_TRUE(press("Escape", "rc=0"));
}

}  // namespace
