// Programs ended from outside, and a child program that dies: whatever the
// screen, the terminal comes back as it was, and the opener outlives its
// child.
#include <fcntl.h>
#include <termios.h>

#include <set>

#include "tests/faults/pane.h"

namespace faults {
namespace {

using Signals = Pane;

TEST_F(Signals, SigtermInEveryScreenEndsTheProgramAndGivesTheTerminalBack) {
  struct Screen {
    const char* name;
    const char* program;
    std::function<void(Pane&)> reach;  // from the program's start to the screen
  } screens[] = {
      {"sound question", "opener", [](Pane& p) { ASSERT_TRUE(p.WaitFor("Choice:")); }},
      {"launcher", "opener", [](Pane& p) { ASSERT_TRUE(p.ToLauncher()); }},
      {"closing screen", "opener",
       [](Pane& p) {
         ASSERT_TRUE(p.ToLauncher());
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
  // The pane's rows, the blank ones at the end cut.
  const auto rows = [](const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  };
  Open();
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    Type("clear");
    Start(s.program);
    s.reach(*this);
    if (HasFatalFailure()) return;
    Until([] { return false; }, 300);
    const std::vector<std::string> shown = rows(Pane::Screen());
    Kill(WaitForPid(s.program), SIGTERM);
    EXPECT_EQ(Ended(), 128 + SIGTERM);
    // The shell goes on below all that the screen showed, which stands whole
    // above its words (scrolled up by the few lines they take, at most).
    ASSERT_TRUE(WaitFor("ended" + std::to_string(runs_)));
    const std::vector<std::string> after = rows(Pane::Screen());
    size_t up = 0;
    const auto stands = [&] {
      for (size_t r = up; r < shown.size(); ++r)
        if (r - up >= after.size() || after[r - up] != shown[r]) return false;
      return after.size() > shown.size() - up;
    };
    while (up < 5 && !stands()) ++up;
    EXPECT_TRUE(stands()) << "after:\n" << Pane::Screen();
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
         ASSERT_TRUE(p.ToLauncher());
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

// Output into a pipe whose reader has gone: nothing the picture viewer draws
// is seen again, so it ends as for a hang-up, the keyboard given back,
// instead of waiting unseen for keys. (The opener and the sections refuse
// output that is not a terminal from the start.)
TEST_F(Signals, OutputThatIsGoneEndsTheViewerAsAHangup) {
  Open();
  const fs::path status = dir_ / "status";
  // The pipe's first byte read, then it closes; the program's own exit
  // status is kept, the pipeline's is head's.
  Start("QMR0.DAT -M 640x480x256; echo $? > " + shell_quote(status.string()) +
            "; } | head -c 1 >/dev/null",
        "{ LANG=C.UTF-8");
  EXPECT_EQ(Ended(), 0);
  ASSERT_TRUE(WaitForFile(status));
  EXPECT_EQ(std::atoi(read_file(status).c_str()), 128 + SIGHUP);
}

TEST_F(Signals, AChildThatCrashesLeavesTheOpenerWorking) {
  // It takes the terminal for itself, wipes the screen and dies of SIGSEGV.
  Script(
      Issue() / "QMR1.DAT",
      "stty raw -echo\nprintf '\\033[2J\\033[H\\033[?1000h\\033[?25lcrashed here'\nkill -SEGV $$");
  Open();
  Start("opener");
  ASSERT_TRUE(ToLauncher());
  for (int i = 0; i < 2; ++i) {
    Key("1");
    ASSERT_TRUE(Until([&] { return Count(Raw(), "crashed here") > i; }));
    ASSERT_TRUE(WaitFor(kLauncherRow));
    EXPECT_TRUE(WaitFor("crashed here", false)) << "the launcher is drawn whole again";
  }
  LeaveOpener();
}

// Type-ahead, the signal keys and the parent's death around a child program:
// the opener's launcher runs section 2 (QMR2.DAT) in each.
class Chain : public Pane {
 protected:
  // The opener to its launcher, then section 2 started; the child's pid.
  int StartSectionTwo(const std::string& keys = "2", const std::string& command = "opener") {
    Start(command);
    if (!ToLauncher()) return -1;
    opener_ = WaitForPid("opener");
    Key(keys);
    return WaitForPid("QMR2.DAT");
  }
  bool Gone(int pid) {
    return Until([&] { return ::kill(pid, 0) != 0 || Zombie(pid); }, 3000);
  }
  // Esc in section 2's menu ends it; the launcher is back.
  void BackToLauncher(int child) {
    Key("Escape");
    EXPECT_TRUE(Gone(child)) << "section 2 did not end";
    EXPECT_TRUE(WaitFor(kLauncherRow));
  }
  int opener_ = -1;
};

// "2" and "1" typed together: section 2 runs, and section 1 does not start
// by itself once section 2 has ended.
TEST_F(Chain, KeysTypedWithAChildsStartAreNotReplayedAfterIt) {
  Open();
  const int child = StartSectionTwo("21");
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitFor(kLauncherRow, false));
  BackToLauncher(child);
  Until([] { return false; }, 1500);
  EXPECT_EQ(Pid("QMR1.DAT"), -1) << "section 1 ran from a key typed before section 2";
  LeaveOpener();
}

// "2" and Enter in one burst, as a paste or a fast typist on a loaded
// machine sends them: the opener takes the "2", and the Enter stays for
// section 2, as a DOS child finds the keys typed ahead of it in the BIOS's
// buffer. It opens the first item of the section's menu.
TEST_F(Chain, KeysTypedAheadOfASectionReachIt) {
  Open();
  const int child = StartSectionTwo("2 Enter");
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitFor("Read:"));
  Key("Escape");
  ASSERT_TRUE(WaitFor("Read:", false));
  BackToLauncher(child);
  LeaveOpener();
}

// Ctrl+C and Ctrl+\ typed while the child starts are keys, not signals, and
// are not echoed: the child finds the terminal in normal mode with the
// signal keys and echo off, and the chain goes on and ends as it always
// does. The child here takes a second to start (a script that then runs
// section 2), so the keys land in that second.
TEST_F(Chain, KeysTypedWhileAChildStartsAreNeitherSignalsNorEchoed) {
  fs::rename(Issue() / "QMR2.DAT", Issue() / "QMR2.BIN");
  // The script marks its start with a file: looking for it by process name
  // could miss the second on a loaded machine.
  Script(Issue() / "QMR2.DAT", "stty -a > ../modes\ntouch ../started\nsleep 1\nexec ./QMR2.BIN");
  Open();
  Start("opener");
  ASSERT_TRUE(ToLauncher());
  Key("2");
  ASSERT_TRUE(Until([&] { return fs::exists(Issue().parent_path() / "started"); }));
  std::istringstream modes(read_file(Issue().parent_path() / "modes"));
  std::set<std::string> flags;
  for (std::string flag; modes >> flag;) flags.insert(flag);
  for (const char* flag : {"icanon", "-isig", "-echo"}) EXPECT_TRUE(flags.count(flag)) << flag;
  Until([] { return false; }, 100);
  session_->bytes("\x03");
  session_->bytes("\x1c");
  const int child = WaitForPid("QMR2.BIN");
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitFor(kLauncherRow, false));
  for (const char* echoed : {"^C", "^\\"}) {
    EXPECT_EQ(Raw().find(echoed), std::string::npos) << echoed << " echoed";
  }
  BackToLauncher(child);
  LeaveOpener();
}

// While it waits for its child, the opener ignores SIGINT and SIGQUIT, as a
// shell's system() does.
TEST_F(Chain, TheWaitingParentIgnoresInterruptAndQuit) {
  Open();
  const int child = StartSectionTwo();
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitFor(kLauncherRow, false));
  ::kill(opener_, SIGINT);
  ::kill(opener_, SIGQUIT);
  Until([] { return false; }, 500);
  ASSERT_TRUE(::kill(opener_, 0) == 0 && !Zombie(opener_)) << "the opener ended";
  ASSERT_TRUE(::kill(child, 0) == 0 && !Zombie(child)) << "section 2 ended";
  BackToLauncher(child);
  LeaveOpener();
}

// A parent killed outright cannot pass anything on: its child, and the
// child's own child, end with it all the same, and the terminal comes back
// as the user had it.
TEST_F(Chain, AParentKilledOutrightTakesItsChildrenWithIt) {
  struct Case {
    const char* what;
    std::vector<std::string> below;  // the programs under the opener, the last on screen
    std::function<void(Pane&)> reach;
  } cases[] = {
      {"a section", {"QMR2.DAT"}, [](Pane& p) { p.Key("2"); }},
      {"a section's picture",
       {"QMR1.DAT", "QMR0.DAT"},
       [](Pane& p) {
         p.Key("1");
         ASSERT_TRUE(p.WaitFor("VGA Artwork"));
         p.Key("Left");
         p.Key("Enter");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    // The shell would go on the moment the opener dies, while the others
    // are still giving the terminal back: it reads the modes once they are
    // gone.
    const fs::path gone = dir_ / "below-gone";
    fs::remove(gone);
    Start("opener; s=$?; while [ ! -e " + shell_quote(gone.string()) +
          " ]; do sleep 0.05; done; (exit $s)");
    ASSERT_TRUE(ToLauncher());
    opener_ = WaitForPid("opener");
    c.reach(*this);
    if (HasFatalFailure()) return;
    std::vector<int> below;
    for (const std::string& name : c.below) below.push_back(WaitForPid(name));
    ASSERT_TRUE(WaitFor(kLauncherRow, false));
    Until([] { return false; }, 300);
    Kill(opener_, SIGKILL);
    for (size_t i = 0; i < below.size(); ++i)
      EXPECT_TRUE(Gone(below[i])) << c.below[i] << " outlived the opener";
    WriteAll(gone, "");
    EXPECT_EQ(Ended(), 128 + SIGKILL);
  }
}

// The local modes of the pane's terminal now, read from outside.
tcflag_t PaneModes(Pane& p) {
  std::string tty = p.Tmux("display -p -t t '#{pane_tty}'");
  tty.pop_back();
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  struct termios modes {};
  EXPECT_EQ(tcgetattr(fd, &modes), 0) << tty;
  if (fd >= 0) ::close(fd);
  return modes.c_lflag;
}

// A section killed outright while its picture viewer runs: the viewer, told
// by its parent's death, gives the terminal back as it ends, and the
// launcher takes it only after that, never to have it taken from under it.
// The stand-in viewer here takes its time, as a loaded machine may.
TEST_F(Chain, AChildKilledOutrightLeavesNothingBehindToUndoTheLauncher) {
  const fs::path viewing = dir_ / "viewing";
  Script(Issue() / "QMR0.DAT",
         "trap 'sleep 0.3; stty sane; exit 143' TERM\nstty raw -echo\ntouch " +
             shell_quote(viewing.string()) + "\nwhile :; do sleep 0.05; done");
  Open();
  Start("opener");
  ASSERT_TRUE(ToLauncher());
  Key("1");
  ASSERT_TRUE(WaitFor("VGA Artwork"));
  Key("Left");
  Key("Enter");
  ASSERT_TRUE(Until([&] { return fs::exists(viewing); }));
  Kill(WaitForPid("QMR1.DAT"), SIGKILL);
  ASSERT_TRUE(WaitFor(kLauncherRow));
  Until([] { return false; }, 800);
  EXPECT_EQ(PaneModes(*this) & (ICANON | ECHO | ISIG), 0u)
      << "the launcher runs on a terminal its child's child gave back after it";
  LeaveOpener();
}

// kill -TSTP aimed at one program of the chain alone, the section or the
// opener: the chain stops as one, so the shell has its prompt and the
// terminal as the user had it, not a frozen screen with the signal keys off,
// or a section drawing over the shell; fg brings both back, the section
// drawn whole again and reading keys.
TEST_F(Chain, AStopAimedAtOneProgramStopsTheChain) {
  for (const bool at_the_section : {true, false}) {
    SCOPED_TRACE(at_the_section ? "the section" : "the opener");
    Open();
    const int child = StartSectionTwo();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitFor("Poems"));
    ::kill(at_the_section ? child : opener_, SIGTSTP);
    // The shell goes on with its line: the opener's status is the stop's.
    EXPECT_EQ(Ended(), 128 + SIGTSTP);
    Type("fg");
    ASSERT_TRUE(WaitFor("Poems"));
    ASSERT_TRUE(WaitFor("$ fg", false)) << "the section did not draw its screen whole";
    BackToLauncher(child);
    Key("Escape");
    ASSERT_TRUE(WaitFor(kLauncherRow, false));
    Key("x");
    ASSERT_TRUE(WaitFor(kFarewell));
    EXPECT_TRUE(Gone(opener_));
    const fs::path after = dir_ / "after-fg";
    fs::remove(after);
    Type("stty -g > " + shell_quote(after.string()));
    ASSERT_TRUE(WaitForFile(after));
    EXPECT_EQ(read_file(after), read_file(dir_ / ("before" + std::to_string(runs_))));
  }
}

// Input that is not a terminal: at its end the program, and the child it
// waits for, end with exit code 0 instead of waiting for ever.
TEST_F(Chain, InputThatIsNotATerminalEndsTheProgramsAtItsEnd) {
  Open();
  Start("QMR1.DAT < /dev/null");
  EXPECT_EQ(Ended(), 0);
  // The launcher's answer and section 2, then the end of the pipe.
  Start("opener", "printf n2 | LANG=C.UTF-8");
  EXPECT_EQ(Ended(), 0);
}

// A visit as a script of keys, from a file or a pipe: each program reads
// only the keys it asks for and leaves the rest to the next, so the opener,
// a section and its picture viewer each get their own, and the visit ends
// with the farewell. The keys: no sound, section 1, Left to its pictures,
// Enter, a key to end the picture, Esc out of the section and out of the
// launcher, a key on the closing screen.
TEST_F(Chain, AScriptedVisitGoesRoundToTheFarewell) {
  const fs::path visit = dir_ / "visit.txt";
  WriteAll(visit, "n1\x1b[D\rx\x1b\x1bx");
  // The viewer, as itself, marks that it ran.
  fs::rename(Issue() / "QMR0.DAT", Issue() / "QMR0.BIN");
  const fs::path viewed = dir_ / "viewed";
  Script(Issue() / "QMR0.DAT",
         "touch " + shell_quote(viewed.string()) + "\nexec ./QMR0.BIN \"$@\"");
  const std::pair<std::string, std::string> ways[] = {
      {"opener < " + shell_quote(visit.string()), "LANG=C.UTF-8"},
      {"opener", "cat " + shell_quote(visit.string()) + " | LANG=C.UTF-8"},
  };
  Open();
  for (const auto& [program, env] : ways) {
    SCOPED_TRACE(env + " " + program);
    fs::remove(viewed);
    Type("clear");
    Start(program, env);
    EXPECT_EQ(Ended(), 0);
    EXPECT_TRUE(WaitFor(kFarewell));
    EXPECT_TRUE(fs::exists(viewed)) << "the picture was not shown";
  }
}

}  // namespace
}  // namespace faults
