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
#include <sstream>
#include <string>
#include <thread>

namespace {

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

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ViewerTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char dir[] = "/tmp/qmr0-tmux-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    static int counter = 0;
    socket_ = "qmr0-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    std::ofstream(dir_ + "/tmux.conf") << "set -g status off\n"
                                          "set -g default-terminal tmux-256color\n";
    Tmux("new-session -d -s t -x 80 -y 25 -c " + Quote(ISSUE_DIR) + " sh");
    Type("PS1='$ '");
  }
  void TearDown() override {
    if (socket_.empty()) return;
    Tmux("kill-server");
    std::system(("rm -rf " + Quote(dir_)).c_str());
  }

  std::string Tmux(const std::string& args) {
    return Shell("tmux -L " + socket_ + " -f " + Quote(dir_ + "/tmux.conf") + " " + args +
                 " 2>/dev/null");
  }
  void Type(const std::string& text) {
    Tmux("send-keys -t t -l " + Quote(text));
    Tmux("send-keys -t t Enter");
  }
  // Raw bytes into the pane's input, as the terminal would send them.
  void Bytes(const std::string& raw) {
    std::string hex;
    char b[4];
    for (unsigned char c : raw) {
      std::snprintf(b, sizeof b, "%02x ", c);
      hex += b;
    }
    Tmux("send-keys -t t -H " + hex);
  }
  std::string Screen(bool colours = false) {
    return Tmux(std::string("capture-pane -p -t t") + (colours ? " -e" : ""));
  }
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

  std::string socket_, dir_;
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
