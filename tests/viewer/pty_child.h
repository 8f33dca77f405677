// Runs QMR0.DAT on a pseudo-terminal of its own, as the reader's terminal would run it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace viewer_test {

class PtyChild {
 public:
  PtyChild(const std::vector<std::string>& args, const std::vector<std::string>& env, int cols = 80,
           int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    // The modes are read before the child starts: read after, they may already be the
    // viewer's own.
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
      master_ = -1;
      return;
    }
    tcgetattr(master_, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave) != 0) _exit(127);
      std::vector<char*> argv, envp;
      argv.push_back(const_cast<char*>(QMR0_PATH));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
      execve(QMR0_PATH, argv.data(), envp.data());
      _exit(127);
    }
    close(slave);
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads until `needle` has appeared in the output since `from`, or the child's side closes,
  // or a generous bound passes (so a broken viewer fails the test instead of hanging it).
  bool read_until(const std::string& needle, size_t from = 0) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(needle, from) == std::string::npos) {
      if (!read_some(give_up)) return output_.find(needle, from) != std::string::npos;
    }
    return true;
  }
  // Reads what comes for ms, as a terminal keeps reading.
  void read_for(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (read_some(until)) {
    }
  }
  // Reads everything until the child's side of the terminal closes.
  void read_to_end() {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (read_some(give_up)) {
    }
  }

  void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  void signal(int sig) { kill(pid_, sig); }
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Whether the child comes to wait in a write to the terminal (the terminal not reading, its
  // buffer full) within a generous bound.
  bool blocked_in_write() const {
    const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      std::ifstream f(path);
      long call = -1;
      if (f >> call && call == SYS_write) return true;
      usleep(20 * 1000);
    }
    return false;
  }
  // The terminal stops taking the child's output, as one whose emulator froze does: every write
  // of the child's waits, whatever room was left.
  void stop_output() {
    const int fd = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (fd >= 0) tcflow(fd, TCOOFF);
    if (fd >= 0) ::close(fd);
  }
  // The wait status, if the child ends within ms.
  std::optional<int> wait_for(int ms) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
      usleep(10 * 1000);
    }
    reaped_ = true;
    return status;
  }

  // The wait status once the child has ended.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }

  // The terminal's modes now against those it had before the viewer started.
  bool modes_restored() const {
    termios now{};
    if (tcgetattr(master_, &now) != 0) return false;
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag &&
           now.c_oflag == before_.c_oflag;
  }

  const std::string& output() const { return output_; }

 private:
  bool read_some(std::chrono::steady_clock::time_point give_up) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{master_, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[65536];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // EIO: the child's side has closed
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  termios before_{};
  std::string output_;
};

}  // namespace viewer_test
