// How soon a program starts talking to its terminal: from its exec to the
// first byte it writes, for the opener, a reader and, as the peer, `less`
// on a text, each in a pseudo-terminal of its own. The child notes the time
// just before its execve in memory it shares with the harness; the harness
// notes when the first byte can be read (the wake-up in between is tens of
// microseconds against milliseconds). Rounds run the three in turn, and each
// ratio is the median of the rounds' own.
//   bench_first_write ISSUE_DIR [ROUNDS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

uint64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000000 + uint64_t(ts.tv_nsec);
}

struct Program {
  const char* name;
  std::vector<std::string> argv;
  int rows;
};

// Milliseconds from exec to the first byte, or -1 when none came in 5 s.
double first_write_ms(const Program& p, const std::string& cwd, volatile uint64_t* stamp) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(p.rows);
  ws.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const auto& a : p.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    *stamp = now_ns();
    execve(argv[0], argv.data(), environ);
    stamp[1] = uint64_t(errno);
    _exit(127);
  }
  pollfd fd{master, POLLIN, 0};
  double ms = -1;
  if (poll(&fd, 1, 5000) == 1 && (fd.revents & POLLIN)) ms = double(now_ns() - *stamp) / 1e6;
  if (ms < 0) {
    int status = 0;
    const pid_t w = waitpid(pid, &status, WNOHANG);
    std::fprintf(stderr, "%s: revents %x, %s %x, exec's errno %d\n", p.name, fd.revents,
                 w == pid ? "ended" : "running", status, int(stamp[1]));
  }
  // Ended, its restore bytes read so it is never stuck writing them.
  kill(pid, SIGTERM);
  char buf[65536];
  const uint64_t until = now_ns() + 2000000000ull;
  while (now_ns() < until) {
    pollfd r{master, POLLIN, 0};
    if (poll(&r, 1, 50) == 1 && read(master, buf, sizeof buf) <= 0) break;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      close(master);
      return ms;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_first_write ISSUE_DIR [ROUNDS]\n");
    return 2;
  }
  char* where = realpath(argv[1], nullptr);
  if (!where) {
    std::fprintf(stderr, "bench_first_write: no directory %s\n", argv[1]);
    return 2;
  }
  const std::string issue = where;
  free(where);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  setenv("TERM", "xterm-256color", 1);
  unsetenv("COLORTERM");
  setenv("LESSHISTFILE", "-", 1);
  // A text for less: the first volume's data file is as good as any.
  const std::vector<Program> programs = {
      {"peer: less", {"/usr/bin/less", issue + "/QMR7.DAT"}, 25},
      {"opener (banner)", {issue + "/opener"}, 25},
      {"reader (menu)", {issue + "/QMR1.DAT"}, 50},
  };
  auto* stamp = static_cast<volatile uint64_t*>(mmap(
      nullptr, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (stamp == MAP_FAILED) return 1;
  std::vector<std::vector<double>> ms(programs.size());
  for (int r = 0; r < rounds + 1; ++r) {
    for (size_t i = 0; i < programs.size(); ++i) {
      const double t = first_write_ms(programs[i], issue, stamp);
      if (t < 0) {
        std::fprintf(stderr, "%s wrote nothing\n", programs[i].name);
        return 1;
      }
      if (r > 0) ms[i].push_back(t);  // the first round warms the caches
    }
  }
  std::printf("exec to the first byte written, %d rounds (the three in turn)\n", rounds);
  std::printf("%-18s %9s %7s %7s %10s\n", "program", "median ms", "min", "max", "vs less");
  for (size_t i = 0; i < programs.size(); ++i) {
    std::vector<double> ratio;
    for (int r = 0; r < rounds; ++r) ratio.push_back(ms[i][r] / ms[0][r]);
    std::printf("%-18s %9.3f %7.3f %7.3f %9.2fx\n", programs[i].name, median(ms[i]),
                *std::min_element(ms[i].begin(), ms[i].end()),
                *std::max_element(ms[i].begin(), ms[i].end()), median(ratio));
  }
  return 0;
}
