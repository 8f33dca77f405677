// The VGA pictures: an external viewer, run as a child program, shows them.
#include "dos/conio.h"
#include "dos/dos.h"
#include "issue/names.h"
#include "mouse/PMOUSE.h"
#include "reader/reader.h"

namespace reader {

int16_t pic = 1;

namespace {
constexpr const char* VIEWER = ISSUE_VIEWER;
}  // namespace

void ShowAPic() {
  if (currentmenu == volume->PictureMenu && currentselect >= 1 && currentselect <= 8)
    pic = currentselect;
  ShowVGA();
  NormalText();
  DrawMainMenu();
}

void ShowVGA() {
  HideMouse();
  int16_t mx = 0, my = 0, button = 0;
  GetMouseStatus(mx, my, button);

  // Only the items of the picture menu, which holds nothing else, run this.
  const PictureEntry& entry = volume->Pictures[pic >= 1 && pic <= 8 ? pic - 1 : 0];
  const char* const argv[] = {VIEWER, "-SUPPRESS", "-Q", "-M", entry.mode, entry.file, nullptr};
  const int result = spawnv(P_WAIT, VIEWER, argv);
  if (result == -1) {
    gotoxy(1, 1);
    error_prologue();
    cprintf("%s does not exist, or not enough memory!\r\n", VIEWER);
    cprintf("Free Memory: %lu bytes free\r\n", farcoreleft());
    cprintf("Free Near Memory: %lu bytes free\r\n", coreleft());
    cprintf("press any key to continue\r\n");
    textcolor(15);
    getch();
  }

  _setcursortype(_NOCURSOR);
  // The viewer may leave the driver in any state; Mouse keeps what start-up
  // found.
  InitMouse();
  SetMenuPointerRange();
  SetMousePosition(mx, my);
  ShowMouse();
}

}  // namespace reader
