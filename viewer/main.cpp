// QMR0.DAT: the picture viewer. Shows one GIF picture in the terminal as the named VGA
// mode would, waits for a key or a click, and hands the terminal back in its text state.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/termcaps.h"
#include "viewer/args.h"
#include "viewer/layout.h"
#include "viewer/picture.h"
#include "viewer/render.h"
#include "viewer/terminal.h"

extern char** environ;

namespace {

constexpr int kExitPicture = 1;
constexpr int kExitUsage = 2;

viewer::Environment read_environment() {
  viewer::Environment env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

int complain(viewer::Terminal& term, const std::vector<std::string>& lines, int code) {
  std::string text = "\x1b[0m\x1b[H\x1b[2J";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "press any key to continue\r\n";
  term.write(text);
  while (term.wait_for_key() == viewer::Wake::kResize) {
  }
  term.leave();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  viewer::Terminal term(STDIN_FILENO, STDOUT_FILENO);
  term.enter();

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  viewer::ParsedArgs parsed = viewer::parse_args(args);
  if (!parsed.options) {
    return complain(term, {"QMR0.DAT: " + parsed.error, viewer::kUsage}, kExitUsage);
  }
  const viewer::Options& options = *parsed.options;

  viewer::LoadedPicture loaded = viewer::load_picture(options.file);
  if (!loaded.picture) return complain(term, {"QMR0.DAT: " + loaded.error}, kExitPicture);
  const viewer::Picture& picture = *loaded.picture;

  viewer::Environment env = read_environment();
  std::string da1;
  if (term.is_terminal() && viewer::needs_query(env)) da1 = term.query_attributes(200);
  viewer::Output output = viewer::choose_output(env, da1);
  // The same colours as the reader that started the viewer takes the terminal to have.
  viewer::Colours colours = viewer::choose_colours(dos::term_caps_from_environment().colors);
  if (output == viewer::Output::kKitty) term.set_extra_cleanup("\x1b_Ga=d,d=A\x1b\\");

  for (;;) {
    viewer::TermGeometry geometry = term.geometry();
    viewer::Placement where = viewer::fit_picture(picture.width, picture.height, options.mode,
                                                  geometry, viewer::usable_rows(geometry, output));
    term.write(viewer::render_picture(picture, where, geometry, output, colours, term.utf8()));
    if (term.wait_for_key() != viewer::Wake::kResize) break;
  }
  term.leave();
  return EXIT_SUCCESS;
}
