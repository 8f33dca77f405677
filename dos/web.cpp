// The back end of the web edition: the machine's screen in xterm.js on a
// page, its keys and mouse from xterm.js, and child programs run by the page
// as modules of their own on the same screen. The renderer and the input
// decoder are the terminal's: the bytes that go to a pty natively go to
// xterm.js, and what xterm.js sends back is decoded as a terminal's input.
//
// The page runs one program at a time on its one thread. A program waits
// through Asyncify: its stack is put aside while the page awaits input or a
// timer, so a program at rest costs the page nothing.
#include <emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/backend.h"
#include "dos/render.h"
#include "dos/termin.h"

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

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

uint64_t now() { return static_cast<uint64_t>(emscripten_get_now()); }

// A click whose press and release come in one report would be gone before
// the program reads the buttons: the release waits until the program has
// read the press, or kClickMs from the press.
constexpr uint64_t kClickMs = 150;

struct HeldRelease {
  uint64_t press_ms = 0;
  bool held = false;
  int col = 0, row = 0, buttons = 0;
  bool must_wait(int b) const { return (mouse_unread() & ~b) != 0 && now() < press_ms + kClickMs; }
};

class Feed : public InputSink {
 public:
  explicit Feed(HeldRelease& held) : held_(held) {}
  void key(uint8_t byte) override {
    feed_key(byte);
    fed = true;
  }
  void extended(uint8_t scan) override {
    feed_extended(scan);
    fed = true;
  }
  void mouse(int col, int row, int buttons) override {
    fed = true;
    if (held_.held || held_.must_wait(buttons)) {
      held_ = {held_.press_ms, true, col, row, buttons};
      return;
    }
    const int before = mouse_unread();
    feed_mouse(col, row, buttons);
    if ((mouse_unread() & ~before) != 0) held_.press_ms = now();
  }
  bool fed = false;

 private:
  HeldRelease& held_;
};

class WebBackend : public Backend {
 public:
  WebBackend() : renderer_(options()) {}

  void start() {
    write(kMouseOn);
    renderer_.set_terminal_size(VIDEO_COLS, rows_);
  }

  void finish() {
    flush();
    std::string out;
    renderer_.leave(out);
    out += kMouseOff;
    write(out);
  }

  void present(const Screen& screen) override {
    next_ = screen;
    // A program busy writing would draw a frame per byte: frames closer
    // together than kFrameMs are merged, the last one sent before a wait.
    const uint64_t t = now();
    if (t < next_frame_ms_) {
      pending_ = true;
      return;
    }
    send();
    next_frame_ms_ = t + kFrameMs;
  }

  void wait(int timeout_ms) override {
    if (timeout_ms != 0) flush();
    if (release_held()) {
      idle_waits_ = 0;
      return;
    }
    if (timeout_ms < 0) {
      // As on a terminal: an idle program may be busy with work the machine
      // cannot see, so an idle wait doubles from 1 ms up to a second.
      timeout_ms = std::min(kLongestIdleWaitMs, 1 << std::min(idle_waits_, 10));
      ++idle_waits_;
    } else if (timeout_ms == 0) {
      idle_waits_ = 0;
      // A busy program looks for a key after every byte; the page gets its
      // turn (to draw and to take input) every few milliseconds.
      if (now() >= next_yield_ms_) {
        qm_host_yield();
        next_yield_ms_ = now() + kYieldMs;
      }
      if (take_input() || !decoder_.pending()) return;
    }
    const uint64_t deadline = now() + static_cast<uint64_t>(timeout_ms);
    for (;;) {
      if (take_input()) {
        idle_waits_ = 0;
        return;
      }
      const uint64_t t = now();
      if (t >= deadline) return;
      uint64_t until = deadline;
      if (decoder_.pending()) until = std::min(until, esc_deadline_);
      if (held_.held) until = std::min(until, held_.press_ms + kClickMs);
      qm_host_wait(static_cast<int>(until > t ? until - t : 0));
      next_yield_ms_ = now() + kYieldMs;
      if (release_held()) return;
    }
  }

  uint64_t now_ms() override { return now(); }

  int spawn(const char* path, const char* const argv[]) override {
    flush();
    // The child finds the screen as a shell would leave it.
    std::string out;
    renderer_.leave(out);
    out += kMouseOff;
    write(out);
    const int rc = qm_host_spawn(path, argv);
    // The child had the screen: all of it is drawn again, in this
    // program's mode.
    rows_ = 0;
    renderer_.invalidate();
    decoder_ = InputDecoder(decoder_options());
    write(kMouseOn);
    return rc;
  }

  void bell() override { write("\a"); }
  bool mouse_present() override { return true; }

  // The far heap is what the module's memory may still grow by; the near
  // heap, the allocator's free bytes.
  unsigned long far_free() override {
    return static_cast<unsigned long>(emscripten_get_heap_max() - emscripten_get_heap_size());
  }
  unsigned long near_free() override { return static_cast<unsigned long>(mallinfo().fordblks); }

 private:
  static constexpr int kLongestIdleWaitMs = 1000;
  static constexpr uint64_t kFrameMs = 10;
  static constexpr uint64_t kYieldMs = 8;

  static Renderer::Options options() {
    Renderer::Options o;
    o.colors = ColorDepth::kTrueColor;
    o.utf8 = true;
    o.cursor_shapes = true;
    o.erase_in_colour = true;
    return o;
  }
  static InputDecoder::Options decoder_options() { return InputDecoder::Options{true, false}; }

  void write(const std::string& bytes) {
    if (!bytes.empty()) qm_host_write(bytes.data(), static_cast<int>(bytes.size()));
  }

  void flush() {
    if (pending_) send();
  }

  void send() {
    pending_ = false;
    // xterm.js is sized to the rows the mode shows, as a DOS monitor would.
    if (next_.rows != rows_) {
      rows_ = next_.rows;
      qm_host_rows(rows_);
      renderer_.set_terminal_size(VIDEO_COLS, rows_);
      renderer_.invalidate();
    }
    out_.clear();
    renderer_.frame(next_, out_);
    write(out_);
  }

  // Decodes what the page has; true when a key or mouse state was fed.
  bool take_input() {
    Feed sink(held_);
    if (decoder_.pending() && now() >= esc_deadline_) decoder_.expire(sink);
    uint8_t buf[1024];
    while (qm_host_has_input()) {
      const int n = qm_host_read(buf, sizeof buf);
      if (n <= 0) break;
      decoder_.feed(buf, static_cast<size_t>(n), sink);
      if (decoder_.pending()) esc_deadline_ = now() + InputDecoder::kEscTimeoutMs;
    }
    return sink.fed;
  }

  bool release_held() {
    if (!held_.held || held_.must_wait(held_.buttons)) return false;
    held_.held = false;
    feed_mouse(held_.col, held_.row, held_.buttons);
    return true;
  }

  Renderer renderer_;
  InputDecoder decoder_{decoder_options()};
  HeldRelease held_;
  std::string out_;
  Screen next_{};
  bool pending_ = false;
  uint64_t next_frame_ms_ = 0, next_yield_ms_ = 0, esc_deadline_ = 0;
  int idle_waits_ = 0;
  int rows_ = 25;
};

WebBackend* g_backend = nullptr;

}  // namespace

int run_on_terminal(int (*program)()) {
  WebBackend backend;
  backend.start();
  g_backend = &backend;
  attach(&backend, 0x07);
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    // A program that calls exit() still has its last screen shown; the
    // page learns its exit code from the runtime.
    atexit([] {
      if (g_backend) {
        present_now();
        g_backend->finish();
        g_backend = nullptr;
      }
    });
    at_exit_registered = true;
  }
  const int rc = program();
  present_now();
  attach(nullptr);
  backend.finish();
  g_backend = nullptr;
  qm_host_exited(rc);
  return rc;
}

}  // namespace dos
