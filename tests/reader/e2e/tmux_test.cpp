// QMR1.DAT, the QMR7 volume's reader, for real: in an 80x50 tmux pane, run
// from a directory holding the issue's files, driven with keys and a mouse
// click, left with Esc. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "reader/volumes/QMR7.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;

class ReaderTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qmtest::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    session_ = std::make_unique<qmtest::TmuxSession>();
    dir_ = session_->dir();
    // The issue's files, as a user has them in one directory.
    for (const auto& entry : fs::directory_iterator(QM_ISSUE_DIR))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), dir_ / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    session_->start_shell(dir_);
    Type("stty -g > before.stty");
  }

  std::string Tmux(const std::string& args) { return session_->tmux(args); }
  void Type(const std::string& text) { session_->type(text); }
  void Keys(const std::string& names) { session_->key(names); }
  void Click(int col, int row) { session_->click(col, row); }
  std::string Screen() { return session_->screen(); }
  bool WaitFor(const std::string& text) { return session_->wait_for(text); }

  std::unique_ptr<qmtest::TmuxSession> session_;
  fs::path dir_;
};

TEST_F(ReaderTmux, MenusWithKeysAndMouseThenEscRestoresTheTerminal) {
  Type("LANG=C.UTF-8 ./QMR1.DAT; echo \"rc=$?\"; stty -g > after.stty");
  ASSERT_TRUE(WaitFor(QMR7.SELStrings[0][0]));  // menu 1 open, item 1 first
  EXPECT_NE(Screen().find(QMR7.TBStrings[5]), std::string::npos) << "the toolbar";

  Keys("Right");
  ASSERT_TRUE(WaitFor(QMR7.SELStrings[1][7]));  // the Logos menu
  Keys("Down");
  Keys("Left");
  ASSERT_TRUE(WaitFor(QMR7.SELStrings[0][2]));

  // A click on the fourth heading opens the Stories menu.
  Click(QMR7.TBLOCX[3] + 1, TBLOCY);
  ASSERT_TRUE(WaitFor(QMR7.SELStrings[3][4]));

  // An article and back: the pager's frame, then the menu again.
  Keys("Enter");
  ASSERT_TRUE(WaitFor("ESC"));
  Keys("Escape");
  ASSERT_TRUE(WaitFor(QMR7.SELStrings[3][4]));

  Keys("Escape");
  ASSERT_TRUE(WaitFor("rc=0"));
  const std::string flags = session_->display("#{cursor_flag} #{mouse_any_flag} #{alternate_on}");
  EXPECT_EQ(flags, "1 0 0\n") << "cursor shown, mouse reports off, main screen";
  for (int i = 0; i < 100 && !fs::exists(dir_ / "after.stty"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(qmtest::run_command("cat " + qmtest::shell_quote((dir_ / "after.stty").string())),
            qmtest::run_command("cat " + qmtest::shell_quote((dir_ / "before.stty").string())))
      << "terminal modes not restored";
}

}  // namespace
