// What the reader's tests share: a scratch directory to run the reader in on
// one volume's tables, a writer of small volume data files with records at the
// table's offsets, and the box a menu is expected to have.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos/headless.h"
#include "issue/volumes.h"
#include "reader/reader.h"
#include "tests/support/scratch_dir.h"

namespace reader_test {

// The table set the reader runs on now.
inline const Volume& Vol() { return *reader::volume; }

inline constexpr char END = '\xFF';   // an end marker
inline constexpr char END2 = '\xFA';  // the other end marker

// The test runs in a fresh directory of its own, with the reader on `volume`;
// the previous working directory comes back afterwards. The behaviour tests
// use the QMR7 volume, the one with every kind of item.
class ScratchDir : public qmtest::ScratchDir {
 public:
  explicit ScratchDir(const Volume& volume = QMR7) { reader::volume = &volume; }
  // A run stopped inside the reader may still hold the data file open.
  ~ScratchDir() { reader::ResetState(); }
};

// A volume data file in the working directory, each record placed where the
// volume's table sends its article.
class VolumeFile {
 public:
  VolumeFile& Record(int article, const std::string& bytes);
  // A readable record for every article and ANSI item of the volume: the
  // article's title is "Title <n>", its author "Author <n>", its body one line
  // "Body <n>"; a piece writes "Piece <n>".
  VolumeFile& Everything();
  // Bytes after the last record (to make the file end where a test wants).
  VolumeFile& Tail(const std::string& bytes);
  void Write(const std::string& name = Vol().datafile1) const;

 private:
  std::map<int, std::string> records_;
  std::string tail_;
};

std::string ArticleRecord(const std::string& title, const std::string& author,
                          const std::string& body);
// A body of `lines` lines, "line 1" to "line <lines>", each ended by CR LF.
std::string NumberedBody(int lines);

// For the checks that depend on a volume's data: one case per volume, each
// in a scratch directory of its own with the reader on that volume.
class EveryVolume : public ::testing::TestWithParam<const Volume*> {
 protected:
  EveryVolume() : dir_(*GetParam()) {}
  ScratchDir dir_;
};

struct Box {
  int x1, y1, x2, y2;
};
// The box of menu m, from its item texts.
Box ExpectedBox(int menu);
int LongestOf(int menu);

// Keys that move from menu 1, item 1 to menu m, item s.
void GoTo(dos::Headless& h, int menu, int item);
// The first item of the volume with this kind, as {menu, item}; {0, 0} if none.
std::pair<int, int> FirstItemOf(ItemKind kind);

// A poll after time has passed in delays, with the script used up, stops the
// program at once: a script whose last event must still be acted on after a
// delay (a prompt's pass, a page step) ends with this.
inline void Finish(dos::Headless& h) { h.after(5000); }

// Delays the program made, in order, collected by a hook.
struct DelayLog {
  std::vector<unsigned> ms;
  void Attach(dos::Headless& h);
  int Count(unsigned length) const;
};

// Attribute of a highlighted and of a plain item.
inline constexpr uint8_t HIGHLIGHT = SELHighB << 4 | SELHighF;
inline constexpr uint8_t PLAIN = 7 << 4 | SELNorm;

// Row and first column of item i of the current box.
int ItemRow(const Box& box, int item);
int ItemColumn(int menu, int item);

}  // namespace reader_test
