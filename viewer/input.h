// What the terminal sends while the picture is shown: keys, mouse reports, and replies to the
// viewer's own queries, which must not count as keys.
#pragma once

#include <cstddef>
#include <string_view>

namespace viewer {

enum class InputKind {
  kKey,         // any key, extended keys as one
  kPress,       // a mouse button went down
  kRelease,     // a mouse button came up
  kIgnored,     // wheel, motion, focus, a late reply to a query
  kIncomplete,  // the start of a sequence whose rest has not arrived
};

struct InputEvent {
  InputKind kind;
  size_t length;  // bytes of `bytes` it takes
};

// The first event at the start of `bytes`, which must not be empty. A lone ESC is kIncomplete:
// only the caller knows whether more is coming (and takes it as the Esc key when not).
InputEvent DecodeInput(std::string_view bytes);

}  // namespace viewer
