// A typical visit, as a reader of the magazine makes it: the opener without
// music, the first section, its first article paged and left, back to the
// launcher, a second section, out again, the closing screen and the
// farewell on a clean screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/opener.h"

namespace {

using qmtest::TmuxSession;

using qmtest::kLauncherRow;

TEST(Visit, TheOverviewsTypicalVisit) {
  if (!qmtest::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s;
  s.start(QM_ISSUE_DIR, "./opener");
  ASSERT_TRUE(s.wait_for("Choice:"));
  ASSERT_TRUE(s.press("n", kLauncherRow));

  // Section 1: the menu screen with the information menu open.
  ASSERT_TRUE(s.press("Enter", "Editorial: The Lamps of Issue Six"));
  ASSERT_TRUE(s.wait_for("VGA Artwork"));

  // The first article, paged down and up, then left.
  ASSERT_TRUE(s.press("Enter", "Title:  The Lamps of Issue Six"));
  ASSERT_TRUE(s.wait_for("Read:   0%"));
  const std::string first_page = s.row(5);
  s.key("PageDown");
  ASSERT_TRUE(s.wait_for("Read:   0%", false));
  EXPECT_NE(first_page, s.row(5));
  ASSERT_TRUE(s.press("Home", "Read:   0%"));
  EXPECT_EQ(first_page, s.row(5));
  ASSERT_TRUE(s.press("Escape", "More Stories"));

  // Back in the launcher, then the second section and out of it.
  ASSERT_TRUE(s.press("Escape", kLauncherRow));
  ASSERT_TRUE(s.press("2", "Poems\u00B72"));
  ASSERT_TRUE(s.press("Escape", kLauncherRow));

  // The closing screen waits for a key; then the farewell alone on row 1.
  s.key("Escape");
  ASSERT_TRUE(s.wait_for(kLauncherRow, false));
  ASSERT_TRUE(s.wait_for("press"));
  s.key("x");
  qmtest::expect_farewell_alone(s);
}

}  // namespace
