// QMR0.DAT: the picture viewer. Shows one GIF picture as the named VGA
// mode would, on the terminal or in the web edition on a canvas over the
// page's screen, waits for a key or a click, and hands the screen back in its
// text state.
#include <cstdlib>
#include <string>
#include <vector>

#include "viewer/args.h"
#include "viewer/picture.h"
#include "viewer/screen.h"

namespace {

constexpr int kExitPicture = 1;
constexpr int kExitUsage = 2;

int complain(viewer::Screen& screen, const std::vector<std::string>& lines, int code) {
  screen.say(lines);
  while (screen.wait_for_key() == viewer::Wake::kResize) {
  }
  return screen.finish(code);
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<viewer::Screen> screen = viewer::open_screen();

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  viewer::ParsedArgs parsed = viewer::parse_args(args);
  if (!parsed.options) {
    return complain(*screen, {"QMR0.DAT: " + parsed.error, viewer::kUsage}, kExitUsage);
  }
  const viewer::Options& options = *parsed.options;

  viewer::LoadedPicture loaded = viewer::load_picture(options.file);
  if (!loaded.picture) return complain(*screen, {"QMR0.DAT: " + loaded.error}, kExitPicture);

  do screen->show(*loaded.picture, options.mode);
  while (screen->wait_for_key() == viewer::Wake::kResize);
  return screen->finish(EXIT_SUCCESS);
}
