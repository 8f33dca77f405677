// The command line the reader hands the viewer, and the ones it must refuse.
#include "viewer/args.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

struct Good {
  std::vector<std::string> args;
  int width, height;
  std::string file;
};

TEST(ViewerArgs, AcceptsTheLinesItIsStartedWith) {
  const Good cases[] = {
      {{"-SUPPRESS", "-Q", "-M", "640x480x256", "QMR13.DAT"}, 640, 480, "QMR13.DAT"},
      {{"-SUPPRESS", "-Q", "-M", "320x200x256", "QMR16.DAT"}, 320, 200, "QMR16.DAT"},
      // DOS switches are matched without regard to case, in any order.
      {{"-suppress", "-q", "-m", "320X200X256", "pic.gif"}, 320, 200, "pic.gif"},
      {{"QMR20.DAT", "-M", "640x480x256", "-Q"}, 640, 480, "QMR20.DAT"},
      // The picture's name is taken as written, paths included.
      {{"-M", "640x480x256", "/tmp/a b/QMR14.DAT"}, 640, 480, "/tmp/a b/QMR14.DAT"},
  };
  for (const Good& c : cases) {
    ParsedArgs parsed = parse_args(c.args);
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    EXPECT_EQ(parsed.options->mode.width, c.width);
    EXPECT_EQ(parsed.options->mode.height, c.height);
    EXPECT_EQ(parsed.options->mode.colours, 256);
    EXPECT_EQ(parsed.options->file, c.file);
  }
}

struct Bad {
  std::vector<std::string> args;
  std::string error;
};

TEST(ViewerArgs, RefusesWrongLinesSayingWhy) {
  const Bad cases[] = {
      {{}, "no mode given (-M WxHx256)"},
      {{"-SUPPRESS", "-Q", "-M", "640x480x256"}, "no picture named"},
      {{"-SUPPRESS", "-Q", "QMR13.DAT"}, "no mode given (-M WxHx256)"},
      {{"-SUPPRESS", "-Q", "-M"}, "-M needs a mode such as 640x480x256"},
      {{"-X", "-M", "640x480x256", "QMR13.DAT"}, "unknown option -X"},
      {{"--SUPPRESS", "-M", "640x480x256", "QMR13.DAT"}, "unknown option --SUPPRESS"},
      {{"-M", "640x480x256", "A.DAT", "B.DAT"}, "more than one picture named: A.DAT and B.DAT"},
      {{"-M", "640x480x256", "-M", "320x200x256", "A.DAT"}, "the mode is given twice"},
      {{"-M", "640x480x256", ""}, "the picture's name is empty"},
  };
  for (const Bad& c : cases) {
    ParsedArgs parsed = parse_args(c.args);
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(ViewerArgs, ModesAreTheVgaOnesWrittenExactly) {
  const std::pair<std::string, bool> cases[] = {
      {"640x480x256", true},
      {"320x200x256", true},
      {"320x240x256", true},
      {"640x480x16", false},
      {"640x480", false},
      {"640x480x256x1", false},
      {"x480x256", false},
      {"640xx256", false},
      {"640x480x256 ", false},
      {" 640x480x256", false},
      {"+640x480x256", false},
      {"641x480x256", false},
      {"99999999999999999999x1x256", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases) {
    EXPECT_EQ(parse_mode(text).has_value(), ok) << text;
  }
  ParsedArgs parsed = parse_args({"-M", "640x480x16", "QMR13.DAT"});
  EXPECT_EQ(parsed.error, "cannot show mode 640x480x16 (try 640x480x256 or 320x200x256)");
}

}  // namespace
}  // namespace viewer
