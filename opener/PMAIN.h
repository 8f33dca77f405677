// The opener: the banner and sound question, the section launcher,
// the closing screen and the farewell.
#pragma once

#include <cstdint>

// 1: the user has a Sound Blaster and the intro song plays.
extern int16_t SoundBlaster;
// The launcher's highlighted entry, 1 to 7; kept across section runs.
extern int16_t Select;
// -1 once the launcher is to be left.
extern int16_t whichmenu;

struct LaunchEntry {
  const char* text;  // 36 cells: title, a small square, credit
  int row;
  char key;
  const char* program;
};
inline constexpr int LAUNCH_ENTRIES = 7;
extern const LaunchEntry LaunchTable[LAUNCH_ENTRIES];

int opener_main();
void OpenSelect();
void CheckMODError(int i);

// Puts every global back to its start value, as a fresh start of the program
// would find it.
void ResetOpener();
