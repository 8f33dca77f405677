// The whole reader on damaged data files: every item of every menu is
// opened and left again, and the reader still ends with Esc from its menu.
// A crash, a hang or a read outside a buffer (the sanitizer builds) fails;
// so does a damaged record that swallows a key meant for the menu or ends
// the reader early, since the script then stops somewhere else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dos/headless.h"
#include "reader/reader.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/volumes.h"

namespace {

namespace fs = std::filesystem;

const Volume& Vol() { return *reader::volume; }

std::string Shipped() {
  std::ifstream f(fs::path(QM_ISSUE_DIR) / Vol().datafile1, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

long LastRecord() {
  long last = 0;
  for (int a = 0; a < Vol().MENUS * 8; ++a) last = std::max(last, Vol().TextOff[a]);
  return last;
}

std::string Random(size_t size, bool markers) {
  std::mt19937 gen(20261222);
  std::string s(size, '\0');
  for (char& c : s) {
    unsigned b = gen() & 0xFF;
    if (!markers && (b == 0xFF || b == 0xFA)) b = '~';
    c = static_cast<char>(b);
  }
  return s;
}

struct Damage {
  const char* name;
  std::string bytes;
};

std::vector<Damage> Damages() {
  const std::string good = Shipped();
  const size_t size = std::max<size_t>(good.size(), static_cast<size_t>(LastRecord()) + 4096);
  return {
      {"the shipped file", good},
      {"empty", ""},
      {"shorter than every record", "~~~~~~~~~~"},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut inside the title of the last record",
       good.substr(0, static_cast<size_t>(LastRecord()) + 4)},
      {"random bytes", Random(size, true)},
      {"random bytes without a marker", Random(size, false)},
      {"nothing but markers", std::string(size, '\xFF')},
  };
}

// Every item of every menu: open it, leave it with Ctrl+L (it leaves the
// pager and the piece's prompt, and does nothing in the menu, so a record
// that opens nothing does not make it an exit), then the next. A piece takes
// the first event after its last byte and drops it if it is a key, as keys
// typed during a piece are; a pointer move that changes nothing is that
// event.
void VisitEverything(dos::Headless& h) {
  for (int m = 0; m < Vol().MENUS; ++m) {
    for (int s = 0; s < Vol().NumSelect[m]; ++s) {
      h.key(13);
      if (Vol().Kinds[m][s] == ItemKind::Ansi) h.mouse(1, 1);
      h.key(12);
      h.ext(80);  // down
    }
    h.ext(77);  // the next menu, item 1
  }
  h.key(27);
}

// Counts the pieces shown: the prompt's flashing is the only run of 100 ms
// waits the reader makes without a mouse.
struct Prompts {
  int count = 0;
  unsigned last = 0;
  void Attach(dos::Headless& h) {
    h.on_delay([this](unsigned ms) {
      if (ms == 100 && last != 100) ++count;
      last = ms;
    });
  }
};

int Items(ItemKind kind) {
  int n = 0;
  for (int m = 0; m < Vol().MENUS; ++m)
    for (int s = 0; s < Vol().NumSelect[m]; ++s) n += Vol().Kinds[m][s] == kind;
  return n;
}

// In a scratch directory, the reader on the given volume.
class Damaged : public ::testing::Test {
 protected:
  explicit Damaged(const Volume& volume = QMR7) {
    reader::volume = &volume;
    // The viewer only has to be there: the headless machine runs no child.
    std::ofstream("QMR0.DAT") << "viewer";
  }
  void TearDown() override { reader::ResetState(); }
  qmtest::ScratchDir dir_;
};

// Every volume on its own shipped file and on the damages made of it.
class DamagedVolume : public Damaged, public ::testing::WithParamInterface<const Volume*> {
 protected:
  DamagedVolume() : Damaged(*GetParam()) {}
};

TEST_P(DamagedVolume, EveryItemOpensAndTheReaderEndsFromItsMenu) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    std::ofstream(Vol().datafile1, std::ios::binary)
        .write(d.bytes.data(), static_cast<std::streamsize>(d.bytes.size()));
    dos::Headless h;
    Prompts prompts;
    prompts.Attach(h);
    VisitEverything(h);
    EXPECT_EQ(h.run(reader_main), 0) << "the script ended elsewhere; row 1: " << h.text(1);
    EXPECT_EQ(static_cast<int>(h.spawned().size()), Items(ItemKind::Picture));
    EXPECT_EQ(prompts.count, Items(ItemKind::Ansi));
    EXPECT_EQ(h.mode(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, DamagedVolume, qmtest::kEveryVolume, qmtest::VolumeName);

long StatusKb(const char* field) {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

// A piece of 100 MB with no end marker streams to the end of the file in the
// memory it started with, however long it runs.
TEST_F(Damaged, AHundredMegabytePieceWithoutAMarkerStreamsInConstantMemory) {
  std::pair<int, int> piece{0, 0};
  int article = 0;
  for (int m = 0; m < Vol().MENUS && !piece.first; ++m)
    for (int s = 0; s < Vol().NumSelect[m] && !piece.first; ++s) {
      ++article;
      if (Vol().Kinds[m][s] == ItemKind::Ansi) piece = {m + 1, s + 1};
    }
  ASSERT_TRUE(piece.first) << "no piece in the volume";
#if defined(__SANITIZE_ADDRESS__)
  constexpr long kSize = 16l << 20;  // the same loop, at a sanitizer's pace
#else
  constexpr long kSize = 100l << 20;
#endif
  {
    std::ofstream out(Vol().datafile1, std::ios::binary);
    out << std::string(static_cast<size_t>(Vol().TextOff[article - 1]) + 1, '~');
    std::string block;
    const std::string line = "\x1b[1;33mQuillmoor\x1b[0;44m streams \x1b[31mon\x1b[0m " +
                             std::string(20, '\xB1') + "\r\n";
    while (block.size() < (1u << 20)) block += line;
    for (long n = 0; n < kSize; n += static_cast<long>(block.size()))
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  long end = 0;
  int reached = 0;
  dos::Headless h;
  // The prompt's first wait: the whole piece has gone through.
  h.on_delay([&](unsigned ms) {
    if (ms == 100 && !reached++ && reader::dfp) end = std::ftell(reader::dfp);
  });
  for (int m = 1; m < piece.first; ++m) h.ext(77);
  for (int s = 1; s < piece.second; ++s) h.ext(80);
  const long before = StatusKb("VmHWM:");
  h.key(13).mouse(1, 1).key(12).key(27);
  EXPECT_EQ(h.run(reader_main), 0);
  EXPECT_GE(end, kSize);
  EXPECT_LT(StatusKb("VmHWM:") - before, 8 * 1024) << "kB more at the peak";
}

// A stuck read fails the test instead of hanging the suite.
struct HangGuard {
  explicit HangGuard(unsigned seconds) { alarm(seconds); }
  ~HangGuard() { alarm(0); }
};

// A FIFO, a device or a directory named as the data file is no data file:
// the reader opens it without blocking, and runs as it does without one (no
// item opens, none spins), instead of hanging in the open or on a field
// that never ends.
TEST_F(Damaged, OddFilesInPlaceOfTheDataFileCountAsMissing) {
  struct Odd {
    const char* what;
    void (*make)();
  };
  const Odd odd[] = {
      {"a FIFO", [] { ASSERT_EQ(mkfifo(Vol().datafile1, 0600), 0); }},
      {"a symlink to /dev/zero", [] { fs::create_symlink("/dev/zero", Vol().datafile1); }},
      {"a directory", [] { fs::create_directory(Vol().datafile1); }},
  };
  for (const Odd& o : odd) {
    SCOPED_TRACE(o.what);
    fs::remove_all(Vol().datafile1);
    o.make();
    HangGuard guard(20);
    dos::Headless h;
    Prompts prompts;
    prompts.Attach(h);
    VisitEverything(h);
    EXPECT_EQ(h.run(reader_main), 0) << "row 1: " << h.text(1);
    EXPECT_EQ(prompts.count, 0) << "a piece was read from it";
  }
}

// An endless stream as the open data file (however it got there): every
// field ends at the file's size, so the pager and the piece viewer show
// empty records instead of reading for ever.
int g_article = 0, g_piece = 0;
int EndlessRecords() {
  reader::ResetState();
  reader::dfp = std::fopen("/dev/zero", "rb");
  for (int item : {g_article, g_piece}) {
    if (!item) continue;
    int n = item;
    reader::currentmenu = 1;
    while (n > Vol().NumSelect[reader::currentmenu - 1])
      n -= Vol().NumSelect[reader::currentmenu++ - 1];
    reader::currentselect = static_cast<int16_t>(n);
    if (item == g_article)
      reader::ShowArticle();
    else
      reader::ShowAAscii();
  }
  return 0;
}

TEST_F(Damaged, AnEndlessStreamGivesEmptyRecords) {
  g_article = g_piece = 0;
  for (int m = 0, n = 0; m < Vol().MENUS; ++m)
    for (int s = 0; s < Vol().NumSelect[m]; ++s) {
      ++n;
      if (Vol().Kinds[m][s] == ItemKind::Article && !g_article) g_article = n;
      if (Vol().Kinds[m][s] == ItemKind::Ansi && !g_piece) g_piece = n;
    }
  ASSERT_TRUE(g_article && g_piece);
  HangGuard guard(20);
  dos::Headless h;
  std::string row1;
  h.on_delay([&](unsigned ms) {
    if (ms == 100 && row1.empty()) row1 = h.text(1);
  });
  h.key(27).mouse(1, 1).key('x');
  ASSERT_EQ(h.run(EndlessRecords), 0);
  EXPECT_EQ(reader::lastline, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader::Title), 31), std::string(31, ' '));
  EXPECT_EQ(row1, std::string(80, ' '));
}

}  // namespace
