// The viewer in a real terminal: a tmux pane of 80x25 runs it as the reader would, the picture
// shows in coloured symbols, a key or a click ends it, and the pane is left as a text screen.
// Skipped where tmux is missing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/tmux_session.h"

namespace {

class ViewerTmux : public qmtest::TmuxTest {
 protected:
  void SetUp() override {
    qmtest::TmuxTest::SetUp();
    if (IsSkipped()) return;
    start_shell(ISSUE_DIR, 80, 25);
  }
  // "cursor shown, mouse reporting on" as 0/1 each.
  std::string flags() { return display("#{cursor_flag} #{mouse_any_flag}"); }
};

size_t count_non_blank(const std::string& screen) {
  size_t n = 0;
  for (char c : screen) n += c != ' ' && c != '\n';
  return n;
}

TEST_F(ViewerTmux, ShowsAPictureAndGivesThePaneBack) {
  struct Case {
    const char* what;
    std::string input;  // bytes the terminal sends
  };
  const Case cases[] = {
      {"a key", "q"},
      {"a click", "\x1b[<0;30;10M\x1b[<0;30;10m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = std::to_string(&c - cases);
    const std::string d = dir().string();
    type("stty -g > " + d + "/before" + tag + "; LANG=C.UTF-8 ./QMR0.DAT -SUPPRESS -Q -M " +
         "320x200x256 QMR16.DAT; echo $? > " + d + "/rc" + tag + "; stty -g > " + d + "/after" +
         tag);
    ASSERT_TRUE(wait_until([&] { return flags() == "0 1\n"; }, "waited with the mouse on"));

    // The picture fills the pane's height at 4:3, with black bars at the sides.
    std::string shown = screen();
    std::istringstream rows(shown);
    int picture_rows = 0;
    for (std::string line; std::getline(rows, line);) {
      if (count_non_blank(line) > 10) ++picture_rows;
    }
    EXPECT_GE(picture_rows, 20) << shown;
    EXPECT_NE(screen(true).find("38;5;"), std::string::npos);
    EXPECT_EQ(shown.find("$"), std::string::npos);  // the shell's screen is covered

    bytes(c.input);
    ASSERT_TRUE(wait_for_file(dir() / ("after" + tag))) << "returned to the shell";
    EXPECT_EQ(file("rc" + tag), "0\n");
    EXPECT_EQ(file("before" + tag), file("after" + tag));
    EXPECT_EQ(flags(), "1 0\n");  // cursor shown, mouse reporting off
    // Nothing of the picture is left: only the shell's prompt on a cleared screen.
    ASSERT_TRUE(wait_until([&] { return screen().substr(0, 2) == "$\n"; }, "prompted at the top"));
    EXPECT_EQ(count_non_blank(screen()), 1u) << screen();
    type("clear");
  }
}

}  // namespace
