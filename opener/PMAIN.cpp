#include "opener/PMAIN.h"

#include "dos/conio.h"
#include "dos/dos.h"
#include "dos/keys.h"
#include "dos/stdout.h"
#include "issue/names.h"
#include "minimod/minimod.h"
#include "opener/MOD.h"
#include "screens/CLOSER.h"
#include "screens/OPENMENU.h"

int16_t SoundBlaster = 0;
int16_t Select = 1;
int16_t whichmenu = 0;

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

// The entry whose digit the key is, or 0.
int EntryOfKey(int c) {
  for (int n = 1; n <= LAUNCH_ENTRIES; ++n)
    if (LaunchTable[n - 1].key == c) return n;
  return 0;
}

bool LauncherKey(int c) {
  return EntryOfKey(c) || c == SCAN_UP || c == SCAN_DOWN || c == KEY_ESC || c == KEY_ENTER;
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
    if (EntryOfKey(c)) {
      RunEntry(EntryOfKey(c));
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
  stdout_puts(ISSUE_BANNER);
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
  stdout_puts(ISSUE_FAREWELL);
  return 0;
}
