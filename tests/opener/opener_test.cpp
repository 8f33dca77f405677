#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos/conio.h"
#include "dos/headless.h"
#include "minimod/minimod.h"
#include "opener/MOD.h"
#include "opener/PMAIN.h"
#include "screens/CLOSER.h"
#include "screens/OPENMENU.h"
#include "tests/opener/fake_minimod.h"

namespace {

using Screen = std::vector<uint16_t>;
using Calls = std::vector<std::string>;

constexpr int STILL = dos::Headless::STILL_RUNNING;
constexpr uint8_t kHighlight = 0x5F;  // white on magenta
constexpr uint8_t kNormalRow = 0x0D;  // light magenta on black

Screen screen_of(const dos::Headless& h) {
  Screen s;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) s.push_back(h.cell(col, row));
  return s;
}

// What a picture routine alone draws. The DOS machine is one per process,
// so the pictures are taken once, before any scenario's machine exists.
Screen draw_alone(void (*show)()) {
  static void (*shown)();
  shown = show;
  dos::Headless h;
  h.run([] {
    shown();
    return 0;
  });
  return screen_of(h);
}

Screen launcher_picture, closer_picture;
std::filesystem::path issue_dir, empty_dir;

// The scenarios run in a directory that holds the seven program files, as
// the issue's directory does.
class IssueDirectory : public ::testing::Environment {
 public:
  void SetUp() override {
    launcher_picture = draw_alone(OpenMenu);
    closer_picture = draw_alone(ShowCloser);
    issue_dir =
        std::filesystem::temp_directory_path() / ("opener_test_" + std::to_string(getpid()));
    empty_dir = issue_dir / "empty";
    std::filesystem::create_directories(empty_dir);
    for (const LaunchEntry& e : LaunchTable) std::ofstream(issue_dir / e.program) << "a reader build";
    std::filesystem::current_path(issue_dir);
  }
  void TearDown() override {
    std::filesystem::current_path("/");
    std::filesystem::remove_all(issue_dir);
  }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new IssueDirectory);

Screen picture(void (*show)()) { return show == OpenMenu ? launcher_picture : closer_picture; }

// The screen with the launcher's seven rows blanked out of it.
Screen without_rows(Screen s) {
  for (int row = 15; row <= 21; ++row)
    for (int col = 29; col <= 64; ++col) s[(row - 1) * 80 + col - 1] = 0;
  return s;
}

// The entry drawn highlighted, 0 when none is or more than one.
int highlighted(const dos::Headless& h) {
  int found = 0;
  for (int n = 1; n <= 7; ++n) {
    bool high = true, normal = true;
    for (int col = 29; col <= 64; ++col) {
      high = high && h.attr(col, 14 + n) == kHighlight;
      normal = normal && h.attr(col, 14 + n) == kNormalRow;
    }
    if (high) found = found ? -1 : n;
    if (!high && !normal) return 0;
  }
  return found < 0 ? 0 : found;
}

bool shows_launcher(const dos::Headless& h) {
  for (int n = 1; n <= 7; ++n)
    if (h.text(14 + n, 29, 64) != LaunchTable[n - 1].text) return false;
  return h.mode() == 3 && without_rows(screen_of(h)) == without_rows(picture(OpenMenu));
}

class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOpener();
    fake_kit::reset();
    h_.on_delay([](unsigned ms) { fake_kit::calls.push_back("delay " + std::to_string(ms)); });
  }
  int run() { return h_.run(opener_main); }
  // Past the question with answer N, into the launcher.
  dos::Headless& launcher() { return h_.key('n'); }
  dos::Headless h_;
};

const char* const kBanner[] = {
    "\xFE\xF9\xFA Quillmoor Magazine",
    "\xFE\xF9\xFA Issue Six",
    "",
    "Do you have a soundblaster or compatible card?",
    "        Y \xFA Yes  ",
    "        N \xFA No   ",
    "        A \xFA Abort",
    "",
    "Choice:",
};

std::string trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

TEST_F(Opener, TheBannerAndQuestionStandTopLeftInTheColoursFoundAtStart) {
  dos::Headless::Options o;
  o.startup_attr = 0x1E;  // a prompt in yellow on blue
  dos::Headless h(o);
  EXPECT_EQ(STILL, h.run(opener_main));
  for (int row = 1; row <= 9; ++row) {
    EXPECT_EQ(std::string(kBanner[row - 1]),
              h.text(row, 1, 80).substr(0, std::strlen(kBanner[row - 1])))
        << "row " << row;
    EXPECT_EQ(trimmed(kBanner[row - 1]), trimmed(h.text(row))) << "row " << row;
  }
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(0x1E, h.attr(col, 12)) << col;
  EXPECT_EQ(0x1E, h.attr(1, 1));
  EXPECT_EQ(8, h.cursor_x());
  EXPECT_EQ(9, h.cursor_y());
}

TEST_F(Opener, EveryAnswerAtTheQuestion) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // a negative value is an extended key's scan code
    bool aborts;
    bool sound;
  };
  const Case cases[] = {
      {"a", {'a'}, true, false},
      {"A", {'A'}, true, false},
      {"F7 (scan code 65, A)", {-65}, true, false},
      {"n", {'n'}, false, false},
      {"N", {'N'}, false, false},
      {"y", {'y'}, false, true},
      {"Y", {'Y'}, false, true},
      {"ignored keys first", {'1', '7', 13, 27, 3, 'x', ' ', -59, -72, 'Y'}, false, true},
  };
  for (const Case& c : cases) {
    ResetOpener();
    fake_kit::reset();
    dos::Headless h;
    for (int k : c.keys) k < 0 ? h.ext(uint8_t(-k)) : h.key(uint8_t(k));
    const int result = h.run(opener_main);
    if (c.aborts) {
      EXPECT_EQ(0, result) << c.what;
      EXPECT_EQ(_NORMALCURSOR, h.cursor_shape()) << c.what;
      EXPECT_EQ(Calls{}, fake_kit::calls) << c.what;
      EXPECT_EQ("Choice:", trimmed(h.text(9))) << c.what;  // the question stays
      EXPECT_EQ("", trimmed(h.text(10))) << c.what;
      continue;
    }
    EXPECT_EQ(STILL, result) << c.what;  // in the launcher, waiting for a key
    EXPECT_EQ(c.sound ? 1 : 0, SoundBlaster) << c.what;
    EXPECT_TRUE(shows_launcher(h)) << c.what;
  }
}

TEST_F(Opener, IgnoredKeysEchoNothingAndTheAnswerLineFollowsTheQuestion) {
  // The launcher screen would hide the banner: look while the 750 ms pass.
  std::vector<std::string> rows;
  h_.on_delay([&](unsigned) {
    for (int row = 9; row <= 11; ++row) rows.push_back(trimmed(h_.text(row)));
  });
  h_.keys("19\r\x1b\x03").key('N');
  run();
  EXPECT_EQ((std::vector<std::string>{"Choice:", "Sound Blaster NOT being used.", ""}), rows);
  rows.clear();
  ResetOpener();
  dos::Headless h;
  h.on_delay([&](unsigned) { rows.push_back(trimmed(h.text(10))); });
  h.key('y');
  h.run(opener_main);
  EXPECT_EQ((std::vector<std::string>{"Sound Blaster will be used!"}), rows);
}

TEST_F(Opener, MusicCallsAndTheWaitComeInOrder) {
  struct Case {
    char answer;
    Calls calls;
  };
  const Case cases[] = {
      {'n', {"delay 750", "modstop"}},
      {'y',
       {"delay 750", "modinit", "modvolume 255 255 255 255", "modsetup QMR23.DAT 25 0 10000 7",
        "modstop"}},
  };
  for (const Case& c : cases) {
    ResetOpener();
    fake_kit::reset();
    dos::Headless h;
    uint64_t launcher_at = 0;
    h.on_delay([](unsigned ms) { fake_kit::calls.push_back("delay " + std::to_string(ms)); });
    h.on_spawn([&](const std::vector<std::string>&) {
      launcher_at = h.now();
      return 0;
    });
    // Run an entry only to read the clock once the launcher takes keys.
    h.key(uint8_t(c.answer)).key('1').key(27).key(' ');
    EXPECT_EQ(0, h.run(opener_main)) << c.answer;
    EXPECT_EQ(c.calls, fake_kit::calls) << c.answer;
    EXPECT_EQ(750u, launcher_at) << c.answer;
  }
}

TEST_F(Opener, AWholeVisitEndsWithTheFarewellOnACleanScreen) {
  dos::Headless::Options o;
  o.startup_attr = 0x07;
  dos::Headless h(o);
  h.on_spawn([&](const std::vector<std::string>&) {
    // A reader build leaves the screen in its own mode.
    textmode(C4350);
    cputs("a section");
    return 0;
  });
  h.key('n').key(13).key(27);
  EXPECT_EQ(STILL, h.run(opener_main));
  // Waiting on the closing screen, music stopped, cursor back.
  EXPECT_EQ(picture(ShowCloser), screen_of(h));
  EXPECT_EQ(_NORMALCURSOR, h.cursor_shape());
  EXPECT_EQ("modstop", fake_kit::calls.back());

  ResetOpener();
  fake_kit::reset();
  dos::Headless h2(o);
  h2.key('n').key(13).key(27).key('q');
  EXPECT_EQ(0, h2.run(opener_main));
  EXPECT_EQ(3, h2.mode());
  EXPECT_EQ("Thanks for checking out QMR#6 \xFE Peace out mutha'fuckers!", trimmed(h2.text(1)));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ("", trimmed(h2.text(row))) << row;
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(0x07, h2.attr(col, 25));
  EXPECT_EQ(1, h2.cursor_x());
  EXPECT_EQ(2, h2.cursor_y());
}

TEST(LaunchTable, RowsAreThirtySixCellsOfTitleSquareAndCredit) {
  ASSERT_EQ(7, LAUNCH_ENTRIES);
  for (int n = 1; n <= LAUNCH_ENTRIES; ++n) {
    const LaunchEntry& e = LaunchTable[n - 1];
    const std::string text = e.text;
    ASSERT_EQ(36u, text.size()) << n;
    EXPECT_EQ(' ', text[13]) << n;  // titles take at most 13 characters
    EXPECT_NE(' ', text[0]) << n;
    EXPECT_EQ('\xFE', text[14]) << n;
    EXPECT_EQ(" by ", text.substr(15, 4)) << n;
    EXPECT_NE(std::string::npos, text.find(']')) << n;
    EXPECT_EQ(14 + n, e.row);
    EXPECT_EQ('0' + n, e.key);
  }
}

TEST_F(Opener, TheLauncherStartsOnEntryOne) {
  launcher();
  EXPECT_EQ(STILL, run());
  EXPECT_TRUE(shows_launcher(h_));
  EXPECT_EQ(1, highlighted(h_));
  EXPECT_EQ(_NOCURSOR, h_.cursor_shape());
}

TEST_F(Opener, LauncherKeys) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // after answer N; negative: extended key's scan code
    std::vector<int> run;   // the entries whose programs run
    int highlight;
  };
  const Case cases[] = {
      {"up wraps from entry 1 to 7", {-72}, {}, 7},
      {"down wraps from entry 7 to 1", {-72, -80}, {}, 1},
      {"down twice", {-80, -80}, {}, 3},
      {"H and P move like the arrows", {'P', 'P', 'P', 'H'}, {}, 3},
      {"h and p do nothing", {'h', 'p', 'p'}, {}, 1},
      {"function keys do nothing", {-59, -60, -64, -68}, {}, 1},
      {"other bytes do nothing", {'0', '8', '9', 'x', ' ', 3, 8}, {}, 1},
      {"Enter runs the highlighted entry", {13}, {1}, 1},
      {"Enter on entry 7 runs its program", {-72, 13}, {7}, 7},
      {"a digit runs its entry and keeps the highlight", {-80, -80, -80, -80, '3'}, {3}, 5},
      {"every digit", {'1', '2', '3', '4', '5', '6', '7'}, {1, 2, 3, 4, 5, 6, 7}, 1},
      {"Alt+N and Alt+M count by their second byte", {-49, -50}, {1, 2}, 1},
  };
  for (const Case& c : cases) {
    ResetOpener();
    fake_kit::reset();
    dos::Headless h;
    h.key('n');
    for (int k : c.keys) k < 0 ? h.ext(uint8_t(-k)) : h.key(uint8_t(k));
    EXPECT_EQ(STILL, h.run(opener_main)) << c.what;
    std::vector<std::vector<std::string>> argvs;
    std::vector<std::string> names;
    for (int n : c.run) {
      names.push_back(LaunchTable[n - 1].program);
      argvs.push_back({names.back()});
    }
    EXPECT_EQ(argvs, h.spawned()) << c.what;  // each child's argv is its name alone
    EXPECT_EQ(names, h.spawned_paths()) << c.what;
    EXPECT_EQ(c.highlight, highlighted(h)) << c.what;
    EXPECT_TRUE(shows_launcher(h)) << c.what;
  }
}

TEST_F(Opener, AfterAChildOrAMissingProgramTheLauncherIsDrawnAgainAndNothingElse) {
  struct Case {
    const char* what;
    bool present;
    int result;
  };
  const Case cases[] = {
      {"a child that ends well", true, 0},
      {"a child that fails", true, 3},
      {"a program that cannot run", true, -1},
      {"a missing program", false, -1},
  };
  for (const Case& c : cases) {
    ResetOpener();
    std::filesystem::current_path(c.present ? issue_dir : empty_dir);
    dos::Headless h;
    h.on_spawn([&](const std::vector<std::string>&) {
      if (c.result != -1) {
        textmode(C4350);
        textbackground(1);
        clrscr();
        cputs("the section's own screen");
      }
      return c.result;
    });
    h.key('n').ext(80).key(13);
    EXPECT_EQ(STILL, h.run(opener_main)) << c.what;
    EXPECT_EQ(c.present ? 1u : 0u, h.spawned().size()) << c.what;
    EXPECT_TRUE(shows_launcher(h)) << c.what;
    EXPECT_EQ(2, highlighted(h)) << c.what;
  }
  std::filesystem::current_path(issue_dir);
}

TEST_F(Opener, EscLeavesTheLauncherForTheClosingScreen) {
  launcher().key(27);
  EXPECT_EQ(STILL, run());
  EXPECT_EQ(picture(ShowCloser), screen_of(h_));
  EXPECT_EQ(-1, whichmenu);
  EXPECT_EQ(Calls({"delay 750", "modstop"}), fake_kit::calls);
}

TEST_F(Opener, SongErrorsShowOverTheBannerFromRowOneAndWaitForAKey) {
  struct Case {
    int16_t status;
    const char* message;  // nullptr: none, and no wait
  };
  const Case cases[] = {
      {MOD_CANNOT_READ, "OpenSong file is not a MOD file!"},
      {MOD_NO_MEMORY, "Not enought memory to play MOD file!"},
      {MOD_BUSY, nullptr},
      {3, nullptr},
  };
  for (const Case& c : cases) {
    ResetOpener();
    fake_kit::reset();
    fake_kit::status = c.status;
    dos::Headless::Options o;
    o.far_free = 401232;
    o.near_free = 60416;
    dos::Headless h(o);
    h.key('y');
    EXPECT_EQ(STILL, h.run(opener_main)) << c.status;
    if (!c.message) {
      EXPECT_TRUE(shows_launcher(h)) << c.status;
      continue;
    }
    const std::string error = std::string("ERROR: ") + c.message;
    EXPECT_EQ(error, trimmed(h.text(1))) << c.status;
    for (int col = 1; col <= 7; ++col) EXPECT_EQ(0x8C, h.attr(col, 1)) << c.status;
    for (int col = 8; col <= int(error.size()); ++col) EXPECT_EQ(0x0C, h.attr(col, 1)) << col;
    EXPECT_EQ("Free Memory: 401232 bytes free", trimmed(h.text(2)));
    EXPECT_EQ("Free Near Memory: 60416 bytes free", trimmed(h.text(3)));
    // Nothing is cleared: the question's tail stays beside the shorter line.
    EXPECT_EQ("press any key to continue" + std::string(kBanner[3]).substr(25), trimmed(h.text(4)));
    EXPECT_EQ(kBanner[4], h.text(5, 1, 17));
    EXPECT_EQ(1, h.cursor_x());
    EXPECT_EQ(5, h.cursor_y());

    // Any key, and the launcher runs in silence.
    ResetOpener();
    dos::Headless h2(o);
    h2.key('y').key('z');
    EXPECT_EQ(STILL, h2.run(opener_main));
    EXPECT_TRUE(shows_launcher(h2));
  }
}

int check_code;
TEST(CheckMODError, AnUnknownNegativeCodeIsShownAsANumber) {
  dos::Headless h;
  check_code = -9;
  EXPECT_EQ(STILL, h.run([] {
    CheckMODError(check_code);
    return 0;
  }));
  EXPECT_EQ("ERROR: Unknown MOD error: -9!", trimmed(h.text(1)));
  for (int code : {0, -2, 1, 7}) {
    dos::Headless quiet;
    check_code = code;
    EXPECT_EQ(0, quiet.run([] {
      CheckMODError(check_code);
      return 0;
    })) << code;
    EXPECT_EQ("", trimmed(quiet.text(1))) << code;
  }
}

TEST(PlayMOD, MapsTheKitsStatusAndLeavesTheKitAloneWithoutASoundBlaster) {
  struct Case {
    int16_t status, result;
  };
  for (const Case c : {Case{0, 0}, Case{1, -1}, Case{2, -2}, Case{4, -3}, Case{3, 3}, Case{9, 9}}) {
    ResetOpener();
    fake_kit::reset();
    fake_kit::status = c.status;
    SoundBlaster = 1;
    EXPECT_EQ(c.result, PlayMOD("SONG.MOD")) << c.status;
    EXPECT_EQ("modsetup SONG.MOD 25 0 10000 7", fake_kit::calls.back());
  }
  for (int16_t answer : {0, 2, -1}) {
    fake_kit::reset();
    fake_kit::status = MOD_CANNOT_READ;
    SoundBlaster = answer;
    EXPECT_EQ(0, PlayMOD(OpenSong)) << answer;
    EXPECT_EQ(Calls{}, fake_kit::calls) << answer;
  }
}

}  // namespace
