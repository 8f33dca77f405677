// The reader's state and procedures, shared by its modules. The volume's
// table set (reader/volumes/table.h) supplies MENUS, the item tables and the
// per-build choices; everything here is the same in all seven builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "reader/record.h"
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
