// The opener for real, in a tmux pane: keys go in with send-keys and
// capture-pane shows what the terminal holds. Skipped where tmux is missing;
// the visit that runs a section is skipped while no reader build is there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

const std::string kFarewell = "Thanks for checking out QMR#6 \u25A0 Peace out mutha'fuckers!";
const std::string kLauncherRow = "Art & Stories \u25A0 by Ordinal [QM]";

class OpenerInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char dir[] = "/tmp/qm-opener-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    static int counter = 0;
    socket_ = "qm-opener-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    std::ofstream(dir_ / "tmux.conf")
        << "set -g status off\nset -g default-terminal tmux-256color\n";
  }
  void TearDown() override {
    if (socket_.empty()) return;
    tmux("kill-server");
    fs::remove_all(dir_);
  }
  std::string tmux(const std::string& args) {
    return run("tmux -L " + socket_ + " -f " + quote((dir_ / "tmux.conf").string()) + " " + args +
               " 2>/dev/null");
  }
  // The opener in `where`, its exit code written to a file when it ends; the
  // pane then stays as the opener left it.
  void start(const fs::path& where, const std::string& env = "") {
    const std::string cmd = "cd " + quote(where.string()) + " && LANG=C.UTF-8 " + env + " " +
                            quote(QM_OPENER) + "; echo $? > " + quote((dir_ / "exit").string()) +
                            "; sleep 600";
    tmux("new-session -d -s t -x 80 -y 50 " + quote(cmd));
  }
  void key(const std::string& name) { tmux("send-keys -t t " + name); }
  std::string screen() { return tmux("capture-pane -p -t t"); }
  std::string row(int n) {
    std::istringstream in(screen());
    std::string line;
    for (int i = 0; i < n && std::getline(in, line);) ++i;
    return line.erase(line.find_last_not_of(' ') + 1);
  }
  bool wait_for(const std::string& text, bool present = true) {
    for (int i = 0; i < 400; ++i) {
      if ((screen().find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ADD_FAILURE() << (present ? "never saw \"" : "still see \"") << text << "\" in:\n" << screen();
    return false;
  }
  // The exit code, once the opener has ended; -1 if it does not.
  int exit_code() {
    for (int i = 0; i < 400; ++i) {
      std::ifstream in(dir_ / "exit");
      int code;
      if (in >> code) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
  }
  // Esc in the launcher, a key on the closing screen, and the farewell alone
  // on row 1 of a clean screen.
  void leave() {
    key("Escape");
    ASSERT_TRUE(wait_for(kLauncherRow, false));
    key("x");
    EXPECT_EQ(0, exit_code());
    EXPECT_EQ(kFarewell, row(1));
    std::istringstream in(screen());
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
      EXPECT_EQ(std::string::npos, line.find_first_not_of(' ')) << line;
  }
  // A directory holding the opener's neighbours that a test names.
  fs::path issue_copy(std::initializer_list<const char*> files) {
    const fs::path d = dir_ / "issue";
    fs::create_directories(d);
    for (const char* f : files) fs::copy_file(fs::path(QM_ISSUE_DIR) / f, d / f);
    return d;
  }
  fs::path dir_;
  std::string socket_;
};

TEST_F(OpenerInTmux, AWholeVisitWithoutMusicRunsASectionAndSaysFarewell) {
  if (!fs::exists(fs::path(QM_ISSUE_DIR) / "QMR1.DAT") ||
      !fs::exists(fs::path(QM_ISSUE_DIR) / "QMR7.DAT"))
    GTEST_SKIP() << "the QMR7 volume's reader build is not built yet";
  start(QM_ISSUE_DIR);
  ASSERT_TRUE(wait_for("Choice:"));
  key("n");
  ASSERT_TRUE(wait_for("Sound Blaster NOT being used."));
  ASSERT_TRUE(wait_for(kLauncherRow));
  key("Enter");
  ASSERT_TRUE(wait_for(kLauncherRow, false));  // the section's own screen
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  key("Escape");
  ASSERT_TRUE(wait_for(kLauncherRow));
  leave();
}

TEST_F(OpenerInTmux, WithTheSongMissingYesShowsTheErrorThenTheLauncherAfterAKey) {
  const fs::path where = issue_copy({});
  start(where);
  ASSERT_TRUE(wait_for("Choice:"));
  key("y");
  ASSERT_TRUE(wait_for("press any key to continue"));
  EXPECT_EQ("ERROR: OpenSong file is not a MOD file!", row(1));
  EXPECT_EQ(0u, row(2).rfind("Free Memory: ", 0)) << row(2);
  EXPECT_EQ(0u, row(3).rfind("Free Near Memory: ", 0)) << row(3);
  EXPECT_EQ(std::string::npos, screen().find("Art & Stories"));
  key("Space");
  ASSERT_TRUE(wait_for(kLauncherRow));
  leave();
}

TEST_F(OpenerInTmux, WithYesAndNoAudioDeviceTheVisitGoesOnSilently) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    const fs::path where = issue_copy({"QMR23.DAT"});
    start(where, std::string("SDL_AUDIODRIVER=") + driver);
    ASSERT_TRUE(wait_for("Choice:"));
    key("y");
    ASSERT_TRUE(wait_for("Sound Blaster will be used!"));
    ASSERT_TRUE(wait_for(kLauncherRow));
    EXPECT_EQ(std::string::npos, screen().find("ERROR")) << screen();
    leave();
    tmux("kill-server");
    fs::remove_all(where);
    fs::remove(dir_ / "exit");
  }
}

}  // namespace
