#include "viewer/screen.h"

namespace viewer {

void Screen::say(const std::vector<std::string>& lines) {
  std::string text = "\x1b[0m\x1b[H\x1b[2J";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "press any key to continue\r\n";
  port().write(text);
}

}  // namespace viewer
