// Where the viewer shows its picture: the user's terminal, or in the web
// edition a canvas over the page's screen. The program (main.cpp) is the same
// for both; each screen draws, and waits for the key on the DOS machine's
// stream core over its own port.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "viewer/args.h"
#include "viewer/key_wait.h"
#include "viewer/picture.h"

namespace viewer {

class Screen {
 public:
  virtual ~Screen() = default;
  // The picture as the mode shows it, drawn whole (again when the terminal
  // changed).
  virtual void show(const Picture& picture, const VideoMode& mode) = 0;
  // Lines of text on a cleared text screen, then "press any key to continue".
  void say(const std::vector<std::string>& lines);
  // Until a key or a click; kResize when the picture must be drawn again.
  Wake wait_for_key() { return keys().wait(); }
  // Gives the screen back in its text state; returns the program's exit code.
  virtual int finish(int code) = 0;

 protected:
  virtual dos::StreamPort& port() = 0;
  virtual KeyWait& keys() = 0;
};

// The screen this build shows pictures on, taken.
std::unique_ptr<Screen> open_screen();

}  // namespace viewer
