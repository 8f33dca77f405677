#include "mouse/PMOUSE.h"

int16_t Mouse = 0;
REGPACK reg = {};

namespace {
constexpr int MOUSE_INT = 0x33;
}  // namespace

int16_t InitMouse() {
  reg.r_ax = 0;
  intr(MOUSE_INT, &reg);
  return reg.r_ax != 0 ? 1 : 0;
}

void ShowMouse() {
  if (!Mouse) return;
  reg.r_ax = 1;
  intr(MOUSE_INT, &reg);
}

void HideMouse() {
  if (!Mouse) return;
  reg.r_ax = 2;
  intr(MOUSE_INT, &reg);
}

void GetMouseStatus(int16_t& x, int16_t& y, int16_t& button) {
  if (!Mouse) return;
  reg.r_ax = 3;
  intr(MOUSE_INT, &reg);
  x = static_cast<int16_t>(reg.r_cx);
  y = static_cast<int16_t>(reg.r_dx);
  button = static_cast<int16_t>(reg.r_bx);
}

void GetTextMouseStatus(int16_t& x, int16_t& y, int16_t& button) {
  if (!Mouse) return;
  reg.r_ax = 3;
  intr(MOUSE_INT, &reg);
  // Unsigned shifts: a driver word is never a negative position.
  x = static_cast<int16_t>((reg.r_cx >> 3) + 1);
  y = static_cast<int16_t>((reg.r_dx >> 3) + 1);
  button = static_cast<int16_t>(reg.r_bx);
}

void SetMousePosition(int16_t x, int16_t y) {
  if (!Mouse) return;
  reg.r_ax = 4;
  reg.r_cx = static_cast<uint16_t>(x);
  reg.r_dx = static_cast<uint16_t>(y);
  intr(MOUSE_INT, &reg);
}

void SetMouseMinMaxY(int16_t Ymin, int16_t Ymax) {
  if (!Mouse) return;
  reg.r_ax = 8;
  reg.r_cx = static_cast<uint16_t>(Ymin);
  reg.r_dx = static_cast<uint16_t>(Ymax);
  intr(MOUSE_INT, &reg);
}

void ResetMouseState() {
  Mouse = 0;
  reg = {};
}
