// What the opener's tests look for on its screens: the launcher's first row,
// and the farewell it leaves alone on a clean screen.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/tmux_session.h"

namespace qmtest {

inline const std::string kLauncherRow = "Art & Stories \u25A0 by Ordinal [QM]";
inline const std::string kFarewell =
    "Thanks for checking out QMR#6 \u25A0 Peace out mutha'fuckers!";

// After the key on the closing screen: exit code 0, and the farewell alone on
// row 1 of a clean screen.
inline void expect_farewell_alone(TmuxSession& s) {
  EXPECT_EQ(0, s.exit_code());
  // The shell notes the exit at once; the pane may take a moment more to
  // show the last bytes the opener wrote.
  ASSERT_TRUE(s.wait_for(kFarewell));
  EXPECT_EQ(kFarewell, s.row(1));
  std::istringstream in(s.screen());
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) EXPECT_EQ(std::string::npos, line.find_first_not_of(' ')) << line;
}

}  // namespace qmtest
