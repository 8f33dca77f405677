#include "mouse/PMOUSE.h"

int16_t Mouse = 0;
REGPACK reg = {};

namespace {
constexpr int MOUSE_INT = 0x33;

// Issues a driver function; the other words stay as the last call left them.
void call_driver(uint16_t function) {
  reg.r_ax = function;
  intr(MOUSE_INT, &reg);
}

// The same for a function that takes its two arguments in CX and DX.
void call_driver(uint16_t function, int16_t cx, int16_t dx) {
  reg.r_cx = static_cast<uint16_t>(cx);
  reg.r_dx = static_cast<uint16_t>(dx);
  call_driver(function);
}
}  // namespace

int16_t InitMouse() {
  call_driver(0);
  return reg.r_ax != 0 ? 1 : 0;
}

void ShowMouse() {
  if (!Mouse) return;
  call_driver(1);
}

void HideMouse() {
  if (!Mouse) return;
  call_driver(2);
}

void GetMouseStatus(int16_t& x, int16_t& y, int16_t& button) {
  if (!Mouse) return;
  call_driver(3);
  x = static_cast<int16_t>(reg.r_cx);
  y = static_cast<int16_t>(reg.r_dx);
  button = static_cast<int16_t>(reg.r_bx);
}

void GetTextMouseStatus(int16_t& x, int16_t& y, int16_t& button) {
  if (!Mouse) return;
  call_driver(3);
  // Unsigned shifts: a driver word is never a negative position.
  x = static_cast<int16_t>((reg.r_cx >> 3) + 1);
  y = static_cast<int16_t>((reg.r_dx >> 3) + 1);
  button = static_cast<int16_t>(reg.r_bx);
}

void SetMousePosition(int16_t x, int16_t y) {
  if (!Mouse) return;
  call_driver(4, x, y);
}

void SetMouseMinMaxY(int16_t Ymin, int16_t Ymax) {
  if (!Mouse) return;
  call_driver(8, Ymin, Ymax);
}

void ResetMouseState() {
  Mouse = 0;
  reg = {};
}
