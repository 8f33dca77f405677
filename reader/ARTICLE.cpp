// Article records of the volume data file and the pager that pages through
// them in the article frame.
#include "dos/conio.h"
#include "dos/dos.h"
#include "dos/keys.h"
#include "mouse/PMOUSE.h"
#include "reader/reader.h"
#include "screens/READCODE.h"

namespace reader {

uint8_t Buffer[MOSTLINES][LINEWIDTH] = {};
uint8_t Title[31] = {};
uint8_t Author[31] = {};
int16_t lastline = 0;
int16_t currentline = 0;
int32_t percent = 0;

namespace {

constexpr int PAGELINES = 17;
constexpr int PAGESTEP = 16;
constexpr int TEXTTOP = 5;  // screen row of a page's first line
constexpr uint16_t TEXTATTR = 0x0F;

void ReadField(RecordReader& in, uint8_t (&field)[31]) {
  int stored = 0;
  for (int c = in.Next(); c >= 0; c = in.Next())
    if (stored < 31) field[stored++] = static_cast<uint8_t>(c);
}

void ComputePercent() {
  if (lastline > PAGELINES && currentline == PAGELINES)
    percent = 0;
  else
    percent = static_cast<int32_t>(currentline) * 100 / (lastline > 0 ? lastline : 1);
}

void Redraw() {
  ComputePercent();
  DrawPercent();
  DrawText();
}

void RedrawWithPointer() {
  HideMouse();
  Redraw();
  ShowMouse();
}

void LineUp() {
  if (--currentline < PAGELINES)
    currentline = PAGELINES;
  else
    RedrawWithPointer();
}

void LineDown() {
  if (++currentline > lastline)
    currentline = lastline;
  else
    RedrawWithPointer();
}

// The page moves redraw with or without their own hiding of the pointer: the
// indicator's steps hide it around the whole step.
void PageUp(bool own_pointer) {
  if (currentline <= PAGELINES) return;
  currentline -= PAGESTEP;
  if (currentline < PAGELINES) currentline = PAGELINES;
  own_pointer ? RedrawWithPointer() : Redraw();
}

void PageDown(bool own_pointer) {
  if (currentline >= lastline) return;
  currentline += PAGESTEP;
  if (currentline > lastline) currentline = lastline;
  own_pointer ? RedrawWithPointer() : Redraw();
}

void Top() {
  if (currentline <= PAGELINES) return;
  currentline = PAGELINES;
  RedrawWithPointer();
}

void End() {
  if (currentline >= lastline) return;
  currentline = lastline;
  RedrawWithPointer();
}

// The second code of an extended key: the arrows, PgUp, PgDn, Home and End.
void ScrollKey(int scan) {
  switch (scan) {
    case SCAN_UP:
      LineUp();
      break;
    case SCAN_DOWN:
      LineDown();
      break;
    case SCAN_PGUP:
      PageUp(true);
      break;
    case SCAN_PGDN:
      PageDown(true);
      break;
    case SCAN_HOME:
      Top();
      break;
    case SCAN_END:
      End();
      break;
    default:
      break;
  }
}

// The footer's arrows (UP, DOWN, and the cell under the indicator) act as a
// scroll bar's: the press moves one line; held, the move repeats after a
// first delay at a steady rate, until the button comes up or the pointer
// leaves the arrow. Checking the button between short delays keeps a quick
// second click a line of its own.
constexpr unsigned REPEATDELAY = 400;  // ms before the first repeat
constexpr unsigned REPEATEVERY = 67;   // ms between repeats: 15 lines a second
constexpr unsigned HOLDCHECK = 20;     // ms between readings of the button

// -1 on an arrow up, 1 on an arrow down, 0 elsewhere.
int ArrowAt(int16_t mx, int16_t my) {
  if (my == 23 && mx >= 52 && mx <= 53) return -1;
  if ((my == 23 && mx >= 55 && mx <= 58) || (mx == 80 && my == 3)) return 1;
  return 0;
}

// What a held button is doing across passes: the pass loop reads the
// keyboard on every pass whatever the button does, so these keep the
// button's work from one pass to the next.
struct Hold {
  int arrow = 0;  // the arrow held, 0 for none
  unsigned held = 0, due = 0;
  bool dragging = false;
  int16_t oldbutton = 0, oldmy = 0;
};

// A held arrow waits a little before each look at the input, in the mouse
// part of a pass and after its keyboard part: a look that followed no wait
// would find the machine unchanged and sleep until input came, and the
// repeat falls due without any.
void HoldWait(Hold& hold) {
  const unsigned left = hold.due - hold.held;
  const unsigned step = left < HOLDCHECK / 2 ? left : HOLDCHECK / 2;
  delay(step);
  hold.held += step;
}

// One pass's part of an arrow held: the move on the press, then the repeats
// as they fall due.
void HoldArrow(Hold& hold, int arrow) {
  void (*const move)() = arrow < 0 ? LineUp : LineDown;
  if (hold.arrow != arrow) {
    hold.arrow = arrow;
    hold.held = 0;
    hold.due = REPEATDELAY;
    move();
  } else if (hold.held >= hold.due) {
    move();
    hold.due += REPEATEVERY;
  }
  HoldWait(hold);
}

void IndicatorStep(void (*page)(bool)) {
  HideMouse();
  page(false);
  ShowMouse();
  delay(100);
}

// One pass's part of a drag on the indicator: the block follows the pointer
// until the buttons change or the pointer leaves the indicator.
void Drag(Hold& hold, int16_t my, int16_t button) {
  if (my != hold.oldmy && my >= 1 && my <= 2) {
    hold.oldmy = my;
    HideMouse();
    percent = (my - 1) * 100;
    currentline = static_cast<int16_t>(percent * lastline / 100);
    if (currentline < PAGELINES) currentline = PAGELINES;
    if (currentline > lastline) currentline = lastline;
    if (lastline > PAGELINES && currentline == PAGELINES) percent = 0;
    DrawPercent();
    DrawText();
    ShowMouse();
  }
  hold.dragging = button == hold.oldbutton && my >= 1 && my <= 2;
}

void WriteHeaderField(const uint8_t (&field)[31], int row) {
  for (int i = 0; i < 31; ++i) {
    textcolor(field[i] >= 'a' && field[i] <= 'z' ? 5 : 13);
    gotoxy(32 + i, row);
    putch(field[i]);
  }
}

}  // namespace

bool SeekArticle() {
  if (!dfp || article < 1 || article > volume->MENUS * 8) return false;
  const int32_t where = static_cast<int32_t>(volume->TextOff[article - 1]) + 1;
  return std::fseek(dfp, where, SEEK_SET) == 0;
}

void ReportMissingItem(const char* what) {
  DrawMainMenu();
  gotoxy(1, 1);
  error_prologue();
  cprintf("cannot find %s!\n", what);
  textcolor(15);
  ShowMouse();
}

void ClearBuffer() {
  for (auto& line : Buffer)
    for (auto& cell : line) cell = ' ';
  for (auto& b : Title) b = ' ';
  for (auto& b : Author) b = ' ';
  lastline = 0;
}

int16_t ReadInArticle() {
  ClearBuffer();
  if (!SeekArticle()) {
    HideMouse();
    ReportMissingItem("article");
    return -1;
  }

  RecordReader in(dfp);
  ReadField(in, Title);
  ReadField(in, Author);

  int column = 0, line = 0;
  while (line < volume->MAXLINES) {
    const int c = in.Next();
    if (c < 0) break;
    switch (c) {
      case '\n':  // the column stays where it was
        ++line;
        break;
      case '\r':
        column = 0;
        break;
      case '\t':
        column += 5;
        if (column > LINEWIDTH - 1) {
          ++line;
          column = 0;
        }
        break;
      default:
        Buffer[line][column] = static_cast<uint8_t>(c);
        if (++column > LINEWIDTH - 1) {
          ++line;
          column = 0;
        }
        break;
    }
  }
  lastline = static_cast<int16_t>(line > 0 ? line : 1);
  NormalText();
  return 1;
}

void DrawText() {
  textcolor(15);
  textbackground(0);
  const int first = currentline - PAGESTEP < 1 ? 1 : currentline - PAGESTEP;
  uint16_t* video = video_memory();
  for (int n = first; n <= currentline && n <= volume->MAXLINES; ++n) {
    const int row = TEXTTOP + (n - first);
    for (int col = 1; col <= 80; ++col)
      video[(row - 1) * 80 + (col - 1)] =
          static_cast<uint16_t>(Buffer[n - 1][col - 1] | TEXTATTR << 8);
  }
}

void DrawPercent() {
  textcolor(0);
  textbackground(0);
  const int32_t blkpos = percent / 100 + 1;
  for (int row = 1; row <= 2; ++row) {
    gotoxy(80, row);
    cprintf("%c", row == blkpos ? 219 : ' ');
  }
  textcolor(15);
  textbackground(0);
  gotoxy(70, 3);
  cprintf("%3d", static_cast<int>(percent));
}

void ShowArticle() {
  bool end = false;
  HideMouse();
  LowRes();
  clrscr();
  NormalText();
  ShowReader();

  // Rows 2 to 24; the pointer starts off every zone, so a button still held
  // from choosing the item does nothing here.
  SetMouseMinMaxY(8, 184);
  SetMousePosition(80, 80);
  ShowMouse();

  article = ArticleNumber();
  if (ReadInArticle() < 0) {
    SetMenuPointerRange();
    return;
  }

  currentline = PAGELINES;
  if (lastline < currentline) currentline = lastline;
  ComputePercent();

  HideMouse();
  textbackground(0);
  WriteHeaderField(Title, 3);
  WriteHeaderField(Author, 2);
  DrawPercent();
  DrawText();
  ShowMouse();

  int16_t mx = 0, my = 0, button = 0;
  Hold hold;
  do {
    GetTextMouseStatus(mx, my, button);
    int arrow = 0;
    if (hold.dragging) {
      Drag(hold, my, button);
    } else if (button != 0 && button != 2) {
      arrow = ArrowAt(mx, my);
      if (my == 23 && mx >= 38 && mx <= 40) {
        end = true;
      } else if (arrow != 0) {
        HoldArrow(hold, arrow);
      } else if (mx == 80 && my >= 1 && my <= 2) {
        const int32_t blkpos = percent / 100 + 1;
        if (my < blkpos) {
          IndicatorStep(PageUp);
        } else if (my > blkpos) {
          IndicatorStep(PageDown);
        } else if (lastline > PAGELINES) {
          hold.dragging = true;
          hold.oldbutton = button;
          hold.oldmy = my;
        }
      }
    }
    if (arrow == 0) hold.arrow = 0;

    if (kbhit()) {
      switch (getch()) {
        case 27:
        case 13:
        case 32:
        case 12:
          end = true;
          break;
        case 0:
          ScrollKey(getch());
          break;
        default:
          break;
      }
    }
    if (hold.arrow != 0) HoldWait(hold);
  } while (!end && button != 2);

  HideMouse();
  HighRes();
  SetMenuPointerRange();
  clrscr();
  DrawMainMenu();
  ShowMouse();
}

}  // namespace reader
