// The viewer's wait for a key or a click, on the DOS machine's stream core
// over the screen's port: what the terminal sends while the picture is shown,
// decoded by the machine's own decoder. A key or a click ends the picture;
// the wheel, motion and replies to the viewer's queries do not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/input_decoder.h"
#include "dos/stream_core.h"

namespace viewer {

enum class Wake { kKey, kClick, kResize, kClosed };

// The decoder's options for the viewer: the wheel is no key here.
dos::InputDecoder::Options viewer_input_options(bool utf8);

// Collects the decoder's events until one of them ends the wait.
class WakeInput : public dos::StreamInput {
 public:
  void key(uint8_t) override { key_ = true; }
  void extended(uint8_t) override { key_ = true; }
  void mouse(int col, int row, int buttons) override;
  void report(uint8_t final_byte, std::string_view params) override;
  // A press is held until its release arrives, so the release does not
  // reach whoever reads the terminal next; the wait for it ends by then.
  uint64_t held_until_ms() const override { return pressed_ ? release_by_ms_ : 0; }

  bool key_pressed() const { return key_; }
  // A button went down (the click waits for its release).
  bool pressed() const { return pressed_; }
  // A button went down and came up again.
  bool clicked() const { return clicked_; }
  void release_by(uint64_t ms) { release_by_ms_ = ms; }
  // The last reply to the primary device attributes query, as sent.
  const std::string& attributes() const { return attributes_; }
  // Ready for the next wait (a reply is kept).
  void clear();

 private:
  bool key_ = false;
  bool pressed_ = false;
  bool clicked_ = false;
  int buttons_ = 0;
  uint64_t release_by_ms_ = 0;
  std::string attributes_;
};

class KeyWait {
 public:
  // mouse: whether the terminal reports the mouse (terminfo's kmous, as the
  // reader takes it); else it is never asked to. scripted: the input is no
  // terminal, and only the one key the viewer waits for is read of it (see
  // dos::StreamCore::Options).
  KeyWait(dos::StreamPort& port, bool utf8, bool mouse = true, bool scripted = false);
  // Until a key, a click (press and release, or the press alone after a
  // second), the end of input, or a change of the terminal once it has
  // settled (a storm of resizes is one). Mouse reports are on only
  // meanwhile.
  Wake wait();
  // Asks for the primary device attributes; the reply ("\x1b[?62;4c"), or ""
  // after timeout_ms. A key that comes meanwhile is kept for wait.
  std::string query_attributes(int timeout_ms);

 private:
  Wake wait_with_mouse_on();
  dos::StreamPort& port_;
  bool mouse_;
  WakeInput input_;
  dos::StreamCore core_;
};

}  // namespace viewer
