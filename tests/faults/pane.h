// The issue's programs in a real tmux pane, on a copy of the shipped files
// in a directory of the test's own, with a tmux server of its own so that
// tests can run side by side. A pane runs sh; each program is started from
// it between two `stty -g`, so a test can tell that the terminal came back
// as it was, and with the whole output of the pane recorded as raw bytes.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "issue/QMR7.h"
#include "tests/support/opener.h"
#include "tests/support/tmux_session.h"

namespace faults {

namespace fs = std::filesystem;

// The opener's first launcher row, and the start of its farewell.
using qmtest::kLauncherRow;
inline const std::string kFarewell = "Thanks for checking out QMR#6";

using qmtest::read_file;
using qmtest::run_command;
using qmtest::shell_quote;

inline void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first piece of the QMR7 volume (its second menu's first item) made an
// ANSI record of `bytes` bytes with no end marker: it streams until a key.
inline void EndlessPiece(const fs::path& datafile, size_t bytes) {
  const std::string shipped = read_file(datafile);
  std::string file = shipped.substr(0, static_cast<size_t>(QMR7.TextOff[3]) + 1);
  const std::string line =
      "\x1b[1;33mQuillmoor\x1b[0;44m streams \x1b[31mon\x1b[0m " + std::string(20, '\xB1') + "\r\n";
  std::ofstream out(datafile, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  for (size_t n = 0; n < bytes; n += line.size())
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// FNV-1a over the whole file: enough to see that a run changed a byte.
inline uint64_t Checksum(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  uint64_t h = 1469598103934665603ull;
  char buf[1 << 16];
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    for (std::streamsize i = 0; i < f.gcount(); ++i) {
      h = (h ^ static_cast<unsigned char>(buf[i])) * 1099511628211ull;
    }
  }
  return h;
}

// A value of /proc/<pid>/status in kB ("VmHWM"), -1 when gone.
inline long StatusKb(int pid, const std::string& field) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

inline int Count(const std::string& in, const std::string& what) {
  int n = 0;
  for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
  return n;
}

// A C1 control written as UTF-8 (U+0080..U+009F): xterm and others obey
// these as they would ESC and a letter.
inline bool HasUtf8C1(const std::string& raw) {
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    if (static_cast<unsigned char>(raw[i]) == 0xC2 &&
        static_cast<unsigned char>(raw[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(raw[i + 1]) <= 0x9F)
      return true;
  }
  return false;
}

class Pane : public ::testing::Test {
 public:
  void SetUp() override {
    if (!qmtest::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    char tmpl[] = "/tmp/qm-faults-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    issue_ = dir_ / "issue";
    fs::create_directory(issue_);
    for (const auto& e : fs::directory_iterator(QM_ISSUE_DIR)) {
      if (e.is_regular_file()) fs::copy_file(e.path(), issue_ / e.path().filename());
    }
    session_ = std::make_unique<qmtest::TmuxSession>();
  }

  void TearDown() override {
    if (!session_) return;
    Tmux("kill-server");
    // A program that a failing test left without its terminal is ended here.
    for (int pid : seen_) {
      if (Until([&] { return ::kill(pid, 0) != 0 || Zombie(pid); }, 2000)) continue;
      ADD_FAILURE() << "pid " << pid << " outlived its pane";
      ::kill(pid, SIGKILL);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Tmux(const std::string& args) { return session_->tmux(args); }

  // The copy of the issue the programs run in.
  const fs::path& Issue() const { return issue_; }
  void Remove(const std::string& name) { fs::remove(issue_ / name); }
  // A stand-in program: a shell script with the execute bit.
  void Script(const fs::path& path, const std::string& body) {
    WriteAll(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }

  // A pane of sh in the issue's copy, its output recorded from the start.
  // Each pane has a server of its own: a server told to end may still be
  // there for a moment, and would take a new session with it.
  void Open(int cols = 80, int rows = 50) {
    if (opens_++ > 0) session_->restart();
    Tmux("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
         shell_quote(issue_.string()) + " sh");
    Tmux("pipe-pane -t t " + shell_quote("cat >> " + shell_quote((dir_ / "raw").string())));
    Type("PS1='$ '; clear");
  }

  // Starts a program from the pane's shell; `env` goes before it. What the
  // issue holds is noted first, so Ended can tell nothing was written.
  void Start(const std::string& program, const std::string& env = "LANG=C.UTF-8") {
    sums_.clear();
    for (const auto& e : fs::directory_iterator(issue_)) sums_[e.path()] = Checksum(e.path());
    ++runs_;
    const std::string n = std::to_string(runs_);
    const std::string d = shell_quote(dir_.string());
    Type("stty -g > " + d + "/before" + n + "; " + env + " ./" + program + "; echo $? > " + d +
         "/exit" + n + "; stty -g > " + d + "/after" + n + "; echo ended" + n);
  }

  // After the program's end: its exit status, the terminal as before it,
  // cursor shown and mouse reporting off, and the issue untouched.
  int Ended() {
    const std::string n = std::to_string(runs_);
    const fs::path after = dir_ / ("after" + n);
    if (!WaitForFile(after)) return -1;
    EXPECT_EQ(read_file(dir_ / ("before" + n)), read_file(after)) << "stty settings changed";
    // The shell goes on at once; the pane may take a moment more to read the
    // program's last bytes.
    const auto flags = [&] {
      return Tmux(
          "display -p -t t '#{cursor_flag} #{mouse_any_flag} #{mouse_button_flag} "
          "#{mouse_standard_flag} #{mouse_sgr_flag} #{keypad_cursor_flag}'");
    };
    Until([&] { return flags() == "1 0 0 0 0 0\n"; }, 3000);
    EXPECT_EQ(flags(), "1 0 0 0 0 0\n")
        << "cursor shown, no mouse reporting, cursor keys in normal mode";
    for (const auto& [path, sum] : sums_) {
      EXPECT_TRUE(fs::exists(path) && Checksum(path) == sum) << path << " changed";
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(issue_)) ++files;
    EXPECT_EQ(files, sums_.size()) << "a file appeared in the issue's directory";
    return std::atoi(read_file(dir_ / ("exit" + n)).c_str());
  }

  // The opener's sound question answered no, and its launcher.
  bool ToLauncher() {
    if (!WaitFor("Choice:")) return false;
    Key("n");
    return WaitFor(kLauncherRow);
  }

  // Esc in the opener's launcher, a key on the closing screen, the farewell,
  // and the end checks with exit code 0.
  void LeaveOpener() {
    Key("Escape");
    ASSERT_TRUE(WaitFor(kLauncherRow, false));
    Key("x");
    ASSERT_TRUE(WaitFor(kFarewell));
    EXPECT_EQ(Ended(), 0);
  }

  // QMR1.DAT started and its first piece (menu 2, item 1) opened, until the
  // piece shows `shown`.
  void OpenFirstPiece(const std::string& shown) {
    Start("QMR1.DAT");
    ASSERT_TRUE(WaitFor("Information"));
    Key("Right");
    Key("Enter");
    ASSERT_TRUE(WaitFor(shown));
  }

  // The opener started with sound on a song it cannot play: its message,
  // then a key, and the launcher.
  void StartOpenerOnABadSong() {
    Start("opener", "LANG=C.UTF-8 SDL_AUDIODRIVER=dummy");
    ASSERT_TRUE(WaitFor("Choice:"));
    Key("y");
    ASSERT_TRUE(WaitFor("press any key to continue"));
    EXPECT_EQ(Row(1), "ERROR: OpenSong file is not a MOD file!");
    Key("Space");
    ASSERT_TRUE(WaitFor(kLauncherRow));
  }

  void Type(const std::string& text) { session_->type(text); }
  void Key(const std::string& names) { session_->key(names); }
  std::string Screen(bool colours = false) { return session_->screen(colours); }
  // Row n (1-based) of the pane, trailing blanks cut.
  std::string Row(int n) { return session_->row(n); }
  // Everything the pane was sent so far.
  std::string Raw() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return read_file(dir_ / "raw");
  }

  // Waits by the wall clock: a check that is itself slow on a loaded
  // machine must not stretch the wait.
  bool Until(const std::function<bool()>& ok, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ok()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ok();
  }
  bool WaitFor(const std::string& text, bool present = true, int ms = 10000) {
    if (Until([&] { return (Screen().find(text) != std::string::npos) == present; }, ms))
      return true;
    ADD_FAILURE() << (present ? "never saw \"" : "still see \"") << text << "\" in:\n" << Screen();
    return false;
  }
  bool WaitForFile(const fs::path& path) {
    if (Until([&] { return fs::exists(path) && fs::file_size(path) > 0; })) return true;
    ADD_FAILURE() << path << " never written; screen:\n" << Screen();
    return false;
  }

  // The pid of the program named `name` running in the pane (the pane's
  // shell's descendants only), -1 if none.
  int Pid(const std::string& name) {
    std::vector<std::string> todo = {Tmux("display -p -t t '#{pane_pid}'")};
    while (!todo.empty()) {
      const int pid = std::atoi(todo.back().c_str());
      todo.pop_back();
      if (pid <= 0) continue;
      if (pid != std::atoi(Tmux("display -p -t t '#{pane_pid}'").c_str()) &&
          read_file("/proc/" + std::to_string(pid) + "/comm") == name.substr(0, 15) + "\n")
        return pid;
      std::istringstream kids(run_command("pgrep -P " + std::to_string(pid)));
      for (std::string k; kids >> k;) todo.push_back(k);
    }
    return -1;
  }
  int WaitForPid(const std::string& name) {
    int pid = -1;
    Until([&] { return (pid = Pid(name)) > 0; });
    EXPECT_GT(pid, 0) << name << " is not running";
    if (pid > 0) seen_.push_back(pid);
    return pid;
  }
  // Sends a signal and waits for the process to go.
  void Kill(int pid, int sig) {
    ASSERT_GT(pid, 0);
    ::kill(pid, sig);
    EXPECT_TRUE(Until([&] { return ::kill(pid, 0) != 0 || Zombie(pid); })) << "still alive";
  }
  static bool Zombie(int pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
  }

  fs::path dir_, issue_;
  std::unique_ptr<qmtest::TmuxSession> session_;
  std::map<fs::path, uint64_t> sums_;
  int runs_ = 0;
  int opens_ = 0;
  std::vector<int> seen_;  // the programs' pids WaitForPid found
};

}  // namespace faults
