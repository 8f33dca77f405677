// A program of the issue for real, in a tmux pane of its own server: keys go
// in with send-keys, capture-pane shows what the terminal holds. Each session
// has its own socket, so tests run side by side.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

namespace qmtest {

namespace fs = std::filesystem;

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string run_command(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A file's bytes, whole; "" when it cannot be read.
inline std::string read_file(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

class TmuxSession {
 public:
  TmuxSession() {
    char dir[] = "/tmp/qm-tmux-XXXXXX";
    if (mkdtemp(dir)) dir_ = dir;
    static int counter = 0;
    socket_ = "qm-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".0";
    std::ofstream(dir_ / "tmux.conf")
        << "set -g status off\nset -g default-terminal tmux-256color\n";
  }
  ~TmuxSession() {
    tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  const fs::path& dir() const { return dir_; }
  // A file of that directory, whole.
  std::string file(const std::string& name) const { return read_file(dir_ / name); }

  // Ends the server and moves to a fresh one: a server told to end may
  // still be there for a moment, and would take a new session with it.
  void restart() {
    tmux("kill-server");
    static int generation = 0;
    socket_ = socket_.substr(0, socket_.rfind('.')) + "." + std::to_string(++generation);
  }

  std::string tmux(const std::string& args) {
    return run_command("tmux -L " + socket_ + " -f " + shell_quote((dir_ / "tmux.conf").string()) +
                       " " + args + " 2>/dev/null");
  }
  // Runs `program` in `where` in a cols x rows pane; its exit code goes to a
  // file when it ends, and the pane then stays as the program left it.
  void start(const fs::path& where, const std::string& program, int cols = 80, int rows = 50,
             const std::string& env = "") {
    const std::string cmd = "cd " + shell_quote(where.string()) + " && LANG=C.UTF-8 " + env + " " +
                            program + "; echo $? > " + shell_quote((dir_ / "exit").string()) +
                            "; sleep 600";
    tmux("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " +
         shell_quote(cmd));
  }
  // A shell in `where`, for tests that type their own command lines.
  void start_shell(const fs::path& where, int cols = 80, int rows = 50) {
    tmux("new-session -d -s t -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
         shell_quote(where.string()) + " sh");
    type("PS1='$ '");
  }
  // A command line typed into the shell, then Enter.
  void type(const std::string& text) {
    tmux("send-keys -t t -l " + shell_quote(text));
    tmux("send-keys -t t Enter");
  }
  void key(const std::string& name) { tmux("send-keys -t t " + name); }
  // A key, and the text it should bring up.
  bool press(const std::string& name, const std::string& shows) {
    key(name);
    return wait_for(shows);
  }
  // Raw bytes as a terminal would send them (mouse reports, say).
  void bytes(const std::string& raw) {
    std::string hex;
    char b[4];
    for (unsigned char c : raw) {
      std::snprintf(b, sizeof b, "%02x ", c);
      hex += b;
    }
    tmux("send-keys -t t -H " + hex);
  }
  // A press and release of the left button at a cell, as SGR mouse reports.
  void click(int col, int row) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    bytes("\x1b[<0;" + at + "M");
    bytes("\x1b[<0;" + at + "m");
  }
  // A tmux format of the pane: '#{cursor_flag}' and the like.
  std::string display(const std::string& format) {
    return tmux("display -p -t t " + shell_quote(format));
  }
  // What the pane shows; with colours, as capture-pane -e gives them.
  std::string screen(bool colours = false) {
    return tmux(std::string("capture-pane -p -t t") + (colours ? " -e" : ""));
  }
  // Row n (1-based) without its trailing blanks.
  std::string row(int n, bool colours = false) {
    std::istringstream in(screen(colours));
    std::string line;
    for (int i = 0; i < n && std::getline(in, line);) ++i;
    return line.erase(line.find_last_not_of(' ') + 1);
  }
  bool wait_for(const std::string& text, bool present = true) {
    if (poll([&] { return (screen().find(text) != std::string::npos) == present; })) return true;
    ADD_FAILURE() << (present ? "never saw \"" : "still see \"") << text << "\" in:\n" << screen();
    return false;
  }
  // Waits a few seconds at most for `done`; `what` names it when it never is.
  bool wait_until(const std::function<bool()>& done, const std::string& what) {
    if (poll(done)) return true;
    ADD_FAILURE() << "never " << what << "; screen:\n" << screen();
    return false;
  }
  // Waits for a file that something in the pane writes.
  bool wait_for_file(const fs::path& path) {
    return wait_until(
        [&] {
          std::error_code ec;
          return fs::file_size(path, ec) > 0 && !ec;
        },
        "wrote " + path.string());
  }
  // The program's exit code once it has ended; -1 if it does not.
  int exit_code() {
    int code = -1;
    const bool ended =
        poll([&] { return static_cast<bool>(std::ifstream(dir_ / "exit") >> code); });
    return ended ? code : -1;
  }
  // A directory holding copies of the named files of `issue`.
  fs::path copy_of(const fs::path& issue, std::initializer_list<const char*> files) {
    const fs::path d = dir_ / "issue";
    fs::create_directories(d);
    for (const char* f : files)
      fs::copy_file(issue / f, d / f, fs::copy_options::overwrite_existing);
    return d;
  }

 private:
  static bool poll(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  fs::path dir_;
  std::string socket_;
};

// A test with a tmux session of its own, skipped where tmux is missing. A
// fixture that sets up more calls this SetUp first and stops if it skipped.
class TmuxTest : public ::testing::Test, public TmuxSession {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

}  // namespace qmtest
