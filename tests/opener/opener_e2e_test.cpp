// The opener for real, in a tmux pane: keys go in with send-keys and
// capture-pane shows what the terminal holds. Skipped where tmux is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/support/opener.h"

namespace {

namespace fs = std::filesystem;

using qmtest::kLauncherRow;

class OpenerInTmux : public qmtest::TmuxTest {
 protected:
  void start_opener(const fs::path& where, const std::string& env = "") {
    start(where, qmtest::shell_quote(QM_OPENER), 80, 50, env);
  }
  // Esc in the launcher, a key on the closing screen, and the farewell alone
  // on row 1 of a clean screen.
  void leave() {
    key("Escape");
    ASSERT_TRUE(wait_for(kLauncherRow, false));
    key("x");
    qmtest::expect_farewell_alone(*this);
  }
  // A directory holding the opener's neighbours that a test names.
  fs::path issue_copy(std::initializer_list<const char*> files) {
    return copy_of(QM_ISSUE_DIR, files);
  }
};

TEST_F(OpenerInTmux, AWholeVisitWithoutMusicRunsASectionAndSaysFarewell) {
  start_opener(QM_ISSUE_DIR);
  ASSERT_TRUE(wait_for("Choice:"));
  ASSERT_TRUE(press("n", "Sound Blaster NOT being used."));
  ASSERT_TRUE(wait_for(kLauncherRow));
  key("Enter");
  ASSERT_TRUE(wait_for(kLauncherRow, false));  // the section's own screen
  ASSERT_TRUE(wait_for("Information"));        // its toolbar drawn
  ASSERT_TRUE(press("Escape", kLauncherRow));
  leave();
}

TEST_F(OpenerInTmux, WithTheSongMissingYesShowsTheErrorThenTheLauncherAfterAKey) {
  const fs::path where = issue_copy({});
  start_opener(where);
  ASSERT_TRUE(wait_for("Choice:"));
  ASSERT_TRUE(press("y", "press any key to continue"));
  EXPECT_EQ("ERROR: OpenSong file is not a MOD file!", row(1));
  EXPECT_EQ(0u, row(2).rfind("Free Memory: ", 0)) << row(2);
  EXPECT_EQ(0u, row(3).rfind("Free Near Memory: ", 0)) << row(3);
  EXPECT_EQ(std::string::npos, screen().find("Art & Stories"));
  ASSERT_TRUE(press("Space", kLauncherRow));
  leave();
}

TEST_F(OpenerInTmux, WithYesAndNoAudioDeviceTheVisitGoesOnSilently) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    const fs::path where = issue_copy({"QMR23.DAT"});
    start_opener(where, std::string("SDL_AUDIODRIVER=") + driver);
    ASSERT_TRUE(wait_for("Choice:"));
    ASSERT_TRUE(press("y", "Sound Blaster will be used!"));
    ASSERT_TRUE(wait_for(kLauncherRow));
    EXPECT_EQ(std::string::npos, screen().find("ERROR")) << screen();
    leave();
    restart();
    fs::remove_all(where);
    fs::remove(dir() / "exit");
  }
}

}  // namespace
