// What the programs take the user's terminal to be able to do: the same
// answer for the renderer and the picture viewer, from terminfo or the
// built-in table.
#include "dos/termcaps.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

constexpr auto kTrue = ColorDepth::kTrueColor;
constexpr auto k256 = ColorDepth::kXterm256;
constexpr auto k16 = ColorDepth::kAnsi16;
constexpr auto k8Bold = ColorDepth::kAnsi8Bold;

TEST(TermCaps, FromTheTerminalsEntry) {
  struct Case {
    const char* term;
    const char* colorterm;
    bool tmux;
    TermCaps want;  // colours, bce, cursor shapes, mouse, cursor addressing
  } cases[] = {
      {"xterm", nullptr, false, {k16, true, true, true}},
      {"xterm-256color", nullptr, false, {k256, true, true, true}},
      {"xterm-direct", nullptr, false, {kTrue, true, true, true}},
      {"screen", nullptr, false, {k16, false, false, true}},
      {"screen", nullptr, true, {k16, true, true, true}},  // tmux by its default name
      {"tmux-256color", nullptr, false, {k256, true, true, true}},
      {"linux", nullptr, false, {k8Bold, true, false, true}},
      {"vt100", nullptr, false, {k16, false, false, false}},
      {"dumb", nullptr, false, {k16, false, false, false, false}},
      {"xterm", "truecolor", false, {kTrue, true, true, true}},
      {"screen", "24bit", false, {kTrue, false, false, true}},
      {"tmux-256color", "", true, {k256, true, true, true}},
      {nullptr, nullptr, false, {k16, true, true, false}},  // no TERM: an xterm without a mouse
      {"no-such-terminal", nullptr, false, {k16, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(none)") + " COLORTERM=" +
                 (c.colorterm ? c.colorterm : "(none)") + (c.tmux ? " in tmux" : ""));
    const TermCaps got = term_caps(c.term, c.colorterm, c.tmux);
    EXPECT_EQ(int(got.colors), int(c.want.colors));
    EXPECT_EQ(got.bce, c.want.bce);
    EXPECT_EQ(got.cursor_shapes, c.want.cursor_shapes);
    EXPECT_EQ(got.mouse, c.want.mouse);
    EXPECT_EQ(got.cursor_addressing, c.want.cursor_addressing);
  }
}

// A system without an entry gets from the built-in table what the entry
// would have said.
TEST(TermCaps, TheBuiltInTableAgreesWithTerminfo) {
  for (const char* term : {"xterm", "xterm-256color", "screen", "screen-256color", "tmux-256color",
                           "linux", "dumb", "vt100", "rxvt-unicode-256color"}) {
    SCOPED_TRACE(term);
    const TermEntry builtin = builtin_term_entry(term);
    ASSERT_TRUE(builtin.found);
    EXPECT_EQ(term_caps(builtin, term, nullptr, false),
              term_caps(term_entry(term), term, nullptr, false));
  }
  EXPECT_FALSE(builtin_term_entry("no-such-terminal").found);
}

}  // namespace
}  // namespace dos
