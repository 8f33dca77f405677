#include "opener/PMAIN.h"

#include "dos/conio.h"
#include "dos/dos.h"
#include "dos/keys.h"
#include "dos/stdout.h"
#include "minimod/minimod.h"
#include "opener/MOD.h"
#include "screens/CLOSER.h"
#include "screens/OPENMENU.h"

int16_t SoundBlaster = 0;
int16_t Select = 1;
int16_t whichmenu = 0;

// The table of contents.
// clang-format off
const LaunchEntry LaunchTable[LAUNCH_ENTRIES] = {
    {"Art & Stories " "\376" " by Ordinal [QM]     ", 15, '1', "QMR1.DAT"},
    {"City Nights   " "\376" " by Kestrel [Ashfall]", 16, '2', "QMR2.DAT"},
    {"Sea & Shore   " "\376" " by Soot [Ashfall]   ", 17, '3', "QMR3.DAT"},
    {"Work & Bread  " "\376" " by Cinder [QM]      ", 18, '4', "QMR4.DAT"},
    {"Love & Loss   " "\376" " by Mothlight [QM]   ", 19, '5', "QMR5.DAT"},
    {"Weather       " "\376" " by Umber Fox [QM]   ", 20, '6', "QMR6.DAT"},
    {"The Backroom  " "\376" " by Glasswing [QM]   ", 21, '7', "QMR21.DAT"},
};
// clang-format on

void ResetOpener() {
  SoundBlaster = 0;
  Select = 1;
  whichmenu = 0;
  retval = 0;
}

namespace {

constexpr int LAUNCH_COLUMN = 29;

void LowRes() { textmode(C80); }

void DrawEntries() {
  for (int n = 1; n <= LAUNCH_ENTRIES; ++n) {
    if (n == Select) {
      textcolor(15);
      textbackground(5);
    } else {
      textcolor(13);
      textbackground(0);
    }
    gotoxy(LAUNCH_COLUMN, LaunchTable[n - 1].row);
    cputs(LaunchTable[n - 1].text);
  }
}

// Whatever happens to the child (missing, refused, its exit code) the
// launcher only comes back.
void RunEntry(int n) {
  const char* name = LaunchTable[n - 1].program;
  const char* const argv[] = {name, nullptr};
  spawnv(P_WAIT, name, argv);
  OpenMenu();
}

bool LauncherKey(int c) {
  return (c >= '1' && c <= '7') || c == SCAN_UP || c == SCAN_DOWN || c == KEY_ESC || c == KEY_ENTER;
}

}  // namespace

void OpenSelect() {
  OpenMenu();
  for (;;) {
    DrawEntries();
    _setcursortype(_NOCURSOR);
    int c;
    do c = getch();
    while (!LauncherKey(c));
    if (c >= '1' && c <= '7') {
      RunEntry(c - '0');
    } else if (c == SCAN_UP) {
      if (--Select == 0) Select = LAUNCH_ENTRIES;
    } else if (c == SCAN_DOWN) {
      if (++Select == LAUNCH_ENTRIES + 1) Select = 1;
    } else if (c == KEY_ESC) {
      whichmenu = -1;
    } else {
      RunEntry(Select);
    }
    if (whichmenu == -1) {
      textbackground(0);
      return;
    }
  }
}

void CheckMODError(int i) {
  const char* message = nullptr;
  if (i == -1) {
    message = "OpenSong file is not a MOD file!\r\n";
  } else if (i == -3) {
    message = "Not enought memory to play MOD file!\r\n";
  } else if (i >= 0 || i == -2) {
    return;
  }
  gotoxy(1, 1);
  error_prologue();
  if (message)
    cputs(message);
  else
    cprintf("Unknown MOD error: %d!\r\n", i);
  cprintf("Free Memory: %lu bytes free\r\n", farcoreleft());
  cprintf("Free Near Memory: %lu bytes free\r\n", coreleft());
  cputs("press any key to continue\r\n");
  textcolor(15);
  getch();
}

int opener_main() {
  // The screen clears in the colours the program found, those of the prompt.
  clrscr();
  textcolor(15);
  textbackground(0);
  stdout_puts("\376\371\372 Quillmoor Magazine\n\376\371\372 Issue Six");
  stdout_puts("\n\nDo you have a soundblaster or compatible card?");
  stdout_puts("\n\tY \372 Yes  ");
  stdout_puts("\n\tN \372 No   ");
  stdout_puts("\n\tA \372 Abort");
  stdout_puts("\n\nChoice:");
  // Each byte counts on its own, so an extended key answers by its scan code.
  for (bool answered = false; !answered;) {
    switch (getch()) {
      case 'a':
      case 'A':
        _setcursortype(_NORMALCURSOR);
        return 0;
      case 'n':
      case 'N':
        SoundBlaster = 0;
        answered = true;
        break;
      case 'y':
      case 'Y':
        SoundBlaster = 1;
        answered = true;
        break;
      default:
        break;
    }
  }
  stdout_puts(SoundBlaster ? "\nSound Blaster will be used!" : "\nSound Blaster NOT being used.");
  delay(750);
  CheckMODError(PlayMOD(OpenSong));
  OpenSelect();

  _setcursortype(_NOCURSOR);
  clrscr();
  modstop();
  ShowCloser();
  _setcursortype(_NORMALCURSOR);
  getch();
  LowRes();
  clrscr();
  stdout_puts("Thanks for checking out QMR#6 \376 Peace out mutha'fuckers!\n");
  return 0;
}
