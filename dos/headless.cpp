// The headless back end: a virtual clock, a script of input, and the
// machine's state read back for tests.
#include "dos/headless.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "dos/machine.h"

namespace dos {

namespace {

// Thrown from an idle wait when the script is used up; run() catches it, so
// the program is left where it waited.
struct ScriptUsedUp {};

enum class Kind { Nothing, Key, Bytes, Ext, Mouse, MousePx, Click };
enum class Timing { Idle, At, After };

struct Event {
  Kind kind;
  std::string bytes;
  int a = 0, b = 0, buttons = 0;
  Timing timing = Timing::Idle;
  uint64_t t = 0;  // At: the clock; After: ms after the previous event
};

}  // namespace

struct Headless::Impl {
  Options options;
  std::deque<Event> script;
  Timing next_timing = Timing::Idle;
  uint64_t next_t = 0;
  uint64_t now = 0;
  uint64_t last_delivery = 0;  // when the previous event was delivered
  uint64_t last_poll = 0;      // the clock at the end of the previous poll
  int running = 0;             // runs under way: only inside one is a program stopped
  int empty_idle_waits = 0;    // outside run(), in a row
  int bells = 0;
  std::vector<std::vector<std::string>> spawned;
  std::vector<std::string> spawned_paths;
  std::function<int(const std::vector<std::string>&)> child;
  std::function<void(unsigned)> delay_hook;

  void add_mouse(Kind kind, int a, int b, int buttons) {
    Event e{kind, {}};
    e.a = a;
    e.b = b;
    e.buttons = buttons;
    add(e);
  }

  void add(Event e) {
    e.timing = next_timing;
    e.t = next_t;
    next_timing = Timing::Idle;
    next_t = 0;
    script.push_back(std::move(e));
  }

  // A wait or at() that no event follows still holds the program until then.
  Event* head() {
    if (script.empty() && next_timing != Timing::Idle) add(Event{Kind::Nothing, {}});
    return script.empty() ? nullptr : &script.front();
  }

  uint64_t due(const Event& e) const { return e.timing == Timing::At ? e.t : last_delivery + e.t; }

  void deliver() {
    Event e = std::move(script.front());
    script.pop_front();
    last_delivery = now;
    switch (e.kind) {
      case Kind::Nothing:
        break;
      case Kind::Key:
      case Kind::Bytes:
        for (char c : e.bytes) feed_key(uint8_t(c));
        break;
      case Kind::Ext:
        feed_extended(uint8_t(e.a));
        break;
      case Kind::Mouse:
        feed_mouse(e.a, e.b, e.buttons);
        break;
      case Kind::MousePx:
        feed_mouse_px(e.a, e.b, e.buttons);
        break;
      case Kind::Click:
        feed_mouse(e.a, e.b, e.buttons);
        feed_mouse(e.a, e.b, 0);
        break;
    }
  }
};

Headless::Headless() : Headless(Options{}) {}

Headless::Headless(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  attach(this, options.startup_attr);
}

Headless::~Headless() {
  if (machine().backend == this) attach(nullptr);
}

Headless& Headless::key(uint8_t byte) {
  impl_->add(Event{Kind::Key, std::string(1, char(byte))});
  return *this;
}

Headless& Headless::keys(const std::string& bytes) {
  for (char c : bytes) key(uint8_t(c));
  return *this;
}

Headless& Headless::typeahead(const std::string& bytes) {
  impl_->add(Event{Kind::Bytes, bytes});
  return *this;
}

Headless& Headless::ext(uint8_t scan) {
  Event e{Kind::Ext, {}};
  e.a = scan;
  impl_->add(e);
  return *this;
}

Headless& Headless::mouse(int col, int row, int buttons) {
  impl_->add_mouse(Kind::Mouse, col, row, buttons);
  return *this;
}

Headless& Headless::mouse_px(int x, int y, int buttons) {
  impl_->add_mouse(Kind::MousePx, x, y, buttons);
  return *this;
}

Headless& Headless::click(int col, int row, int buttons) {
  impl_->add_mouse(Kind::Click, col, row, buttons);
  return *this;
}

Headless& Headless::after(unsigned ms) {
  // Afters in a row add up; after at(t) they move t.
  if (impl_->next_timing == Timing::Idle) impl_->next_timing = Timing::After;
  impl_->next_t += ms;
  return *this;
}

Headless& Headless::at(uint64_t t_ms) {
  impl_->next_timing = Timing::At;
  impl_->next_t = t_ms;
  return *this;
}

void Headless::on_spawn(std::function<int(const std::vector<std::string>&)> child) {
  impl_->child = std::move(child);
}

void Headless::on_delay(std::function<void(unsigned ms)> hook) {
  impl_->delay_hook = std::move(hook);
}

int Headless::run(int (*program)()) {
  Impl& s = *impl_;
  Machine& m = machine();
  // A run inside a child's run is a program started by another on the same
  // machine: it finds the screen, mode, cursor, keyboard and mouse as they
  // are, and gets a console of its own, whose colours are those under the
  // cursor. The caller's console comes back when it ends.
  const bool child = s.running > 0;
  const Window window = m.window;
  const uint8_t attr = m.attr, startup_attr = m.startup_attr;
  if (child) {
    m.startup_attr = uint8_t(m.video[m.cy * VIDEO_COLS + m.cx] >> 8);
    m.attr = m.startup_attr & 0x7F;
    m.window = {1, 1, VIDEO_COLS, m.rows};
  } else {
    attach(this, s.options.startup_attr);
    s.last_poll = s.now;
  }
  auto leave = [&] {
    --s.running;
    if (child) {
      m.window = window;
      m.attr = attr;
      m.startup_attr = startup_attr;
    }
  };
  ++s.running;
  int result;
  try {
    result = program();
  } catch (const ScriptUsedUp&) {
    // The whole chain of programs is still running: the outermost run says so.
    leave();
    if (child) throw;
    return STILL_RUNNING;
  } catch (...) {
    leave();
    throw;
  }
  leave();
  if (!child) present_now();
  return result;
}

uint16_t Headless::cell(int col, int row) const {
  if (col < 1 || col > VIDEO_COLS || row < 1 || row > VIDEO_ROWS) return 0;
  return machine().video[(row - 1) * VIDEO_COLS + (col - 1)];
}

uint8_t Headless::ch(int col, int row) const { return uint8_t(cell(col, row) & 0xFF); }

uint8_t Headless::attr(int col, int row) const { return uint8_t(cell(col, row) >> 8); }

std::string Headless::text(int row, int col1, int col2) const {
  std::string s;
  for (int c = std::max(col1, 1); c <= std::min(col2, VIDEO_COLS); ++c) s += char(ch(c, row));
  return s;
}

int Headless::mode() const { return machine().mode; }
int Headless::rows() const { return machine().rows; }
int Headless::cursor_x() const { return machine().cx + 1; }
int Headless::cursor_y() const { return machine().cy + 1; }
int Headless::cursor_shape() const { return machine().cursor_shape; }
bool Headless::pointer_shown() const { return screen_of(machine()).pointer_shown; }
uint64_t Headless::now() const { return impl_->now; }
int Headless::bells() const { return impl_->bells; }

const std::vector<std::vector<std::string>>& Headless::spawned() const { return impl_->spawned; }

const std::vector<std::string>& Headless::spawned_paths() const { return impl_->spawned_paths; }

void Headless::present(const Screen&) {}

void Headless::wait(int timeout_ms) {
  Impl& s = *impl_;
  Event* e = s.head();
  // A click's release the mouse driver holds back ends any wait at its time.
  const uint64_t release = mouse_release_due();
  if (timeout_ms > 0) {
    // A delay: only timed events come in while it lasts.
    uint64_t end = s.now + uint64_t(timeout_ms);
    if (release != 0) end = std::min(end, std::max(release, s.now));
    if (e && e->timing != Timing::Idle && s.due(*e) <= end) {
      s.now = std::max(s.now, s.due(*e));
      s.deliver();
    } else {
      s.now = end;
    }
    return;
  }
  if (timeout_ms < 0 && release != 0 &&
      (!e || (e->timing != Timing::Idle && s.due(*e) > release))) {
    s.now = std::max(s.now, release);
    s.last_poll = s.now;
    return;
  }
  // A poll that follows time spent in delays is a program waiting on a
  // moving screen (a flashing prompt): the user may act there too.
  // A key already waiting is the program's to read first.
  const bool waiting = timeout_ms < 0 || (s.now != s.last_poll && machine().keys.empty());
  if (!e) {
    if (waiting && s.running) throw ScriptUsedUp{};
    // Outside run() nothing can stop a getch that waits for a key never
    // scripted; fail loudly rather than hang the test.
    if (timeout_ms < 0 && ++s.empty_idle_waits > 1000)
      throw std::logic_error("headless: waiting for input that is not scripted, outside run()");
  } else if (e->timing == Timing::Idle) {
    if (waiting) s.deliver();
  } else if (s.due(*e) <= s.now) {
    s.deliver();
  } else if (timeout_ms < 0) {
    s.now = s.due(*e);
    s.deliver();
  }
  if (e) s.empty_idle_waits = 0;
  s.last_poll = s.now;
}

uint64_t Headless::now_ms() { return impl_->now; }

int Headless::spawn(const char* path, const char* const argv[]) {
  std::vector<std::string> args;
  for (int i = 0; argv[i]; ++i) args.emplace_back(argv[i]);
  impl_->spawned.push_back(args);
  impl_->spawned_paths.emplace_back(path);
  return impl_->child ? impl_->child(args) : 0;
}

void Headless::bell() { ++impl_->bells; }
bool Headless::mouse_present() { return impl_->options.mouse_driver; }
unsigned long Headless::far_free() { return impl_->options.far_free; }
unsigned long Headless::near_free() { return impl_->options.near_free; }

void Headless::delay_started(unsigned ms) {
  if (impl_->delay_hook) impl_->delay_hook(ms);
}

}  // namespace dos
