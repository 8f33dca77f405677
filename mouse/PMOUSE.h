// The reader's calls on the DOS mouse driver (interrupt 0x33). Every call but
// InitMouse does nothing while Mouse is 0, so the reader runs from the
// keyboard alone on a machine without a driver. Positions given to and taken
// from the driver are in its units, 8 to a character cell.
#pragma once

#include <cstdint>

#include "dos/dos.h"

// 1 when a driver answered the reset at start-up. Only the start-up sets it.
extern int16_t Mouse;
// The one register block every call goes through; words a call does not set
// keep what the previous call left in them.
extern REGPACK reg;

// Resets the driver whatever Mouse holds; 1 when a driver answered.
int16_t InitMouse();
void ShowMouse();
void HideMouse();
// Position in driver units and the button word (bit 0 left, 1 right, 2 middle).
void GetMouseStatus(int16_t& x, int16_t& y, int16_t& button);
// The same, as a 1-based text column and row.
void GetTextMouseStatus(int16_t& x, int16_t& y, int16_t& button);
void SetMousePosition(int16_t x, int16_t y);
void SetMouseMinMaxY(int16_t Ymin, int16_t Ymax);

// Back to the state at program start (no driver known, a zeroed block), so
// that a program can be run afresh in the same process.
void ResetMouseState();
