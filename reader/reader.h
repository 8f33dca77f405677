// The reader's state and procedures, shared by its modules. The volume's
// table set (reader/volumes/table.h) supplies MENUS, the item tables and the
// per-build choices; everything here is the same in all seven builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "reader/volumes/table.h"

int reader_main();

namespace reader {

// The table set of the volume this program reads, set before reader_main
// runs: each program passes its own, the tests whichever they look at.
extern const Volume* volume;

using ActionProc = void (*)();

// Start-up, main loop and exit (PMAIN).
extern int16_t done;
extern FILE* dfp;
extern int16_t currentmenu;
extern int16_t currentselect;
extern int16_t article;
extern ActionProc Action[MOSTMENUS][8];

void LowRes();
void HighRes();
void NormalText();
// Each item's action from its kind, into the table ResetState() emptied.
void InitVars();
// The 1-based position of the current item across all menus.
int16_t ArticleNumber();
// The menu screen's vertical pointer range: row 2 to the toolbar row.
void SetMenuPointerRange();
// Every global of the reader back to its value at program start (closing a
// data file left open by an interrupted run), so a run can start afresh.
void ResetState();

// The menu screen (MENUS).
extern int16_t x1, y1, x2, y2;
void DrawMainMenu();
void DrawToolBar();
void DrawMenu();
void PopUp();
void DrawMenuSelects();
void EraseMenu();

// The volume data file and the article pager (ARTICLE).
inline constexpr int LINEWIDTH = 81;
extern uint8_t Buffer[MOSTLINES][LINEWIDTH];  // the volume's MAXLINES of them in use
extern uint8_t Title[31];
extern uint8_t Author[31];
extern int16_t lastline;
extern int16_t currentline;
extern int32_t percent;
// A record's fields end at either marker byte.
inline bool IsEndMarker(int c) { return c == 0xFF || c == 0xFA; }
// Reads a record of the data file from where the file stands, a byte at a
// time, taken from blocks read ahead; when done, the file stands after the
// last byte taken, as if read a byte at a time. The file ends at the size it
// had when the reading began: beyond it, and on any other file that is not
// a regular one, every field reads as empty, so an endless stream can never
// keep a field going. A stream in memory (no descriptor) reads to its end.
class RecordReader {
 public:
  explicit RecordReader(FILE* fp);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  // The next byte of the current field, or -1 at its end.
  int Next() {
    if (at_ == end_ && !Fill()) return -1;
    const int c = block_[at_++];
    return IsEndMarker(c) ? -1 : c;
  }

 private:
  bool Fill();
  FILE* fp_;
  long left_ = 0;  // bytes of the file still to come
  std::size_t at_ = 0, end_ = 0;
  uint8_t block_[32768];
};
// Moves the data file to the current article's record; false when there is
// no file or no such record.
bool SeekArticle();
// "ERROR: cannot find <what>!" over the main menu, the pointer shown again.
void ReportMissingItem(const char* what);
void ShowArticle();
int16_t ReadInArticle();
void ClearBuffer();
void DrawText();
void DrawPercent();

// The ANSI piece viewer (ANSIVIEW).
void ShowAAscii();
int16_t ShowAscii();

// The picture launcher (PICTURE), for the volume whose items are pictures.
extern int16_t pic;
void ShowAPic();
void ShowVGA();

}  // namespace reader
