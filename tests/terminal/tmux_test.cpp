// The terminal back end for real: the demo program runs in a tmux pane, keys
// and mouse reports go in with send-keys, and capture-pane shows what the
// terminal holds (with -e, its colours). Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace {

using qmtest::shell_quote;

class Tmux : public qmtest::TmuxTest {
 protected:
  void SetUp() override {
    qmtest::TmuxTest::SetUp();
    if (IsSkipped()) return;
    // The demo runs children by name in its current directory: this one.
    ASSERT_EQ(symlink(TERMINAL_DEMO_DIR "/terminal_demo", (dir() / "terminal_demo").c_str()), 0);
    start_shell(dir(), 80, 25);
  }

  std::string flags() { return display("#{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}"); }
  void demo(const std::string& env = "COLORTERM=truecolor LANG=C.UTF-8") {
    type(env + " ./terminal_demo");
    ASSERT_TRUE(wait_for("ready"));
  }
  int demo_pid() {
    const std::string s = screen();
    const size_t at = s.find("pid ");
    return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + 4);
  }
};

TEST_F(Tmux, GlyphsAndVgaColours) {
  struct Case {
    const char* env;
    std::vector<std::string> colours;  // as capture-pane -e gives them
  } cases[] = {
      {"COLORTERM=truecolor", {"38;2;255;255;85m", "48;2;0;0;170m", "48;2;170;0;0m", "5m"}},
      {"", {"38;5;227m", "48;5;19m", "48;5;124m"}},
      {"TERM=screen", {"93m", "44m", "41m"}},
  };
  for (const auto& c : cases) {
    demo(std::string(c.env) + " LANG=C.UTF-8");
    const std::string plain = screen();
    EXPECT_NE(plain.find("☺☻♥♦♣♠░▒▓█╔═╗é"), std::string::npos) << c.env << "\n" << plain;
    EXPECT_NE(plain.find("Quillmoor terminal demo"), std::string::npos);
    const std::string coloured = screen(true);
    for (const auto& want : c.colours) {
      EXPECT_NE(coloured.find(want), std::string::npos) << c.env << ": " << want;
    }
    ASSERT_TRUE(press("q", "Bye from the demo."));
    type("clear");
  }
}

TEST_F(Tmux, WithoutUtf8OnlyAsciiReachesTheTerminal) {
  demo("LANG=C LC_ALL=C");
  const std::string s = screen();
  for (unsigned char c : s) ASSERT_LT(c, 0x80);
  EXPECT_NE(s.find("oO****:%##+=+e"), std::string::npos) << s;
}

TEST_F(Tmux, Keys) {
  struct Case {
    const char* send;
    const char* shows;
  } cases[] = {
      {"a", "key 97"},       {"Up", "key 0 72"},    {"Down", "key 0 80"},  {"Left", "key 0 75"},
      {"Right", "key 0 77"}, {"PPage", "key 0 73"}, {"NPage", "key 0 81"}, {"Home", "key 0 71"},
      {"End", "key 0 79"},   {"IC", "key 0 82"},    {"DC", "key 0 83"},    {"F1", "key 0 59"},
      {"F5", "key 0 63"},    {"F10", "key 0 68"},   {"F11", "key 0 133"},  {"F12", "key 0 134"},
      {"Enter", "key 13"},   {"Escape", "key 27"},  {"BSpace", "key 8"},   {"Tab", "key 9"},
      {"C-c", "key 3"},      {"C-a", "key 1"},      {"M-n", "key 0 49"},   {"M-m", "key 0 50"},
      {"M-1", "key 0 120"},  {"M-0", "key 0 129"},
  };
  demo();
  int n = 0;
  for (const auto& c : cases) {
    EXPECT_TRUE(press(c.send, "#" + std::to_string(++n) + " " + c.shows)) << c.send;
  }
}

TEST_F(Tmux, MouseClickPointerAndWheel) {
  demo();
  EXPECT_EQ(flags(), "1 1 1\n") << "any-motion tracking in SGR encoding";
  bytes("\x1b[<35;30;7M");  // the pointer moves to column 30, row 7
  bytes("\x1b[<0;10;5M");
  ASSERT_TRUE(wait_for("#1 click 10,5 buttons 1"));
  bytes("\x1b[<0;10;5m");
  ASSERT_TRUE(wait_for("#2 click 10,5 buttons 0"));
  bytes("\x1b[<2;12;6M");
  ASSERT_TRUE(wait_for("#3 click 12,6 buttons 2"));
  bytes("\x1b[<2;12;6m");
  ASSERT_TRUE(wait_for("#4 click 12,6 buttons 0"));
  // Press and release in one write: the program still reads the press once.
  bytes("\x1b[<0;20;8M\x1b[<0;20;8m");
  ASSERT_TRUE(wait_for("#6 click 20,8 buttons 0"));
  // The pointer is the cell under it with its colours inverted: black on
  // light grey where the screen is blank.
  bytes("\x1b[<35;30;7M");
  EXPECT_TRUE(wait_until([&] { return row(7, true).find("48;2;170;170;170") != std::string::npos; },
                         "showed the pointer at 30,7"))
      << screen(true);
  bytes("\x1b[<64;30;7M");
  EXPECT_TRUE(wait_for("#7 key 0 72"));
  bytes("\x1b[<65;30;7M");
  EXPECT_TRUE(wait_for("#8 key 0 80"));
}

TEST_F(Tmux, TerminalRestoredOnEveryWayOut) {
  struct Case {
    const char* name;
    const char* key;     // sent to the demo, or
    const char* signal;  // sent with kill
  } cases[] = {
      {"quit", "q", nullptr},     {"SIGTERM", nullptr, "TERM"}, {"SIGHUP", nullptr, "HUP"},
      {"SIGINT", nullptr, "INT"}, {"SIGQUIT", nullptr, "QUIT"}, {"crash", "!", nullptr},
      {"abort", "A", nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string before = "before" + std::to_string(n), after = "after" + std::to_string(n);
    ++n;
    type("clear; stty -g > " + shell_quote((dir() / before).string()));
    ASSERT_TRUE(wait_for_file(dir() / before));
    demo();
    // Something in colour, the cursor hidden: all of it must be undone.
    ASSERT_TRUE(press("z", "key 122"));
    const int pid = demo_pid();
    ASSERT_GT(pid, 0);
    if (c.key) {
      key(c.key);
    } else {
      std::system(("kill -" + std::string(c.signal) + " " + std::to_string(pid)).c_str());
    }
    // What is typed while the demo still runs would be the demo's input.
    ASSERT_TRUE(wait_until([&] { return ::kill(pid, 0) != 0; }, "saw the demo end")) << c.name;
    type("stty -g > " + shell_quote((dir() / after).string()) + "; echo plain-" + c.name);
    ASSERT_TRUE(wait_for_file(dir() / after)) << c.name;
    EXPECT_EQ(file(before), file(after)) << c.name;
    ASSERT_TRUE(wait_for(std::string("plain-") + c.name));
    EXPECT_EQ(flags(), "1 0 0\n") << c.name << ": cursor shown, mouse reporting off";
    // The shell's text comes out in the terminal's own colours: the line of
    // its output holds nothing before it but a return to the defaults (and
    // the prompt, when the command was typed before the prompt came).
    const std::string coloured = screen(true);
    const std::string marker = std::string("plain-") + c.name;
    size_t at = coloured.find(marker);
    while (at != std::string::npos && at >= 5 && coloured.compare(at - 5, 5, "echo ") == 0) {
      at = coloured.find(marker, at + 1);
    }
    ASSERT_NE(at, std::string::npos) << coloured;
    const size_t line_start = coloured.rfind('\n', at) + 1;
    std::string prefix = coloured.substr(line_start, at - line_start);
    for (const char* allowed : {"\x1b[39m", "\x1b[49m", "$ "}) {
      for (size_t p; (p = prefix.find(allowed)) != std::string::npos;) {
        prefix.erase(p, std::string(allowed).size());
      }
    }
    EXPECT_EQ(prefix, "") << c.name;
    // The mouse pointer (at the middle of the screen, on a blank) is gone.
    EXPECT_EQ(coloured.find("\x1b[48;2;170;170;170m "), std::string::npos) << c.name;
    if (c.key && c.key[0] == 'q') {
      // The last screen stays, the farewell above the prompt.
      const std::string s = screen();
      EXPECT_NE(s.find("Quillmoor terminal demo"), std::string::npos);
      EXPECT_LT(s.find("Bye from the demo."), s.find("plain-quit"));
    }
  }
}

TEST_F(Tmux, StoppedFromOutsideAndContinued) {
  type("stty -g > before");
  ASSERT_TRUE(wait_for_file(dir() / "before"));
  demo();
  const int pid = demo_pid();
  ASSERT_GT(pid, 0);
  std::system(("kill -TSTP " + std::to_string(pid)).c_str());
  type("stty -g > stopped");
  ASSERT_TRUE(wait_for_file(dir() / "stopped"));
  EXPECT_EQ(file("before"), file("stopped"));
  EXPECT_EQ(flags(), "1 0 0\n") << "the shell has the terminal as it was";
  type("clear; fg");
  ASSERT_TRUE(wait_for("Quillmoor terminal demo")) << "repainted when continued";
  EXPECT_EQ(flags(), "1 1 1\n");
  EXPECT_TRUE(press("Up", "key 0 72")) << "raw keys again";
}

TEST_F(Tmux, ChildProgramSharesTheTerminal) {
  type("echo > not_executable; chmod -x not_executable");
  demo();
  ASSERT_TRUE(press("s", "child running"));
  EXPECT_EQ(flags(), "1 0 0\n") << "the child does not use the mouse, and does not ask for it";
  ASSERT_TRUE(press("x", "child returned 7"));
  const std::string s = screen();
  EXPECT_NE(s.find("Quillmoor terminal demo"), std::string::npos) << "repainted whole:\n" << s;
  EXPECT_EQ(s.find("child running"), std::string::npos) << s;
  EXPECT_EQ(flags(), "1 1 1\n") << "the parent's modes again";
  EXPECT_TRUE(press("f", "#4 child returned -1"));
  // A file that is there but cannot be run.
  EXPECT_TRUE(press("e", "#6 child returned -1"));
  // Keys still reach the parent in raw mode.
  EXPECT_TRUE(press("Up", "key 0 72"));
}

TEST_F(Tmux, BusyProgramSeesAKey) {
  demo();
  ASSERT_TRUE(press("w", "busy "));
  EXPECT_TRUE(press("k", "stopped by key"));
}

TEST_F(Tmux, TooSmallTerminalGetsANoticeAndIsRedrawnWhenResized) {
  demo();
  ASSERT_TRUE(press("h", "This screen needs an 80x50 terminal; this one is 80x25."));
  tmux("resize-window -t t -x 80 -y 50");
  ASSERT_TRUE(wait_for("mode 64"));
  const std::string s = screen();
  EXPECT_NE(s.find("Quillmoor terminal demo"), std::string::npos);
  EXPECT_EQ(s.find("needs an"), std::string::npos);
}

// A program that ends while its screen does not fit leaves what it wrote last
// (the opener's farewell, or its banner after Abort), not the notice: there is
// no window to enlarge any more.
TEST_F(Tmux, EndingInATooSmallTerminalLeavesTheLastScreenNotTheNotice) {
  demo();
  ASSERT_TRUE(press("h", "This screen needs an 80x50 terminal; this one is 80x25."));
  key("q");
  EXPECT_TRUE(wait_for("Bye from the demo."));
  EXPECT_EQ(screen().find("needs an"), std::string::npos) << screen();
}

TEST_F(Tmux, KeysFromAPipeAndNoMouse) {
  type("printf 'xq' | LANG=C.UTF-8 ./terminal_demo; echo exit-$?");
  ASSERT_TRUE(wait_for("exit-0"));
  const std::string s = screen();
  EXPECT_NE(s.find("mouse no"), std::string::npos) << s;
  EXPECT_NE(s.find("Bye from the demo."), std::string::npos) << s;
}

}  // namespace
