#include "dos/exec.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "dos/tty.h"

extern char** environ;

namespace dos {

namespace {

std::atomic<pid_t> g_child{0};  // the child program being waited for

}  // namespace

void exec_pass_signal(int sig) {
  const pid_t child = g_child.load();
  if (child <= 0) return;
  const bool passes_on = sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT;
  kill(child, passes_on ? sig : SIGTERM);
  for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i) {
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

int exec_wait(const char* path, const char* const argv[]) {
  tty_set_fatal_hook(exec_pass_signal);
  int result = -1;
  // The child writes exec's error here; a pipe closed empty by exec means it
  // runs.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // No handler of ours may run in the child between fork and exec.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child ends with its parent, even one killed outright: else it
    // would hold the terminal beside the shell. A parent already gone
    // before this took effect is seen at once.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(128 + SIGTERM);
    tty_default_handlers();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    close(report[0]);
    execve(path, const_cast<char* const*>(argv), environ);
    const int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  if (pid > 0) g_child = pid;
  // While it waits, the parent ignores the keyboard's signals, as system()
  // does: they are the child's business.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (pid > 0) {
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(report[1]);
  if (pid > 0) {
    int err = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    int status = 0;
    pid_t w;
    do {
      w = waitpid(pid, &status, 0);
    } while (w < 0 && errno == EINTR);
    g_child = 0;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (n <= 0 && w == pid) {
      if (WIFEXITED(status)) {
        result = WEXITSTATUS(status);
      } else if (WIFSIGNALED(status)) {
        result = 128 + WTERMSIG(status);
      }
    }
  }
  close(report[0]);
  return result;
}

}  // namespace dos
