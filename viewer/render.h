// Turning a picture into the bytes that draw it at its place on the terminal.
#pragma once

#include <string>

#include "viewer/layout.h"
#include "viewer/picture.h"

namespace viewer {

// The whole screen: a black field, as a mode switch leaves it, and the picture at `where`.
// Cell pixel sizes unknown to the terminal are taken as 10x20 for the graphics protocols.
// Without `utf8` the symbols are ASCII ones.
std::string render_picture(const Picture& picture, const Placement& where, const TermGeometry& term,
                           Output output, Colours colours, bool utf8 = true);

// Rows a graphics protocol may use without scrolling the screen: the cursor steps below the
// image after it, so the last row stays free.
int usable_rows(const TermGeometry& term, Output output);

}  // namespace viewer
