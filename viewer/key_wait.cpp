#include "viewer/key_wait.h"

namespace viewer {

namespace {

// How long a press waits for its release before it counts as the click.
constexpr uint64_t kReleaseWaitMs = 1000;

dos::StreamCore::Options core_options(bool utf8, bool scripted) {
  dos::StreamCore::Options o;
  o.input = viewer_input_options(utf8);
  o.scripted = scripted;
  // The viewer's waits are its own: nothing it does goes unseen.
  o.idle_looks = 0;
  return o;
}

}  // namespace

dos::InputDecoder::Options viewer_input_options(bool utf8) {
  dos::InputDecoder::Options o;
  o.utf8 = utf8;
  o.wheel_as_arrows = false;
  return o;
}

void WakeInput::mouse(int, int, int buttons) {
  if (buttons & ~buttons_) pressed_ = true;
  if (pressed_ && (buttons_ & ~buttons)) clicked_ = true;
  buttons_ = buttons;
}

void WakeInput::report(uint8_t final_byte, std::string_view params) {
  if (final_byte == 'c' && params.starts_with('?'))
    attributes_ = "\x1b[" + std::string(params) + "c";
}

void WakeInput::clear() {
  key_ = pressed_ = clicked_ = false;
  buttons_ = 0;
  release_by_ms_ = 0;
}

KeyWait::KeyWait(dos::StreamPort& port, bool utf8, bool mouse, bool scripted)
    : port_(port), mouse_(mouse), core_(core_options(utf8, scripted), port, input_) {}

std::string KeyWait::query_attributes(int timeout_ms) {
  port_.write("\x1b[c");
  const uint64_t deadline = port_.now_us() / 1000 + static_cast<uint64_t>(timeout_ms);
  for (;;) {
    if (!input_.attributes().empty()) return input_.attributes();
    const uint64_t now = port_.now_us() / 1000;
    if (now >= deadline) return {};
    if (core_.wait(static_cast<int>(deadline - now)) != dos::StreamCore::WaitEnd::kOver) return {};
  }
}

Wake KeyWait::wait() {
  if (mouse_) port_.write(dos::kMouseOn);
  const Wake result = wait_with_mouse_on();
  if (mouse_) port_.write(dos::kMouseOff);
  input_.clear();
  return result;
}

Wake KeyWait::wait_with_mouse_on() {
  using End = dos::StreamCore::WaitEnd;
  for (;;) {
    if (input_.key_pressed()) return Wake::kKey;
    if (input_.clicked()) return Wake::kClick;
    const uint64_t now = port_.now_us() / 1000;
    if (input_.pressed()) {
      if (input_.held_until_ms() == 0) input_.release_by(now + kReleaseWaitMs);
      if (now >= input_.held_until_ms()) return Wake::kClick;
    }
    switch (core_.wait(-1)) {
      case End::kOver:
        break;
      case End::kChanged:
        // Drawing the picture costs more than a frame of text: it is drawn
        // again once the resizing has stopped, not at every step of it.
        if (!input_.pressed() && !core_.settling()) return Wake::kResize;
        break;
      case End::kInputEnded:
        if (input_.key_pressed()) return Wake::kKey;
        return input_.pressed() ? Wake::kClick : Wake::kClosed;
      case End::kError:
        return Wake::kClosed;
    }
  }
}

}  // namespace viewer
