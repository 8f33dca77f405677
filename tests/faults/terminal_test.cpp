// Odd terminals and hostile bytes: windows resized without pause or too
// small, no colour, no UTF-8, art that tries to talk to the terminal, an
// endless piece, and program names that would reach outside the issue.
#include "tests/faults/pane.h"

namespace faults {
namespace {

// Replaces the QMR7 volume's first piece (menu 2, item 1) with `piece` and,
// given one, its editorial (menu 1, item 1, a later record) with `article`;
// the other records after the piece are cut off, which no test here reads.
void FirstPiece(const fs::path& datafile, const std::string& piece,
                const std::string& article = "") {
  const std::string shipped = read_file(datafile);
  std::string file = shipped.substr(0, static_cast<size_t>(QMR7.TextOff[3]) + 1) + piece;
  if (!article.empty()) {
    file.resize(static_cast<size_t>(QMR7.TextOff[0]) + 1, '~');
    file += article;
  }
  WriteAll(datafile, file);
}

size_t NonAscii(const std::string& raw) {
  size_t n = 0;
  for (unsigned char c : raw) n += c >= 0x80;
  return n;
}

class Terminal : public Pane {
 public:
  // From QMR1's menu: the first logo up to its prompt and away, then the
  // editorial and back to the menu.
  void PieceThenArticle(int prompt_ms = 10000) {
    Key("Right");
    ASSERT_TRUE(WaitFor("by Cinder "));
    Key("Enter");
    ASSERT_TRUE(WaitFor("PRESS A KEY", true, prompt_ms));
    Key("x");
    ASSERT_TRUE(WaitFor("by Cinder "));
    Key("Left");
    Key("Enter");
    ASSERT_TRUE(WaitFor("Information", false));
    Key("Escape");
    ASSERT_TRUE(WaitFor("Information"));
  }
};

TEST_F(Terminal, AStormOfResizesWhilePagingEndsInACorrectRedraw) {
  Open(80, 25);
  Start("QMR1.DAT");
  Tmux("resize-window -t t -x 80 -y 50");
  ASSERT_TRUE(WaitFor("Information"));
  Key("Enter");  // the editorial, in 80x25
  ASSERT_TRUE(WaitFor("Information", false));
  Tmux("resize-window -t t -x 80 -y 25");
  Until([] { return false; }, 300);
  const std::string before = Screen(true);
  const int pid = WaitForPid("QMR1.DAT");
  const int sizes[][2] = {{132, 43}, {40, 12}, {80, 25}, {200, 60}, {79, 24}, {81, 26}, {10, 5}};
  for (int i = 0; i < 120; ++i) {
    const auto& s = sizes[i % 7];
    Tmux("resize-window -t t -x " + std::to_string(s[0]) + " -y " + std::to_string(s[1]));
    if (i % 10 == 0) Key(i < 60 ? "NPage" : "PPage");
  }
  Tmux("resize-window -t t -x 80 -y 25");
  Key("Home");
  ASSERT_TRUE(::kill(pid, 0) == 0 && !Zombie(pid)) << "the reader died in the storm";
  EXPECT_TRUE(Until([&] { return Screen(true) == before; }, 5000)) << "before:\n"
                                                                   << before << "\nafter:\n"
                                                                   << Screen(true);
  Key("Escape");  // back to the menu in 80x50
  Tmux("resize-window -t t -x 80 -y 50");
  ASSERT_TRUE(WaitFor("Information"));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
}

TEST_F(Terminal, AStormOfResizesWhileAPieceStreams) {
  // Long enough to be still streaming when the storm is over: the reader
  // streams a few megabytes a second.
  EndlessPiece(Issue() / "QMR7.DAT", 64u << 20);
  Open(80, 50);
  ASSERT_NO_FATAL_FAILURE(OpenFirstPiece("streams on"));
  const int pid = WaitForPid("QMR1.DAT");
  const int sizes[][2] = {{132, 43}, {40, 12}, {80, 25}, {200, 60}, {79, 24}, {81, 26}, {10, 5}};
  for (int i = 0; i < 100; ++i) {
    Tmux("resize-window -t t -x " + std::to_string(sizes[i % 7][0]) + " -y " +
         std::to_string(sizes[i % 7][1]));
  }
  Tmux("resize-window -t t -x 80 -y 25");
  ASSERT_TRUE(::kill(pid, 0) == 0 && !Zombie(pid)) << "the reader died in the storm";
  Key("x");
  // Column of the prompt's first cell on row 25, counting UTF-8 characters;
  // 0 while it is not there. The pane applies a resize when it gets to it and
  // output written before may land at an older size: the prompt may show
  // elsewhere, or the notice of a small size a moment late, until the whole
  // screen is drawn again once resizing stops.
  const auto column = [&] {
    const std::string row = Row(25);
    const size_t at = row.find("PRESS A KEY");
    if (at == std::string::npos) return size_t{0};
    size_t c = 1;
    for (size_t i = 0; i < at; ++i) c += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
    return c;
  };
  EXPECT_TRUE(Until([&] {
    return column() == 35 && Screen().find("needs an") == std::string::npos;
  })) << Screen();
  Tmux("resize-window -t t -x 80 -y 50");
  Key("x");
  ASSERT_TRUE(WaitFor("by Cinder "));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
}

TEST_F(Terminal, TooSmallForTheModeSaysSoAndRedrawsWhenEnlarged) {
  struct Case {
    const char* program;
    int cols, rows;
    const char* notice;
    const char* then;  // shown once the window is big enough
    int big_rows;
    bool esc;  // Esc goes back, and the notice says so
  } cases[] = {
      {"QMR1.DAT", 80, 25, "needs an 80x50 terminal; this one is 80x25.", "Information", 50, true},
      {"opener", 60, 20, "needs an 80x25 terminal; this one is 60x20.", "Choice:", 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Open(c.cols, c.rows);
    Start(c.program);
    ASSERT_TRUE(WaitFor(c.notice));
    EXPECT_EQ(Screen().find(c.then), std::string::npos);
    EXPECT_EQ(Screen().find("press Esc to go back.") != std::string::npos, c.esc) << Screen();
    Tmux("resize-window -t t -x 80 -y " + std::to_string(c.big_rows));
    ASSERT_TRUE(WaitFor(c.then));
    EXPECT_EQ(Screen().find("needs an"), std::string::npos);
    if (std::string(c.program) == "opener") {
      Key("a");
    } else {
      Key("Escape");
    }
    EXPECT_EQ(Ended(), 0);
  }
}

// The mouse is the sections': the opener never asks the terminal for its
// reports (a shell it left behind, killed outright, would get them as
// garbage); a section asks while it runs, and stops asking as it ends.
TEST_F(Terminal, OnlyTheSectionsAskForTheMouse) {
  const auto mouse = [&] {
    return Tmux(
        "display -p -t t "
        "'#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}'");
  };
  Open();
  Start("opener");
  ASSERT_TRUE(ToLauncher());
  EXPECT_EQ(mouse(), "0000\n") << "at the launcher";
  Key("1");
  ASSERT_TRUE(WaitFor("Information"));
  EXPECT_TRUE(Until([&] { return mouse() != "0000\n"; })) << "in the section";
  Key("Escape");
  ASSERT_TRUE(WaitFor(kLauncherRow));
  EXPECT_TRUE(Until([&] { return mouse() == "0000\n"; })) << "back at the launcher";
  LeaveOpener();
}

// Usable without colour: menus, a piece and an article, keys only.
TEST_F(Terminal, WithoutColour) {
  Open();
  Start("QMR1.DAT", "LANG=C.UTF-8 TERM=vt100");
  ASSERT_TRUE(WaitFor("Information"));
  ASSERT_NO_FATAL_FAILURE(PieceThenArticle());
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
}

// Output that is no screen (a file, a device, a terminal that cannot place
// its cursor): one line on standard error that names the program and what it
// needs, exit code 1, and nothing written.
TEST_F(Terminal, OutputThatCannotShowTheScreenIsRefused) {
  struct Case {
    const char* program;
    const char* env;
    const char* out;  // where standard output goes, after the program
    const char* says;
  } cases[] = {
      {"opener", "LANG=C.UTF-8", "> ../out",
       "opener: needs a terminal to draw on; "
       "standard output is not one\n"},
      {"QMR1.DAT", "LANG=C.UTF-8", "> /dev/null",
       "QMR1.DAT: needs a terminal to draw on; "
       "standard output is not one\n"},
      {"opener", "LANG=C.UTF-8 TERM=dumb", "",
       "opener: needs a terminal that can place its "
       "cursor; TERM=dumb cannot\n"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.program + " " + c.out);
    const fs::path said = dir_ / "said", out = dir_ / "out";
    fs::remove(said);
    WriteAll(out, "");
    Start(std::string(c.program) + " 2> ../said " + c.out, c.env);
    EXPECT_EQ(Ended(), 1);
    EXPECT_EQ(read_file(said), c.says);
    EXPECT_EQ(read_file(out), "");
  }
}

TEST_F(Terminal, WithoutUtf8OnlyAsciiReachesTheTerminal) {
  Open();
  const std::string env = "LANG=C LC_ALL=C";
  Start("opener", env);
  ASSERT_TRUE(WaitFor("Choice:"));
  Key("n");
  ASSERT_TRUE(WaitFor("Art & Stories"));
  Key("Escape");
  Until([] { return false; }, 300);
  Key("x");
  ASSERT_TRUE(WaitFor(kFarewell));
  EXPECT_EQ(Ended(), 0);
  Start("QMR1.DAT", env);
  ASSERT_TRUE(WaitFor("Information"));
  Key("Right");
  Key("Enter");
  ASSERT_TRUE(WaitFor("PRESS A KEY"));
  Key("x");
  Key("Left");
  Key("Enter");
  ASSERT_TRUE(WaitFor("Information", false));
  Key("Escape");
  ASSERT_TRUE(WaitFor("Information"));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(NonAscii(Raw()), 0u);
}

TEST_F(Terminal, WithoutUtf8ThePictureViewerSendsOnlyAscii) {
  Open();
  Start("QMR1.DAT", "LANG=C LC_ALL=C");
  ASSERT_TRUE(WaitFor("VGA Artwork"));
  const size_t from = Raw().size();
  Key("Left");
  Key("Enter");
  ASSERT_TRUE(WaitFor("VGA Artwork", false));
  WaitForPid("QMR0.DAT");
  Until([] { return false; }, 500);
  Key("x");
  ASSERT_TRUE(WaitFor("VGA Artwork"));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(NonAscii(Raw().substr(from)), 0u);
}

TEST_F(Terminal, APieceCannotTalkToTheTerminal) {
  // Each asks the terminal for something outside the 80x50 screen: its
  // title, the clipboard, the palette, a reply, another screen, a reset,
  // a resize, the printer, paste and mouse modes, another character set.
  const std::string hostile[] = {
      "\x1b]0;pwned title\x07",
      "\x1b]2;pwned title\x1b\\",
      "\x1b]52;c;cHduZWQ=\x07",
      "\x1b]4;1;rgb:ff/00/00\x07",
      "\x1b]104\x07",
      "\x1b]8;;http://x/\x1b\\",
      "\x1bP+q544e\x1b\\",
      "\x1bP$qm\x1b\\",
      "\x1b_Ga=T;AAAA\x1b\\",
      "\x1b^pm\x1b\\",
      "\x1bXsos\x1b\\",
      "\x9d"
      "0;c1 title\x9c",
      "\x1b[?1049h",
      "\x1b[?47h",
      "\x1b[?2004h",
      "\x1b[?1000h\x1b[?1006h",
      "\x1b[8;10;10t",
      "\x1b[21t",
      "\x1b[6n",
      "\x1b[0c",
      "\x1b[>c",
      "\x1b[5i",
      "\x1b[4i",
      "\x1b"
      "c",
      "\x1b#8",
      "\x1b(0",
      "\x1b[?1l\x1b=",
      "\x1b[2;5r",  // a scroll region: the renderer may set its own, so not looked for
      "\x1b[3g",
      "\x1b[12h",
  };
  std::string piece = "\x1b[2J\x1b[1;1HSAFE PIECE START\r\n";
  for (const auto& h : hostile) piece += h + "x";
  piece += "\r\nSAFE PIECE END\xFF";
  // An article is text, not a stream to the console: the same bytes in it
  // are glyphs.
  std::string article = "\x1b]0;pwned title\x07\xFF\x1b]52;c;cHduZWQ=\x07\xFFSAFE ARTICLE ";
  for (const auto& h : hostile) article += h + "x\r\n";
  FirstPiece(Issue() / "QMR7.DAT", piece, article + "\xFF");

  Open();
  Tmux("set -g set-clipboard on");
  Tmux("set -g allow-rename on");
  Tmux("set -g allow-passthrough on");
  const std::string title = Tmux("display -p -t t '#{pane_title}'");
  Start("QMR1.DAT");
  ASSERT_TRUE(WaitFor("Information"));
  const size_t from = Raw().size();
  Key("Right");
  Key("Enter");
  ASSERT_TRUE(WaitFor("SAFE PIECE END"));
  ASSERT_TRUE(WaitFor("PRESS A KEY"));
  const std::string sent = Raw().substr(from);
  for (const char* bad : {"\x1b]",
                          "\x1bP",
                          "\x1b_",
                          "\x1b^",
                          "\x1bX",
                          "\x1b\\",
                          "\x1b"
                          "c",
                          "\x1b#",
                          "\x1b(",
                          "\x1b=",
                          "\x07",
                          "?1049",
                          "?47h",
                          "?2004",
                          "[8;10;10t",
                          "[21t",
                          "[6n",
                          "[0c",
                          "[>c",
                          "[5i",
                          "[4i",
                          "?1l",
                          "[3g",
                          "[12h"}) {
    EXPECT_EQ(sent.find(bad), std::string::npos)
        << "the piece's \"" << bad + (bad[0] == 27) << "\" reached the terminal";
  }
  EXPECT_FALSE(HasUtf8C1(sent));
  EXPECT_EQ(Tmux("display -p -t t '#{pane_title} #{alternate_on}'"),
            title.substr(0, title.size() - 1) + " 0\n");
  EXPECT_EQ(Tmux("list-buffers"), "") << "the clipboard was written";
  Key("x");
  ASSERT_TRUE(WaitFor("by Cinder "));
  Key("Left");
  const size_t article_from = Raw().size();
  Key("Enter");
  ASSERT_TRUE(WaitFor("SAFE ARTICLE"));
  const std::string shown = Raw().substr(article_from);
  for (const char* bad : {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x1b\\"})
    EXPECT_EQ(shown.find(bad), std::string::npos)
        << "the article's \"" << bad + (bad[0] == 27) << "\"";
  EXPECT_FALSE(HasUtf8C1(shown));
  Key("Escape");
  ASSERT_TRUE(WaitFor("Editorial"));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
}

// Random bytes where the volume's text should be: whatever they hold, the
// piece draws only inside its screen and the article shows glyphs.
TEST_F(Terminal, ARandomDataFileSpeaksOnlyThroughTheScreen) {
  std::string bytes(static_cast<size_t>(QMR7.TextOff[0]) + 8192, '\0');
  uint32_t x = 20261222;
  for (char& c : bytes) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
    if (c == '\xFF' || c == '\xFA') c = '\x1b';  // long records, and many sequences
  }
  WriteAll(Issue() / "QMR7.DAT", bytes);
  Open();
  Start("QMR1.DAT");
  ASSERT_TRUE(WaitFor("Information"));
  const size_t from = Raw().size();
  ASSERT_NO_FATAL_FAILURE(PieceThenArticle(30000));
  const std::string sent = Raw().substr(from);
  for (const char* bad : {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x1b\\", "?1049",
                          "\x1b"
                          "c"})
    EXPECT_EQ(sent.find(bad), std::string::npos)
        << "\"" << bad + (bad[0] == 27) << "\" reached the terminal";
  EXPECT_FALSE(HasUtf8C1(sent));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
}

TEST_F(Terminal, AnEndlessPieceStreamsInLittleMemoryAndAKeyStopsIt) {
  // 100 MB of art without an end marker.
  EndlessPiece(Issue() / "QMR7.DAT", 100u << 20);
  Open();
  ASSERT_NO_FATAL_FAILURE(OpenFirstPiece("streams on"));
  const int pid = WaitForPid("QMR1.DAT");
  const long early = StatusKb(pid, "VmRSS");
  Until([] { return false; }, 2000);
  const long rss = StatusKb(pid, "VmRSS"), peak = StatusKb(pid, "VmHWM");
  EXPECT_LT(peak, 64 * 1024) << "kB";
  EXPECT_LT(rss, early + 1024) << "kB: the reader grows while it streams";
  Key("x");
  ASSERT_TRUE(WaitFor("PRESS A KEY", true, 5000)) << "a key does not stop the piece";
  Key("x");
  ASSERT_TRUE(WaitFor("by Cinder "));
  Key("Escape");
  EXPECT_EQ(Ended(), 0);
}

TEST_F(Terminal, ProgramsRunOnlyFromTheIssueDirectoryByTheirExactName) {
  // Decoys of the same names along the PATH, each leaving a mark if run;
  // entry 1's program is missing from the issue, entry 2's is a stand-in.
  const fs::path bin = dir_ / "bin";
  fs::create_directory(bin);
  for (const char* name : {"QMR1.DAT", "QMR2.DAT", "QMR0.DAT"})
    Script(bin / name, "touch " + shell_quote((dir_ / (std::string("decoy-") + name)).string()));
  Remove("QMR1.DAT");
  Script(Issue() / "QMR2.DAT", "touch " + shell_quote((dir_ / "local-QMR2.DAT").string()));
  Open();
  Start("opener", "LANG=C.UTF-8 PATH=" + bin.string() + ":$PATH");
  ASSERT_TRUE(ToLauncher());
  Key("1");
  Key("2");
  ASSERT_TRUE(Until([&] { return fs::exists(dir_ / "local-QMR2.DAT"); }));
  ASSERT_TRUE(WaitFor(kLauncherRow));
  LeaveOpener();
  for (const char* name : {"QMR1.DAT", "QMR2.DAT", "QMR0.DAT"})
    EXPECT_FALSE(fs::exists(dir_ / (std::string("decoy-") + name))) << name << " from the PATH ran";
}

}  // namespace
}  // namespace faults
