// QMR0.DAT as a program on a terminal: its messages, the picture, the keys and clicks that
// end it, and the terminal handed back on every way out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/stream_core.h"
#include "tests/viewer/pty_child.h"

namespace {

using viewer_test::PtyChild;

constexpr char kPrompt[] = "press any key to continue";
using dos::kMouseOff;
using dos::kMouseOn;
constexpr char kHandBack[] = "\x1b[0m\x1b[H\x1b[2J\x1b[?25h";

const std::vector<std::string> kEnv = {"TERM=xterm-256color", "QMR0_OUTPUT=symbols",
                                       "LANG=C.UTF-8"};

std::string shipped(const char* name) { return std::string(ISSUE_DIR) + "/" + name; }

// After the viewer has ended: mouse reports off, attributes reset, screen cleared, cursor
// shown, the terminal's modes as they were.
void expect_handed_back(PtyChild& child, size_t from) {
  std::string tail = child.output().substr(from);
  EXPECT_NE(tail.find(kMouseOff), std::string::npos);
  EXPECT_NE(tail.find(kHandBack), std::string::npos);
  EXPECT_TRUE(child.modes_restored());
}

TEST(ViewerProgram, EachFailureGivesItsMessageAndWaitsForAKey) {
  char dir[] = "/tmp/qmr0-program-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string text = std::string(dir) + "/QMR15.DAT";
  FILE* f = fopen(text.c_str(), "w");
  fputs("Not a picture at all.\n", f);
  fclose(f);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
    int code;
  };
  const std::string usage = "usage: QMR0.DAT -SUPPRESS -Q -M WxHx256 FILE";
  const Case cases[] = {
      {{"-SUPPRESS", "-Q", "-M", "320x200x256", std::string(dir) + "/QMR16.DAT"},
       {"QMR0.DAT: cannot open picture " + std::string(dir) +
        "/QMR16.DAT: No such file or directory"},
       1},
      {{"-SUPPRESS", "-Q", "-M", "640x480x256", text},
       {"QMR0.DAT: " + text + " is not a GIF picture"},
       1},

      {{}, {"QMR0.DAT: no mode given (-M WxHx256)", usage}, 2},
      {{"-SUPPRESS", "-Q", "-M", "640x480x256"}, {"QMR0.DAT: no picture named", usage}, 2},
      {{"-SUPPRESS", "-Z", "-M", "640x480x256", "QMR13.DAT"},
       {"QMR0.DAT: unknown option -Z", usage},
       2},
      {{"-M", "800x600x2", "QMR13.DAT"},
       {"QMR0.DAT: cannot show mode 800x600x2 (try 640x480x256 or 320x200x256)", usage},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    PtyChild child(c.args, kEnv);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until(kPrompt));
    std::string want;
    for (const std::string& line : c.lines) want += line + "\r\n";
    want += std::string(kPrompt) + "\r\n";
    EXPECT_NE(child.output().find(want), std::string::npos) << child.output();
    size_t mark = child.output().size();
    child.send("k");
    child.read_to_end();
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    expect_handed_back(child, mark);
  }
  std::remove(text.c_str());
  rmdir(dir);
}

TEST(ViewerProgram, ShowsThePictureUntilAKeyOrAClick) {
  struct Case {
    const char* what;
    std::string input;
  };
  const Case cases[] = {
      {"a key", "x"},
      {"Enter", "\r"},
      {"Esc alone", "\x1b"},
      {"an extended key", "\x1b[6~"},
      {"a click", "\x1b[<0;10;5M\x1b[<0;10;5m"},
      {"a right click", "\x1b[<2;40;12M\x1b[<2;40;12m"},
      {"the wheel, then a key", "\x1b[<64;3;3M\x1b[<65;3;3Mq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyChild child({"-SUPPRESS", "-Q", "-M", "320x200x256", shipped("QMR16.DAT")}, kEnv);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until(kMouseOn));
    const std::string& shown = child.output();
    // The picture came as coloured block symbols placed row by row, the cursor hidden.
    EXPECT_NE(shown.find("\x1b[?25l"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[25;7H"), std::string::npos);  // the last of 25 rows
    EXPECT_EQ(shown.find("\x1b[26;"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[38;5;"), std::string::npos);
    EXPECT_EQ(shown.find('\n'), std::string::npos);  // no line feed: nothing scrolls
    size_t mark = shown.size();
    child.send(c.input);
    child.read_to_end();
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_handed_back(child, mark);
  }
}

TEST(ViewerProgram, HandsTheTerminalBackWhenEndedBySignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    PtyChild child({"-SUPPRESS", "-Q", "-M", "640x480x256", shipped("QMR13.DAT")}, kEnv);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until(kMouseOn));
    size_t mark = child.output().size();
    child.signal(sig);
    child.read_to_end();
    int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    expect_handed_back(child, mark);
  }
}

// A terminal that has stopped reading (a frozen emulator, a stalled ssh client): a signal still
// ends the viewer, which gives back the modes and as much of its restore as the terminal takes.
TEST(ViewerProgram, ASignalEndsItWhenTheTerminalHasStoppedReading) {
  PtyChild child({"-SUPPRESS", "-Q", "-M", "640x480x256", shipped("QMR13.DAT")}, kEnv);
  ASSERT_TRUE(child.started());
  child.stop_output();
  ASSERT_TRUE(child.blocked_in_write());
  child.signal(SIGTERM);
  const std::optional<int> status = child.wait_for(5000);
  ASSERT_TRUE(status) << "the signal's restore waits on the terminal";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_TRUE(child.modes_restored());
}

// A storm of resizes (a window dragged by its corner) costs one drawing, at the size it ends
// at, once it has stopped.
TEST(ViewerProgram, DrawsAgainOnceTheTerminalHasStoppedChangingSize) {
  PtyChild child({"-SUPPRESS", "-Q", "-M", "640x480x256", shipped("QMR20.DAT")}, kEnv);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.read_until(kMouseOn));
  size_t mark = child.output().size();
  const int sizes[][2] = {{100, 30}, {60, 20}, {132, 43}, {81, 26}};
  for (int i = 0; i < 30; ++i) {
    child.resize(sizes[i % 4][0], sizes[i % 4][1]);
    child.read_for(10);
  }
  child.resize(120, 40);
  // 40 rows of 4:3 at cells twice as tall as wide: 107 columns, centred.
  ASSERT_TRUE(child.read_until("\x1b[40;7H", mark));
  ASSERT_TRUE(child.read_until(kMouseOn, child.output().find("\x1b[40;7H", mark)));
  const std::string drawn = child.output().substr(mark);
  int drawings = 0;
  for (size_t at = drawn.find("\x1b[2J"); at != std::string::npos;
       at = drawn.find("\x1b[2J", at + 1))
    ++drawings;
  EXPECT_LE(drawings, 2) << "a drawing for each of 31 resizes";
  child.send("q");
  child.read_to_end();
  EXPECT_TRUE(WIFEXITED(child.wait()));
}

// The mouse is asked for only of a terminal whose description says it reports it, as the
// reader asks; a key ends the picture all the same.
TEST(ViewerProgram, AsksForTheMouseOnlyOfATerminalThatReportsIt) {
  const std::pair<const char*, bool> cases[] = {
      {"TERM=xterm-256color", true},
      {"TERM=linux", true},  // its entry has kmous: the console reports the mouse
      {"TERM=dumb", false},
      {"TERM=vt100", false},
  };
  for (const auto& [term, mouse] : cases) {
    SCOPED_TRACE(term);
    PtyChild child({"-SUPPRESS", "-Q", "-M", "320x200x256", shipped("QMR16.DAT")},
                   {term, "QMR0_OUTPUT=symbols", "LANG=C.UTF-8"});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until("\x1b[25;7H"));
    child.send("x");
    child.read_to_end();
    const int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(child.output().find(kMouseOn) != std::string::npos, mouse);
    EXPECT_EQ(child.output().find("\x1b[?100") != std::string::npos, mouse);
    EXPECT_TRUE(child.modes_restored());
  }
}

TEST(ViewerProgram, AsksTheTerminalWhetherItDrawsSixels) {
  PtyChild child({"-SUPPRESS", "-Q", "-M", "640x480x256", shipped("QMR14.DAT")},
                 {"TERM=xterm-256color"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.read_until("\x1b[c"));
  child.send("\x1b[?62;4;22c");
  ASSERT_TRUE(child.read_until(kMouseOn));
  EXPECT_NE(child.output().find("\x1bP"), std::string::npos);  // a sixel image
  size_t mark = child.output().size();
  child.send(" ");
  child.read_to_end();
  EXPECT_TRUE(WIFEXITED(child.wait()));
  expect_handed_back(child, mark);
}

// With no terminal and no input left (a script, a closed pipe) the viewer must not wait for a
// key that cannot come.
TEST(ViewerProgram, EndsWhenInputIsAtItsEnd) {
  const std::pair<std::string, int> cases[] = {
      {shipped("QMR19.DAT"), 0},
      {shipped("QMR99.DAT"), 1},
  };
  for (const auto& [file, code] : cases) {
    std::string cmd = std::string("QMR0_OUTPUT=symbols '") + QMR0_PATH +
                      "' -SUPPRESS -Q -M 320x200x256 '" + file + "' </dev/null >/dev/null";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << file;
    EXPECT_EQ(WEXITSTATUS(status), code) << file;
  }
}

}  // namespace
