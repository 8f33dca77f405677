// The back end of the web edition: the machine's screen in xterm.js on a
// page, its keys and mouse from xterm.js, and child programs run by the page
// as modules of their own on the same screen. The stream core is the
// terminal back end's: the bytes that go to a tty natively go to xterm.js,
// and what xterm.js sends back is decoded as a terminal's input.
//
// The page runs one program at a time on its one thread. A program waits
// through Asyncify: its stack is put aside while the page awaits input or a
// timer, so a program at rest costs the page nothing.
#include <emscripten.h>
#include <emscripten/heap.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/backend.h"
#include "dos/stream.h"

// The page's side, reached through Module.qmHost (see web/host.js).
// clang-format off
EM_JS(void, qm_host_write, (const char* data, int n), {
  Module.qmHost.write(HEAPU8.slice(data, data + n));
});
EM_JS(void, qm_host_rows, (int rows), { Module.qmHost.setRows(rows); });
EM_JS(int, qm_host_has_input, (), { return Module.qmHost.hasInput() ? 1 : 0; });
EM_JS(int, qm_host_read, (uint8_t* buf, int cap), {
  const bytes = Module.qmHost.take(cap);
  HEAPU8.set(bytes, buf);
  return bytes.length;
});
EM_ASYNC_JS(void, qm_host_wait, (int ms), { await Module.qmHost.wait(ms); });
EM_ASYNC_JS(void, qm_host_yield, (), { await Module.qmHost.yieldToPage(); });
EM_ASYNC_JS(int, qm_host_spawn, (const char* path, const char* const* argv), {
  const args = [];
  for (let p = argv; p && HEAP32[p >> 2]; p += 4) args.push(UTF8ToString(HEAP32[p >> 2]));
  return await Module.qmHost.spawn(UTF8ToString(path), args);
});
EM_JS(void, qm_host_exited, (int code), { Module.qmHost.exited(code); });
// clang-format on

namespace dos {

namespace {

uint64_t now_us() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }
uint64_t now() { return now_us() / 1000; }

class WebBackend : public HostBackend {
 public:
  WebBackend() : core_(options()) {}

  void start() override {
    out_ = kMouseOn;
    write_out();
    core_.set_terminal_size(VIDEO_COLS, rows_);
    core_.invalidate();
  }

  void finish() override {
    core_.leave(out_);
    out_ += kMouseOff;
    write_out();
  }

  void present(const Screen& screen) override {
    // xterm.js is sized to the rows the mode shows, as a DOS monitor is.
    if (screen.rows != rows_) {
      rows_ = screen.rows;
      qm_host_rows(rows_);
      core_.set_terminal_size(VIDEO_COLS, rows_);
      core_.invalidate();
    }
    core_.present(screen, now(), out_);
    write_out();
  }

  void wait(int timeout_ms) override {
    // A look goes by the clock of the poll's present (the clock is the
    // dearest call a busy program makes).
    uint64_t t = timeout_ms == 0 ? core_.presented_ms() : now();
    if (timeout_ms != 0) {
      core_.flush(out_);
      write_out();
    } else if (t >= next_yield_ms_) {
      // The page gets its turn (to draw, to take input) about twice a frame
      // at 60 Hz: drawing costs the page more than the program's work
      // between turns.
      qm_host_yield();
      t = now();
      next_yield_ms_ = t + kYieldMs;
    }
    if (!core_.begin_wait(timeout_ms, t)) return;
    bool fed = false;
    for (;;) {
      fed = core_.expire(t) || fed;
      fed = take_input(t) || fed;
      if (core_.wait_over(fed, t)) break;
      if (timeout_ms == 0) break;  // one look only
      const int64_t us = core_.sleep_us(now_us());
      qm_host_wait(us < 0 ? -1 : static_cast<int>((us + 999) / 1000));
      t = now();
      next_yield_ms_ = t + kYieldMs;
    }
    core_.end_wait(fed);
  }

  uint64_t now_ms() override { return now(); }

  bool poll_quiet() override {
    const uint64_t t = now();
    return t < next_yield_ms_ && core_.quiet(t);
  }

  int spawn(const char* path, const char* const argv[]) override {
    // The child finds the screen as a shell would leave it. Keys this
    // program has not read are dropped, as natively: the child cannot have
    // them, and once it has run they are not this program's.
    finish();
    drop_typeahead();
    const int rc = qm_host_spawn(path, argv);
    // The child had the screen and the keyboard: the screen is taken again,
    // all of it drawn in this program's mode (rows_ unknown sizes xterm.js
    // at the next present), and input is read afresh.
    rows_ = 0;
    start();
    core_.reset_input();
    return rc;
  }

  void bell() override {
    out_ = "\a";
    write_out();
  }
  bool mouse_present() override { return true; }

  // The far heap is what the module's memory may still grow by; the near
  // heap is the host's figure, the allocator's free bytes.
  unsigned long far_free() override {
    return static_cast<unsigned long>(emscripten_get_heap_max() - emscripten_get_heap_size());
  }

 private:
  static constexpr uint64_t kYieldMs = 30;

  static StreamCore::Options options() {
    StreamCore::Options o;
    o.render.colors = ColorDepth::kTrueColor;
    o.render.utf8 = true;
    o.render.cursor_shapes = true;
    o.render.erase_in_colour = true;
    o.input.utf8 = true;
    o.input.lf_is_enter = false;
    return o;
  }

  void write_out() {
    if (!out_.empty()) qm_host_write(out_.data(), static_cast<int>(out_.size()));
    out_.clear();
  }

  // Decodes what the page has; true when a key or mouse state was fed.
  bool take_input(uint64_t t) {
    bool fed = false;
    uint8_t buf[1024];
    while (qm_host_has_input()) {
      const int n = qm_host_read(buf, sizeof buf);
      if (n <= 0) break;
      fed = core_.input(buf, static_cast<size_t>(n), t) || fed;
    }
    return fed;
  }

  StreamCore core_;
  std::string out_;
  uint64_t next_yield_ms_ = 0;
  int rows_ = 25;
};

}  // namespace

int run_on_terminal(int (*program)()) {
  WebBackend backend;
  // The page learns the exit code here, or from the runtime after exit().
  const int rc = run_hosted(backend, program);
  qm_host_exited(rc);
  return rc;
}

}  // namespace dos
