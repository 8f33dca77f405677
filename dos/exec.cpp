#include "dos/exec.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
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
// It was seen stopped, and this program stops because it did.
std::atomic<bool> g_child_stopped{false};

// How long a program ended from here has to give the terminal back itself,
// in steps of 10 ms.
constexpr int kGraceSteps = 100;

void pause_a_step() {
  struct timespec pause = {0, 10 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

// Sends sig to every child of this process: those listed by each of its
// threads.
void signal_children(int sig) {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return;
  char path[300];
  while (struct dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    snprintf(path, sizeof path, "/proc/self/task/%s/children", task->d_name);
    if (FILE* f = fopen(path, "r")) {
      for (int pid; fscanf(f, "%d", &pid) == 1;) kill(pid, sig);
      fclose(f);
    }
  }
  closedir(tasks);
}

// The child's own descendants that outlived it (the picture viewer of a
// reader killed outright) were made this program's children by the kernel
// (see PR_SET_CHILD_SUBREAPER). They would give the terminal back whenever
// they end, even after this program has taken it again: they are ended
// first, given the grace to do it themselves. One that cannot be ended
// (a process stuck in the kernel) is left after twice the grace.
void end_descendants() {
  for (int step = 0; step <= 2 * kGraceSteps;) {
    const pid_t w = waitpid(-1, nullptr, WNOHANG);
    if (w > 0 || (w < 0 && errno == EINTR)) continue;
    if (w < 0) return;  // none left
    if (step == 0) signal_children(SIGTERM);
    if (step == kGraceSteps) signal_children(SIGKILL);
    pause_a_step();
    ++step;
  }
}

}  // namespace

void exec_pass_signal(int sig) {
  const pid_t child = g_child.load();
  if (child <= 0) return;
  if (sig == SIGCONT) {
    kill(child, SIGCONT);
    return;
  }
  if (sig == SIGTSTP) {
    if (g_child_stopped.load()) return;
    // Stopped while the child has the terminal: the child stops first and
    // gives the terminal back itself. Its stop is taken here (not its end,
    // which exec_wait reaps).
    kill(child, SIGTSTP);
    siginfo_t info;
    for (int i = 0; i < kGraceSteps; ++i) {
      info.si_pid = 0;
      if (waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WNOHANG) != 0 ||
          info.si_pid == child)
        return;
      info.si_pid = 0;
      if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid == child)
        return;
      pause_a_step();
    }
    return;
  }
  const bool passes_on = sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT;
  kill(child, passes_on ? sig : SIGTERM);
  for (int i = 0; i < kGraceSteps && waitpid(child, nullptr, WNOHANG) == 0; ++i) pause_a_step();
}

int exec_wait(const char* path, const char* const argv[]) {
  tty_set_signal_hook(exec_pass_signal);
  int result = -1;
  // The child writes exec's error here; a pipe closed empty by exec means it
  // runs.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // While the child runs, its descendants that lose their parent come here
  // instead of to init, so that none is left holding the terminal.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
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
    for (;;) {
      w = waitpid(pid, &status, WUNTRACED);
      if (w < 0 && errno == EINTR) continue;
      if (w != pid || !WIFSTOPPED(status)) break;
      // Stopped from outside (kill -TSTP aimed at the child alone): this
      // program stops with it, so that the shell has its terminal back
      // instead of a frozen screen, and both go on when continued.
      g_child_stopped = true;
      raise(SIGTSTP);
      g_child_stopped = false;
      kill(pid, SIGCONT);
    }
    g_child = 0;
    end_descendants();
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
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  return result;
}

}  // namespace dos
