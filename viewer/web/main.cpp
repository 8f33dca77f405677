// QMR0.DAT in the web edition: the same command line and picture reading as
// the terminal viewer, the picture shown by the page in a canvas over the
// screen, 4:3 as the named VGA mode, until a key or a click.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "viewer/args.h"
#include "viewer/picture.h"

// clang-format off
EM_JS(void, qm_view_write, (const char* data, int n), {
  Module.qmHost.write(HEAPU8.slice(data, data + n));
});
EM_ASYNC_JS(void, qm_view_key, (), {
  const host = Module.qmHost;
  while (!host.hasInput()) await host.wait(1000);
  // A click comes as a press and a release: both are the one answer.
  await new Promise(r => setTimeout(r, 50));
  host.take(1 << 16);
});
EM_ASYNC_JS(void, qm_view_show, (const uint8_t* rgba, int w, int h, int mode_w, int mode_h), {
  await Module.qmHost.picture.show(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4).buffer),
                                   w, h, mode_w, mode_h);
});
EM_JS(void, qm_view_exited, (int code), { Module.qmHost.exited(code); });
// clang-format on

namespace {

constexpr int kExitPicture = 1;
constexpr int kExitUsage = 2;
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kRestore[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[H\x1b[2J\x1b[?25h";

void write_out(const std::string& s) { qm_view_write(s.data(), static_cast<int>(s.size())); }

int finish(int code) {
  write_out(kRestore);
  qm_view_exited(code);
  return code;
}

int complain(const std::vector<std::string>& lines, int code) {
  std::string text = "\x1b[0m\x1b[H\x1b[2J";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "press any key to continue\r\n";
  write_out(text);
  qm_view_key();
  return finish(code);
}

}  // namespace

int main(int argc, char** argv) {
  write_out(kMouseOn);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  viewer::ParsedArgs parsed = viewer::parse_args(args);
  if (!parsed.options) return complain({"QMR0.DAT: " + parsed.error, viewer::kUsage}, kExitUsage);
  const viewer::Options& options = *parsed.options;

  viewer::LoadedPicture loaded = viewer::load_picture(options.file);
  if (!loaded.picture) return complain({"QMR0.DAT: " + loaded.error}, kExitPicture);
  const viewer::Picture& picture = *loaded.picture;

  std::vector<uint8_t> rgba(static_cast<size_t>(picture.width) * picture.height * 4);
  for (size_t i = 0, n = rgba.size() / 4; i < n; ++i) {
    rgba[i * 4 + 0] = picture.rgb[i * 3 + 0];
    rgba[i * 4 + 1] = picture.rgb[i * 3 + 1];
    rgba[i * 4 + 2] = picture.rgb[i * 3 + 2];
    rgba[i * 4 + 3] = 255;
  }
  qm_view_show(rgba.data(), picture.width, picture.height, options.mode.width, options.mode.height);
  return finish(EXIT_SUCCESS);
}
