// QMR0.DAT: the picture viewer. Shows one GIF picture in the terminal as the named VGA
// mode would, waits for a key or a click, and hands the terminal back in its text state.
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "viewer/args.h"
#include "viewer/layout.h"
#include "viewer/picture.h"
#include "viewer/render.h"
#include "viewer/terminal.h"

extern char** environ;

namespace {

constexpr int kExitPicture = 1;
constexpr int kExitUsage = 2;

viewer::Environment ReadEnvironment() {
  viewer::Environment env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

// The block symbols are UTF-8: a terminal in another locale gets ASCII ones,
// judged as the reader judges it.
bool LocaleIsUtf8() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc != static_cast<locale_t>(0)) {
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
    freelocale(loc);
    return utf8;
  }
  // A locale the system does not have: judged by its name.
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return strcasestr(v, "utf-8") || strcasestr(v, "utf8");
  }
  return false;
}

int Complain(viewer::Terminal& term, const std::vector<std::string>& lines, int code) {
  std::string text = "\x1b[0m\x1b[H\x1b[2J";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "press any key to continue\r\n";
  term.Write(text);
  while (term.WaitForKey() == viewer::Wake::kResize) {
  }
  term.Leave();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  viewer::Terminal term(STDIN_FILENO, STDOUT_FILENO);
  term.Enter();

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  viewer::ParsedArgs parsed = viewer::ParseArgs(args);
  if (!parsed.options) {
    return Complain(term, {"QMR0.DAT: " + parsed.error, viewer::kUsage}, kExitUsage);
  }
  const viewer::Options& options = *parsed.options;

  viewer::LoadedPicture loaded = viewer::LoadPicture(options.file);
  if (!loaded.picture) return Complain(term, {"QMR0.DAT: " + loaded.error}, kExitPicture);
  const viewer::Picture& picture = *loaded.picture;

  viewer::Environment env = ReadEnvironment();
  std::string da1;
  if (term.IsTerminal() && viewer::NeedsQuery(env)) da1 = term.QueryAttributes(200);
  viewer::Output output = viewer::ChooseOutput(env, da1);
  viewer::Colours colours = viewer::ChooseColours(env);
  const bool utf8 = LocaleIsUtf8();
  if (output == viewer::Output::kKitty) term.SetExtraCleanup("\x1b_Ga=d,d=A\x1b\\");

  for (;;) {
    viewer::TermGeometry geometry = term.Geometry();
    viewer::Placement where = viewer::FitPicture(picture.width, picture.height, options.mode,
                                                 geometry, viewer::UsableRows(geometry, output));
    term.Write(viewer::RenderPicture(picture, where, geometry, output, colours, utf8));
    if (term.WaitForKey() != viewer::Wake::kResize) break;
  }
  term.Leave();
  return EXIT_SUCCESS;
}
