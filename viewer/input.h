// What the terminal sends while the picture is shown, decoded by the DOS
// machine's own decoder: a key or a click ends the picture; the wheel,
// motion and replies to the viewer's queries do not.
#pragma once

#include <cstdint>

#include "dos/input_decoder.h"

namespace viewer {

// The decoder's options for the viewer: the wheel is no key here.
dos::InputDecoder::Options viewer_input_options(bool utf8);

// Collects the decoder's events until one of them ends the wait.
class WakeInput : public dos::InputSink {
 public:
  void key(uint8_t) override { key_ = true; }
  void extended(uint8_t) override { key_ = true; }
  void mouse(int col, int row, int buttons) override;

  bool key_pressed() const { return key_; }
  // A button went down (the click waits for its release).
  bool pressed() const { return pressed_; }
  // A button went down and came up again.
  bool clicked() const { return clicked_; }

 private:
  bool key_ = false;
  bool pressed_ = false;
  bool clicked_ = false;
  int buttons_ = 0;
};

}  // namespace viewer
