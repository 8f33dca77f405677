// Running a child program in the terminal, as spawnv(P_WAIT) does on DOS:
// fork, exec, wait, and the signals that end the parent passed on to the
// child. POSIX only.
#pragma once

namespace dos {

// Runs the program file at path (already validated by spawnv: a name in the
// current directory) with argv and waits for it. The caller has handed the
// terminal over first. Returns its exit code, 128 + the signal that ended it,
// or -1 when it could not run at all. A child stopped from outside stops its
// parent too, and is continued with it; descendants the child leaves behind
// are ended before this returns, so that the caller takes the terminal back
// from nobody.
int exec_wait(const char* path, const char* const argv[]);

// From a fatal signal's or a stop's handler (exec_wait makes it the tty's
// signal hook): a child program running in the terminal ends with its parent
// (else it would go on as an orphan sharing the terminal with the shell),
// and stops and goes on with it; it gets a moment to give the terminal back
// itself. Async-signal-safe; nothing when no child runs.
void exec_pass_signal(int sig);

}  // namespace dos
