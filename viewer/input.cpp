#include "viewer/input.h"

namespace viewer {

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

}  // namespace viewer
