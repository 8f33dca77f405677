// The keys as a DOS program reads them with getch: a character's byte, or an
// extended key as a 0 byte and then the key's scan code. The names the
// programs use, and what the terminal's input decoder delivers.
#pragma once

#include <cstdint>

inline constexpr uint8_t KEY_BACKSPACE = 8;
inline constexpr uint8_t KEY_TAB = 9;
inline constexpr uint8_t KEY_ENTER = 13;
inline constexpr uint8_t KEY_ESC = 27;

// Scan codes, the byte after the 0.
inline constexpr uint8_t SCAN_CTRL_AT = 3;  // Ctrl+@ (the NUL character)
inline constexpr uint8_t SCAN_ALT_BACKSPACE = 14;
inline constexpr uint8_t SCAN_SHIFT_TAB = 15;
inline constexpr uint8_t SCAN_ALT_ENTER = 28;
inline constexpr uint8_t SCAN_F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr uint8_t SCAN_HOME = 71;
inline constexpr uint8_t SCAN_UP = 72;
inline constexpr uint8_t SCAN_PGUP = 73;
inline constexpr uint8_t SCAN_LEFT = 75;
inline constexpr uint8_t SCAN_RIGHT = 77;
inline constexpr uint8_t SCAN_END = 79;
inline constexpr uint8_t SCAN_DOWN = 80;
inline constexpr uint8_t SCAN_PGDN = 81;
inline constexpr uint8_t SCAN_INS = 82;
inline constexpr uint8_t SCAN_DEL = 83;
inline constexpr uint8_t SCAN_F11 = 133;
inline constexpr uint8_t SCAN_F12 = 134;
