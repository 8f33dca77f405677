// Programs ended from outside, and a child program that dies: whatever the
// screen, the terminal comes back as it was, and the opener outlives its
// child.
#include "reader/volumes/QMR7.h"
#include "tests/faults/pane.h"

namespace faults {
namespace {

// The first piece of the QMR7 volume (its second menu's first item) made an
// ANSI record of `bytes` bytes with no end marker: it streams until a key.
void EndlessPiece(const fs::path& datafile, size_t bytes) {
  const std::string shipped = ReadAll(datafile);
  std::string file = shipped.substr(0, static_cast<size_t>(QMR7.TextOff[3]) + 1);
  const std::string line =
      "\x1b[1;33mQuillmoor\x1b[0;44m streams \x1b[31mon\x1b[0m " + std::string(20, '\xB1') + "\r\n";
  std::ofstream out(datafile, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  for (size_t n = 0; n < bytes; n += line.size())
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

using Signals = Pane;

TEST_F(Signals, SigtermInEveryScreenEndsTheProgramAndGivesTheTerminalBack) {
  struct Screen {
    const char* name;
    const char* program;
    std::function<void(Pane&)> reach;  // from the program's start to the screen
  } screens[] = {
      {"sound question", "opener", [](Pane& p) { ASSERT_TRUE(p.WaitFor("Choice:")); }},
      {"launcher", "opener",
       [](Pane& p) {
         ASSERT_TRUE(p.WaitFor("Choice:"));
         p.Key("n");
         ASSERT_TRUE(p.WaitFor(kLauncherRow));
       }},
      {"closing screen", "opener",
       [](Pane& p) {
         ASSERT_TRUE(p.WaitFor("Choice:"));
         p.Key("n");
         ASSERT_TRUE(p.WaitFor(kLauncherRow));
         p.Key("Escape");
         ASSERT_TRUE(p.WaitFor(kLauncherRow, false));
       }},
      {"reader menu", "QMR1.DAT", [](Pane& p) { ASSERT_TRUE(p.WaitFor("Information")); }},
      {"pager", "QMR1.DAT",
       [](Pane& p) {
         ASSERT_TRUE(p.WaitFor("Information"));
         p.Key("Enter");
         ASSERT_TRUE(p.WaitFor("Information", false));
       }},
      {"piece prompt", "QMR1.DAT",
       [](Pane& p) {
         ASSERT_TRUE(p.WaitFor("Information"));
         p.Key("Right");
         p.Key("Enter");
         ASSERT_TRUE(p.WaitFor("PRESS A KEY"));
       }},
  };
  Open();
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    Type("clear");
    Start(s.program);
    s.reach(*this);
    if (HasFatalFailure()) return;
    Kill(WaitForPid(s.program), SIGTERM);
    EXPECT_EQ(Ended(), 128 + SIGTERM);
  }
}

// The screen is a child program's: the parent is told to end, and both
// end, so the shell is not left sharing the terminal with an orphan.
TEST_F(Signals, SigtermToAParentWhoseChildHasTheScreenEndsBoth) {
  struct Case {
    const char* parent;
    const char* child;
    std::function<void(Pane&)> reach;  // from the parent's start to the child's screen
  } cases[] = {
      {"opener", "QMR2.DAT",
       [](Pane& p) {
         ASSERT_TRUE(p.WaitFor("Choice:"));
         p.Key("n");
         ASSERT_TRUE(p.WaitFor(kLauncherRow));
         p.Key("2");
       }},
      {"QMR1.DAT", "QMR0.DAT",
       [](Pane& p) {
         ASSERT_TRUE(p.WaitFor("VGA Artwork"));
         p.Key("Left");
         p.Key("Enter");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    Open();
    Start(c.parent);
    c.reach(*this);
    if (HasFatalFailure()) return;
    const int child = WaitForPid(c.child);
    Until([] { return false; }, 300);
    Kill(WaitForPid(c.parent), SIGTERM);
    EXPECT_TRUE(Until([&] { return ::kill(child, 0) != 0 || Zombie(child); }, 3000))
        << c.child << " outlived " << c.parent;
    EXPECT_EQ(Ended(), 128 + SIGTERM);
  }
}

TEST_F(Signals, SigtermToThePictureViewerBringsTheReaderBack) {
  Open();
  Start("QMR1.DAT");
  ASSERT_TRUE(WaitFor("VGA Artwork"));
  Key("Left");
  Key("Enter");
  const int viewer = WaitForPid("QMR0.DAT");
  ASSERT_TRUE(WaitFor("VGA Artwork", false));
  Kill(viewer, SIGTERM);
  ASSERT_TRUE(WaitFor("VGA Artwork"));
  // The reader has its keyboard again.
  Key("Right");
  ASSERT_TRUE(WaitFor("Editorial"));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
}

TEST_F(Signals, HangupInTheMiddleOfAPiece) {
  EndlessPiece(Issue() / "QMR7.DAT", 8 << 20);
  Open();
  // SIGHUP alone: the terminal is still there and must be as it was.
  ASSERT_NO_FATAL_FAILURE(OpenFirstPiece("streams on"));
  Kill(WaitForPid("QMR1.DAT"), SIGHUP);
  EXPECT_EQ(Ended(), 128 + SIGHUP);

  // The terminal itself gone: the reader must not stay behind, spinning on
  // a terminal that is no more.
  Type("clear");
  ASSERT_NO_FATAL_FAILURE(OpenFirstPiece("streams on"));
  const int pid = WaitForPid("QMR1.DAT");
  Tmux("kill-pane -t t");
  EXPECT_TRUE(Until([&] { return ::kill(pid, 0) != 0 || Zombie(pid); }, 5000))
      << "the reader outlived its terminal";

  // The same for a reader the hangup signal does not reach: one in a
  // session of its own, which only finds the terminal gone.
  Open();
  Start("QMR1.DAT", "LANG=C.UTF-8 setsid -w");
  ASSERT_TRUE(WaitFor("Information"));
  const int alone = WaitForPid("QMR1.DAT");
  Tmux("kill-server");
  EXPECT_TRUE(Until([&] { return ::kill(alone, 0) != 0 || Zombie(alone); }, 5000))
      << "the reader outlived its terminal";
}

TEST_F(Signals, AChildThatCrashesLeavesTheOpenerWorking) {
  // It takes the terminal for itself, wipes the screen and dies of SIGSEGV.
  Script(
      Issue() / "QMR1.DAT",
      "stty raw -echo\nprintf '\\033[2J\\033[H\\033[?1000h\\033[?25lcrashed here'\nkill -SEGV $$");
  Open();
  Start("opener");
  ASSERT_TRUE(WaitFor("Choice:"));
  Key("n");
  ASSERT_TRUE(WaitFor(kLauncherRow));
  for (int i = 0; i < 2; ++i) {
    Key("1");
    ASSERT_TRUE(Until([&] { return Count(Raw(), "crashed here") > i; }));
    ASSERT_TRUE(WaitFor(kLauncherRow));
    EXPECT_TRUE(WaitFor("crashed here", false)) << "the launcher is drawn whole again";
  }
  LeaveOpener();
}

}  // namespace
}  // namespace faults
