// picgen OUTDIR: draws the eight VGA pictures and writes them as 256-colour GIFs.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/picgen/pictures.h"
#include "tools/picgen/vga.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picgen OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const auto& pictures = picgen::pictures();
  std::vector<std::string> errors(pictures.size());
  std::vector<std::thread> workers;
  for (size_t i = 0; i < pictures.size(); ++i) {
    workers.emplace_back([&, i] {
      const picgen::PictureSpec& spec = pictures[i];
      picgen::Canvas canvas = spec.draw(spec.width, spec.height);
      picgen::IndexedPicture picture = picgen::quantize(canvas, spec.dither, spec.ink, spec.shadow);
      // The credit sits in the lower right corner, at the same size on the monitor in every mode.
      int scale = spec.width >= 640 ? 2 : 1;
      picgen::sign(picture, spec.signature, spec.width - 3 * scale, spec.height - 3 * scale, scale);
      picgen::write_gif(picture, dir + "/" + spec.file, errors[i]);
    });
  }
  for (std::thread& t : workers) t.join();
  int status = 0;
  for (const std::string& e : errors) {
    if (!e.empty()) {
      std::fprintf(stderr, "picgen: %s\n", e.c_str());
      status = 1;
    }
  }
  return status;
}
