// The run of a program on a back end that holds the user's screen, the same
// for the terminal and the web page.

#include <cstdlib>

#include "dos/backend.h"

namespace dos {

namespace {

// The back end of the run in progress, for exit() to finish.
HostBackend* g_hosted = nullptr;

void finish_hosted() {
  HostBackend* backend = g_hosted;
  g_hosted = nullptr;
  backend->finish();
}

// The end of a run by return or exception: the last screen shown, the
// machine without a back end, the screen given back.
void end_run() {
  present_now();
  attach(nullptr);
  finish_hosted();
}

}  // namespace

int run_hosted(HostBackend& backend, int (*program)()) {
  backend.start();
  g_hosted = &backend;
  attach(&backend, 0x07);
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    // A program that calls exit() still has its last screen shown and the
    // screen given back. Registered after the machine exists, so this runs
    // while it still does.
    atexit([] {
      if (g_hosted) {
        present_now();
        finish_hosted();
      }
    });
    at_exit_registered = true;
  }
  int rc;
  try {
    rc = program();
  } catch (...) {
    end_run();
    throw;
  }
  end_run();
  return rc;
}

}  // namespace dos
