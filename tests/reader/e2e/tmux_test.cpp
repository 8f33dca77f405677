// QMR1.DAT, the QMR7 volume's reader, for real: in an 80x50 tmux pane, run
// from a directory holding the issue's files, driven with keys and a mouse
// click, left with Esc. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "reader/volumes/QMR7.h"

namespace {

namespace fs = std::filesystem;
using namespace volume_QMR7;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class ReaderTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char dir[] = "/tmp/qm-reader-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    // The issue's files, as a user has them in one directory.
    for (const auto& entry : fs::directory_iterator(QM_ISSUE_DIR))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), dir_ / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    socket_ = "qm-reader-" + std::to_string(getpid());
    std::FILE* conf = std::fopen((dir_ / "tmux.conf").c_str(), "w");
    ASSERT_NE(conf, nullptr);
    std::fputs("set -g status off\nset -g default-terminal tmux-256color\n", conf);
    std::fclose(conf);
    Tmux("new-session -d -s r -x 80 -y 50 -c " + Quote(dir_) + " sh");
    Type("PS1='$ '; stty -g > before.stty");
  }
  void TearDown() override {
    if (socket_.empty()) return;
    Tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Tmux(const std::string& args) {
    return Shell("tmux -L " + socket_ + " -f " + Quote((dir_ / "tmux.conf").string()) + " " + args +
                 " 2>/dev/null");
  }
  void Type(const std::string& text) {
    Tmux("send-keys -t r -l " + Quote(text));
    Tmux("send-keys -t r Enter");
  }
  void Keys(const std::string& names) { Tmux("send-keys -t r " + names); }
  void Bytes(const std::string& raw) {
    std::string hex;
    char b[4];
    for (unsigned char c : raw) {
      std::snprintf(b, sizeof b, "%02x ", c);
      hex += b;
    }
    Tmux("send-keys -t r -H " + hex);
  }
  // An SGR mouse report: press or release of the left button at a cell.
  void Click(int col, int row) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    Bytes("\x1b[<0;" + at + "M");
    Bytes("\x1b[<0;" + at + "m");
  }
  std::string Screen() { return Tmux("capture-pane -p -t r"); }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ADD_FAILURE() << "never saw \"" << text << "\" in:\n" << Screen();
    return false;
  }

  fs::path dir_;
  std::string socket_;
};

TEST_F(ReaderTmux, MenusWithKeysAndMouseThenEscRestoresTheTerminal) {
  Type("LANG=C.UTF-8 ./QMR1.DAT; echo \"rc=$?\"; stty -g > after.stty");
  ASSERT_TRUE(WaitFor(SELStrings[0][0]));  // menu 1 open, item 1 first
  EXPECT_NE(Screen().find(TBStrings[5]), std::string::npos) << "the toolbar";

  Keys("Right");
  ASSERT_TRUE(WaitFor(SELStrings[1][7]));  // the Logos menu
  Keys("Down");
  Keys("Left");
  ASSERT_TRUE(WaitFor(SELStrings[0][2]));

  // A click on the fourth heading opens the Stories menu.
  Click(TBLOCX[3] + 1, TBLOCY);
  ASSERT_TRUE(WaitFor(SELStrings[3][4]));

  // An article and back: the pager's frame, then the menu again.
  Keys("Enter");
  ASSERT_TRUE(WaitFor("ESC"));
  Keys("Escape");
  ASSERT_TRUE(WaitFor(SELStrings[3][4]));

  Keys("Escape");
  ASSERT_TRUE(WaitFor("rc=0"));
  const std::string flags =
      Tmux("display -p -t r '#{cursor_flag} #{mouse_any_flag} #{alternate_on}'");
  EXPECT_EQ(flags, "1 0 0\n") << "cursor shown, mouse reports off, main screen";
  for (int i = 0; i < 100 && !fs::exists(dir_ / "after.stty"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(Shell("cat " + Quote((dir_ / "after.stty").string())),
            Shell("cat " + Quote((dir_ / "before.stty").string())))
      << "terminal modes not restored";
}

}  // namespace
