// The back end of the web edition: the machine's screen on the page's
// terminal, its keys and mouse as the page reports them, and child programs
// run by the page as modules of their own on the same screen. The stream
// core is the terminal back end's, on the page's port: the bytes that go to
// a tty natively go to the page (web_host.h), and what the page sends back
// is decoded as a terminal's input.
//
// The page runs one program at a time on its one thread. A program waits
// through Asyncify: its stack is put aside while the page awaits input or a
// timer, so a program at rest costs the page nothing.
#include <emscripten.h>
#include <emscripten/heap.h>

#include "dos/backend.h"
#include "dos/stream_core.h"
#include "dos/web_host.h"
#include "dos/web_port.h"

namespace dos {

namespace {

StreamCore::Options core_options() {
  StreamCore::Options o;
  o.render.colors = ColorDepth::kTrueColor;
  o.render.utf8 = true;
  o.render.cursor_shapes = true;
  o.render.erase_in_colour = true;
  o.input.utf8 = true;
  o.input.lf_is_enter = false;
  return o;
}

class WebBackend : public HostBackend {
 public:
  WebBackend() : core_(core_options(), port_, machine_input()) {}

  void start() override {
    port_.write(kMouseOn);
    core_.set_terminal_size(VIDEO_COLS, port_.rows());
    core_.invalidate();
  }

  void finish() override {
    core_.leave();
    port_.write(kMouseOff);
  }

  void present(const Screen& screen) override {
    // xterm.js is sized to the rows the mode shows, as a DOS monitor is.
    if (screen.rows != port_.rows()) {
      port_.set_rows(screen.rows);
      core_.set_terminal_size(VIDEO_COLS, screen.rows);
      core_.invalidate();
    }
    core_.present(screen);
  }

  void wait(int timeout_ms) override { core_.wait(timeout_ms); }

  uint64_t now_ms() override { return port_.now_us() / 1000; }

  // The page's clock is a call into JavaScript: asked once for as many
  // busy polls as the core grants, never a byte.
  int quiet_polls() override {
    const uint64_t us = port_.now_us();
    return port_.turn_ahead(us / 1000) ? core_.quiet_polls(us) : 0;
  }

  int spawn(const char* path, const char* const argv[]) override {
    // The child finds the screen as a shell would leave it. Keys this
    // program has not read are dropped, as natively: the child cannot have
    // them, and once it has run they are not this program's.
    finish();
    drop_typeahead();
    const int rc = qm_host_spawn(path, argv);
    // The child had the screen and the keyboard: the screen is taken again,
    // all of it drawn in this program's mode (rows unknown sizes xterm.js
    // at the next present), and input is read afresh.
    port_.set_rows(0);
    start();
    core_.reset_input();
    return rc;
  }

  void bell() override { port_.write("\a"); }
  bool mouse_present() override { return true; }

  // The far heap is what the module's memory may still grow by; the near
  // heap is the host's figure, the allocator's free bytes.
  unsigned long far_free() override {
    return static_cast<unsigned long>(emscripten_get_heap_max() - emscripten_get_heap_size());
  }

 private:
  WebPort port_;
  StreamCore core_;
};

}  // namespace

int run_program(int (*program)(), ProgramTraits) {
  WebBackend backend;
  // The page learns the exit code here, or from the runtime after exit().
  const int rc = run_hosted(backend, program);
  web_exited(rc);
  return rc;
}

}  // namespace dos
