// The reader's start-up, its one input loop and its exit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "dos/conio.h"
#include "dos/keys.h"
#include "dos/regular_file.h"
#include "dos/stdout.h"
#include "mouse/PMOUSE.h"
#include "reader/reader.h"

namespace reader {

const Volume* volume = nullptr;
int16_t done = 0;
FILE* dfp = nullptr;
int16_t currentmenu = 1;
int16_t currentselect = 1;
int16_t article = 1;
ActionProc Action[MOSTMENUS][8] = {};

void LowRes() { textmode(C80); }

void HighRes() { textmode(C4350); }

void NormalText() {
  stdout_putc(27);
  stdout_puts("[0;m");
  textcolor(7);
  textbackground(0);
}

void InitVars() {
  for (int m = 0; m < volume->MENUS; ++m) {
    for (int s = 0; s < volume->NumSelect[m] && s < 8; ++s) {
      switch (volume->Kinds[m][s]) {
        case ItemKind::Article:
          Action[m][s] = ShowArticle;
          break;
        case ItemKind::Ansi:
          Action[m][s] = ShowAAscii;
          break;
        case ItemKind::Picture:
          Action[m][s] = ShowAPic;
          break;
        case ItemKind::None:
          break;
      }
    }
  }
}

int16_t ArticleNumber() {
  int16_t number = 0;
  for (int m = 0; m < currentmenu - 1 && m < volume->MENUS; ++m) number += volume->NumSelect[m];
  return number + currentselect;
}

void SetMenuPointerRange() { SetMouseMinMaxY(8, (TBLOCY - 1) * 8); }

void ResetState() {
  if (dfp) std::fclose(dfp);
  dfp = nullptr;
  done = 0;
  currentmenu = 1;
  currentselect = 1;
  article = 1;
  for (auto& menu : Action)
    for (auto& entry : menu) entry = nullptr;
  x1 = y1 = x2 = y2 = 0;
  std::memset(Buffer, 0, sizeof Buffer);
  std::memset(Title, 0, sizeof Title);
  std::memset(Author, 0, sizeof Author);
  lastline = 0;
  currentline = 0;
  percent = 0;
  pic = 1;
  ResetMouseState();
}

namespace {

void RunCurrentItem() {
  if (currentmenu < 1 || currentmenu > volume->MENUS || currentselect < 1 || currentselect > 8)
    return;
  ActionProc action = Action[currentmenu - 1][currentselect - 1];
  if (action) action();
}

void SetMenuPointerLimits() {
  SetMenuPointerRange();
  SetMousePosition(8, 16);
}

// Anything but a regular file counts as missing (a FIFO in its place cannot
// hang the start).
FILE* OpenDataFile(const char* name) {
  struct stat st;
  const int fd = dos::open_regular_file(name, st);
  if (fd < 0) return nullptr;
  FILE* fp = fdopen(fd, "rb");
  if (!fp) close(fd);
  return fp;
}

void ChangeMenu(int16_t menu) {
  currentmenu = menu;
  currentselect = 1;
  EraseMenu();
  DrawToolBar();
  DrawMenu();
}

// The second code of an extended key: the arrows move between menus and
// items, round at the ends.
void MenuKey(int scan) {
  switch (scan) {
    case SCAN_LEFT:
      ChangeMenu(currentmenu - 1 < 1 ? volume->MENUS : currentmenu - 1);
      break;
    case SCAN_RIGHT:
      ChangeMenu(currentmenu + 1 > volume->MENUS ? 1 : currentmenu + 1);
      break;
    case SCAN_UP:
      currentselect =
          currentselect - 1 < 1 ? volume->NumSelect[currentmenu - 1] : currentselect - 1;
      DrawMenuSelects();
      break;
    case SCAN_DOWN:
      currentselect =
          currentselect + 1 > volume->NumSelect[currentmenu - 1] ? 1 : currentselect + 1;
      DrawMenuSelects();
      break;
    default:
      break;
  }
}

}  // namespace
}  // namespace reader

int reader_main() {
  using namespace reader;
  ResetState();

  dfp = OpenDataFile(volume->datafile1);
  if (!dfp) {
    stdout_puts("\n");
    error_prologue();
    cprintf("%s data file not found or can't read!\n", volume->datafile1);
    textcolor(15);
  }
  clrscr();
  InitVars();
  Mouse = InitMouse();
  SetMenuPointerLimits();
  HighRes();
  // A mode switch may reset the driver's range, so the limits go in again.
  SetMenuPointerLimits();
  ShowMouse();
  DrawMainMenu();

  // Without a driver the readings never change these, so no click or hover.
  int16_t mx = 0, my = 0, button = 0;
  GetTextMouseStatus(mx, my, button);
  int16_t oldmx = mx, oldmy = my;

  while (!done) {
    GetTextMouseStatus(mx, my, button);
    int16_t move = 0;
    if (mx != oldmx || my != oldmy || button != 0) {
      move = 1;
      oldmx = mx;
      oldmy = my;
    }

    if (button != 0) {
      for (int16_t i = 1; i <= volume->MENUS; ++i) {
        if (i == currentmenu) continue;
        const int16_t left = volume->TBLOCX[i - 1];
        const int16_t right =
            left + static_cast<int16_t>(std::strlen(volume->TBStrings[i - 1])) - 1;
        if (my == TBLOCY && mx >= left && mx <= right) {
          ChangeMenu(i);
          break;
        }
      }
      // The highlighted item runs wherever in the box the click lands.
      if (my >= y1 && my <= y2 && mx >= x1 && mx <= x2) RunCurrentItem();
    } else if (mx >= x1 && mx <= x2 && my >= y1 && my <= y2 && move == 1) {
      for (int16_t i = 1; i <= volume->NumSelect[currentmenu - 1]; ++i) {
        if (y1 + 2 * i == my && i != currentselect) {
          currentselect = i;
          DrawMenuSelects();
          break;
        }
      }
    }

    if (kbhit()) {
      const int ch = getch();
      switch (ch) {
        case KEY_ESC:
          done = 1;
          break;
        case ' ':
        case KEY_ENTER:
          RunCurrentItem();
          break;
        case 0:
          MenuKey(getch());
          break;
        default:
          break;
      }
    }
  }

  HideMouse();
  gotoxy(1, 25);
  for (int i = 0; i < 25; ++i) {
    stdout_puts("\n");
    delay(15);
  }
  NormalText();
  clrscr();
  ShowMouse();
  if (dfp) {
    std::fclose(dfp);
    dfp = nullptr;
  }
  HideMouse();
  LowRes();
  clrscr();
  _setcursortype(_NORMALCURSOR);
  return 0;
}
