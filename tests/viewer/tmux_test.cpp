// The viewer in a real terminal: a tmux pane of 80x25 runs it as the reader would, the picture
// shows in coloured symbols, a key or a click ends it, and the pane is left as a text screen.
// Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/tmux_session.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ViewerTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qmtest::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    session_ = std::make_unique<qmtest::TmuxSession>();
    dir_ = session_->dir().string();
    session_->start_shell(ISSUE_DIR, 80, 25);
  }
  std::string Tmux(const std::string& args) { return session_->tmux(args); }
  void Type(const std::string& text) { session_->type(text); }
  void Bytes(const std::string& raw) { session_->bytes(raw); }
  std::string Screen(bool colours = false) { return session_->screen(colours); }
  // "cursor shown, mouse reporting on" as 0/1 each.
  std::string Flags() { return Tmux("display -p -t t '#{cursor_flag} #{mouse_any_flag}'"); }

  // Waits a few seconds at most for the pane to reach a state.
  bool WaitFor(const std::function<bool()>& done, const std::string& what) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ADD_FAILURE() << "never " << what << "; screen:\n" << Screen();
    return false;
  }
  bool HasFile(const std::string& name) {
    struct stat st;
    return stat((dir_ + "/" + name).c_str(), &st) == 0 && st.st_size > 0;
  }

  std::unique_ptr<qmtest::TmuxSession> session_;
  std::string dir_;
};

size_t CountNonBlank(const std::string& screen) {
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
    Type("stty -g > " + dir_ + "/before" + tag + "; LANG=C.UTF-8 ./QMR0.DAT -SUPPRESS -Q -M " +
         "320x200x256 QMR16.DAT; echo $? > " + dir_ + "/rc" + tag + "; stty -g > " + dir_ +
         "/after" + tag);
    ASSERT_TRUE(WaitFor([&] { return Flags() == "0 1\n"; }, "waited with the mouse on"));

    // The picture fills the pane's height at 4:3, with black bars at the sides.
    std::string shown = Screen();
    std::istringstream rows(shown);
    std::string row;
    int picture_rows = 0;
    while (std::getline(rows, row)) {
      if (CountNonBlank(row) > 10) ++picture_rows;
    }
    EXPECT_GE(picture_rows, 20) << shown;
    EXPECT_NE(Screen(true).find("38;5;"), std::string::npos);
    EXPECT_EQ(shown.find("$"), std::string::npos);  // the shell's screen is covered

    Bytes(c.input);
    ASSERT_TRUE(WaitFor([&] { return HasFile("after" + tag); }, "returned to the shell"));
    EXPECT_EQ(ReadFile(dir_ + "/rc" + tag), "0\n");
    EXPECT_EQ(ReadFile(dir_ + "/before" + tag), ReadFile(dir_ + "/after" + tag));
    EXPECT_EQ(Flags(), "1 0\n");  // cursor shown, mouse reporting off
    // Nothing of the picture is left: only the shell's prompt on a cleared screen.
    ASSERT_TRUE(WaitFor([&] { return Screen().substr(0, 2) == "$\n"; }, "prompted at the top"));
    EXPECT_EQ(CountNonBlank(Screen()), 1u) << Screen();
    Type("clear");
  }
}

}  // namespace
