// The text console, with the semantics of a DOS C library's direct console
// output. Coordinates are 1-based; windows are in screen coordinates and the
// cursor is relative to the current window.
#pragma once

#include <cstdint>

// Text modes the programs use.
inline constexpr int BW40 = 0;
inline constexpr int C80 = 3;     // 80x25 colour
inline constexpr int C4350 = 64;  // 80x50 colour (8x8 font)

// Cursor shapes for _setcursortype.
inline constexpr int _NOCURSOR = 0;
inline constexpr int _SOLIDCURSOR = 1;
inline constexpr int _NORMALCURSOR = 2;

// Selects a text mode. The display is switched (and cleared) only when it is
// in another mode; the window always becomes the whole screen and the text
// attribute the start-up attribute (blink cleared).
void textmode(int mode);
void clrscr();
// An invalid window (outside the screen, or left > right, top > bottom) is
// ignored.
void window(int left, int top, int right, int bottom);
// Outside the current window: ignored.
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int color);       // 0..15, +128 blinks
void textbackground(int color);  // 0..7
void textattr(int attr);
// Written in the current attribute; wraps at the window's right edge and
// scrolls the window when output passes its last cell. '\n' moves down
// without returning, '\r' to column 1, '\b' back one, '\a' rings the bell.
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int cputs(const char* s);
int putch(int c);
void _setcursortype(int shape);

// The programs' own, not the library's: "ERROR: " blinking in light red on
// black at the cursor, the colour then light red for the message.
void error_prologue();

// Keyboard, as DOS delivers it: single bytes without echo, an extended key
// as 0 followed by its scan code.
int kbhit();
int getch();

void delay(unsigned ms);
