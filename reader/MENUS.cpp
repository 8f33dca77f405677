// The menu screen: the volume's picture, the toolbar of headings and the
// pop-up box of the current menu's items. Every cell goes through the text
// console on its own; there is no off-screen copy.
#include <cstring>

#include "dos/conio.h"
#include "mouse/PMOUSE.h"
#include "reader/reader.h"
#include "screens/MENU1.h"

namespace reader {

int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

namespace {

int16_t ItemLength(int menu, int item) {
  return static_cast<int16_t>(std::strlen(volume->SELStrings[menu - 1][item - 1]));
}

}  // namespace

void DrawMainMenu() {
  HideMouse();
  clrscr();
  Menu1();
  ShowMouse();
  DrawToolBar();
  DrawMenu();
}

void DrawToolBar() {
  HideMouse();
  for (int i = 1; i <= volume->MENUS; ++i) {
    gotoxy(volume->TBLOCX[i - 1], TBLOCY);
    if (i == currentmenu) {
      textcolor(volume->TBHighF);
      textbackground(volume->TBHighB);
    } else {
      textcolor(volume->TBNormF);
      textbackground(volume->TBNormB);
    }
    cprintf("%s", volume->TBStrings[i - 1]);
  }
  NormalText();
  ShowMouse();
}

void DrawMenu() {
  const int16_t n = volume->NumSelect[currentmenu - 1];
  int16_t longest = 0;
  for (int i = 1; i <= n; ++i) {
    const int16_t len = ItemLength(currentmenu, i);
    if (len > longest) longest = len;
  }
  const int16_t h = longest / 2;
  const int16_t c = n - 1;
  x1 = CENTERX - h - 2;
  x2 = CENTERX + h + 2;
  y1 = CENTERY - c - 2;
  y2 = CENTERY + c + 2;

  PopUp();
  HideMouse();
  window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  textbackground(7);
  clrscr();
  // One row taller than the box: writing the bottom-right cell would
  // otherwise end on the window's last cell and scroll the box up a line.
  window(x1, y1, x2, y2 + 1);
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  for (int row = 2; row <= height - 1; ++row) {
    gotoxy(1, row);
    textcolor(15);
    cprintf("%c", 221);
    gotoxy(width, row);
    textcolor(8);
    cprintf("%c", 222);
  }
  textbackground(0);
  for (int col = 1; col <= width; ++col) {
    gotoxy(col, 1);
    textcolor(15);
    cprintf("%c", 220);
    gotoxy(col, height);
    textcolor(8);
    cprintf("%c", 223);
  }
  window(1, 1, 80, 50);
  ShowMouse();
  DrawMenuSelects();
}

void PopUp() {
  int16_t a1 = CENTERX - 1, a2 = CENTERX + 1, b1 = CENTERY - 1, b2 = CENTERY + 1;
  textbackground(7);
  HideMouse();
  for (;;) {
    window(a1 + 1, b1 + 1, a2 - 1, b2 - 1);
    clrscr();
    if (a1 > x1 + 1) --a1;
    if (b1 > y1 + 1) --b1;
    if (a2 < x2 - 1) ++a2;
    if (b2 < y2 - 1) ++b2;
    delay(8);
    if (a1 <= x1 + 1 && b1 <= y1 + 1 && a2 >= x2 - 1 && b2 >= y2 - 1) break;
  }
  ShowMouse();
}

void DrawMenuSelects() {
  HideMouse();
  int16_t row = y1 + 2;
  for (int i = 1; i <= volume->NumSelect[currentmenu - 1]; ++i) {
    const int16_t len = ItemLength(currentmenu, i);
    if (i == currentselect) {
      textcolor(SELHighF);
      textbackground(SELHighB);
    } else {
      textcolor(SELNorm);
      textbackground(7);
    }
    gotoxy(CENTERX - len / 2, row);
    cprintf("%s", volume->SELStrings[currentmenu - 1][i - 1]);
    row += 2;
  }
  ShowMouse();
}

void EraseMenu() {
  HideMouse();
  NormalText();
  window(x1, y1, x2, y2);
  clrscr();
  window(1, 1, 80, 50);
  ShowMouse();
  delay(150);
}

}  // namespace reader
