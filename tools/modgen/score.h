// The readable score: instruments as recipes, patterns as four lanes of
// tokens, the order list and the loop.
//
//   title <text>                 speed <ticks a row>      tempo <beats a minute>
//   instrument <name>            then lines of recipe settings, and
//     <setting> <value>...         layer <wave> [<setting> <value>]...
//   kit <name> <instrument> <note>   a token for that instrument at that note
//                                (a drum, or a chord sample)
//   define <name> <token>...     a phrase, used as $name or $name*<times>
//   pattern <name>               then lane lines "1: <token>..." to "4: ..."
//   order <pattern>...           appended to the order list
//   loop <pattern>               the last row jumps back to that pattern's
//                                first place in the order list
//
// A lane holds exactly 64 rows. Tokens: a note (C-2, f#1), a kit name, "."
// (nothing), "=" (silence the channel), "[name]" (later notes play that
// instrument), "|" (a bar line, for the eye). Each may carry "/rows" (how
// many rows it lasts), ":xyz" (effect on its first row), "~xyz" (effect on
// every row) and "!volume" (0 to 64, on its first row). A word that begins with "#" starts a
// comment.
#pragma once

#include <string>
#include <vector>

#include "tools/modgen/mod.h"

namespace modgen {

struct Source {
  std::string name;  // for messages
  std::string text;
};

// Builds the module the sources describe; throws std::runtime_error with
// "<source>:<line>: <what>" for a fault.
Module build_module(const std::vector<Source>& sources);

}  // namespace modgen
