// The opener: the banner and sound question, the section launcher,
// the closing screen and the farewell.
#pragma once

#include <cstdint>

// 1: the user has a Sound Blaster and the intro song plays.
extern int16_t SoundBlaster;
// The launcher's highlighted entry, 1 to LAUNCH_ENTRIES; kept across
// section runs.
extern int16_t Select;
// -1 once the launcher is to be left.
extern int16_t whichmenu;

struct LaunchEntry {
  const char* text;  // 36 cells: title, a small square, credit
  int row;
  char key;
  const char* program;
};
// LAUNCH_ENTRIES and LaunchTable, written by the build from the manifest.
#include "issue/launch.h"

int opener_main();
void OpenSelect();
void CheckMODError(int i);

// Puts every global back to its start value, as a fresh start of the program
// would find it.
void ResetOpener();
