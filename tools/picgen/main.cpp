// picgen OUTDIR ARTISTS: draws the eight VGA pictures and writes them as 256-colour
// GIFs, each signed with its artist's credit from the table of artists.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/picgen/pictures.h"
#include "tools/picgen/vga.h"

namespace {

// Each person's credit by name: a table line is "Name" or "Name [Group/Group]"; group lines
// and comments are not credits.
std::map<std::string, std::string> load_credits(const std::string& path, bool& ok) {
  std::map<std::string, std::string> credits;
  std::ifstream in(path);
  ok = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty() || line[0] == '#' || line.rfind("group ", 0) == 0) continue;
    credits[line.substr(0, line.find(" ["))] = line;
  }
  return credits;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picgen OUTDIR ARTISTS\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool read = false;
  const auto credits = load_credits(argv[2], read);
  if (!read) {
    std::fprintf(stderr, "picgen: cannot read %s\n", argv[2]);
    return 1;
  }
  const auto& pictures = picgen::pictures();
  for (const picgen::PictureSpec& spec : pictures) {
    if (!credits.count(spec.artist)) {
      std::fprintf(stderr, "picgen: %s's artist %s is not in %s\n", spec.file.c_str(),
                   spec.artist.c_str(), argv[2]);
      return 1;
    }
  }
  std::vector<std::string> errors(pictures.size());
  std::vector<std::thread> workers;
  for (size_t i = 0; i < pictures.size(); ++i) {
    workers.emplace_back([&, i] {
      const picgen::PictureSpec& spec = pictures[i];
      picgen::Canvas canvas = spec.draw(spec.width, spec.height);
      picgen::IndexedPicture picture = picgen::quantize(canvas, spec.dither, spec.ink, spec.shadow);
      // The credit sits in the lower right corner, at the same size on the monitor in every
      // mode; sign() writes it in the capitals its font has.
      int scale = spec.width >= 640 ? 2 : 1;
      picgen::sign(picture, credits.at(spec.artist), spec.width - 3 * scale,
                   spec.height - 3 * scale, scale);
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
