// ANSI art pieces: the record goes byte for byte to standard output, where
// the console's ANSI driver draws it; the viewer interprets nothing itself.
#include "dos/conio.h"
#include "dos/stdout.h"
#include "mouse/PMOUSE.h"
#include "reader/reader.h"

namespace reader {

namespace {

// The poem volumes show pieces of their later menus in 80x50.
bool PieceInLowRes() { return volume->ANSI_LOWRES_ONLY || currentmenu <= 2; }

int PromptRow() { return PieceInLowRes() ? 25 : 50; }

void PutAt(int col, int row, int color, const char* text) {
  gotoxy(col, row);
  textcolor(color);
  cprintf("%s", text);
}

}  // namespace

void ShowAAscii() {
  article = ArticleNumber();
  if (ShowAscii() < 0) return;

  const int row = PromptRow();
  textbackground(0);
  PutAt(33, row, 15, "O");
  PutAt(47, row, 15, "O");
  PutAt(32, row, 7, "o");
  PutAt(48, row, 7, "o");
  PutAt(31, row, 8, ".");
  PutAt(49, row, 8, ".");
  _setcursortype(_NOCURSOR);

  // Only a button down at the reading of a pass ends the prompt.
  int16_t mx = 0, my = 0, button = 0;
  do {
    PutAt(35, row, 15, "PRESS A KEY");
    delay(100);
    PutAt(35, row, 7, "PRESS A KEY");
    delay(100);
    GetMouseStatus(mx, my, button);
    PutAt(35, row, 8, "PRESS A KEY");
    delay(100);
    PutAt(35, row, 7, "PRESS A KEY");
    delay(100);
  } while (!kbhit() && button == 0);
  // One byte only: an extended key's second byte is left for the menu.
  if (kbhit()) getch();

  DrawMainMenu();
  ShowMouse();
}

int16_t ShowAscii() {
  textbackground(0);
  clrscr();
  if (PieceInLowRes())
    LowRes();
  else
    HighRes();
  HideMouse();

  if (!SeekArticle()) {
    ReportMissingItem("ascii");
    return -1;
  }

  stdout_reset_parse();
  RecordReader in(dfp);
  int c;
  do {
    c = in.Next();
    if (c >= 0) stdout_putc(c);
  } while (!kbhit() && c >= 0);
  while (kbhit()) getch();
  NormalText();
  return 1;
}

}  // namespace reader
