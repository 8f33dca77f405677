// packer [--strict] [--root DIR] --volume QMR7 --out QMR7.DAT
//
// Builds one volume data file from content/volumes/<volume>/ under DIR (the
// current directory by default) and prints how full each record's slot is.
// Nothing is written when the build fails, so a later build tries again.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/packer/pack.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: packer [--strict] [--root DIR] --volume NAME --out FILE\n");
  std::fprintf(stderr, "volumes:");
  for (const auto& name : packer::volume_names()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool strict = false;
  std::filesystem::path root = ".";
  std::string volume;
  std::filesystem::path out;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--strict")) {
      strict = true;
    } else if (!std::strcmp(argv[i], "--root") && has_value) {
      root = argv[++i];
    } else if (!std::strcmp(argv[i], "--volume") && has_value) {
      volume = argv[++i];
    } else if (!std::strcmp(argv[i], "--out") && has_value) {
      out = argv[++i];
    } else {
      return usage();
    }
  }
  if (volume.empty() || out.empty()) return usage();
  const auto layout = packer::volume_layout(volume);
  if (!layout) {
    std::fprintf(stderr, "packer: no volume named %s\n", volume.c_str());
    return usage();
  }

  const packer::Result result = packer::pack(*layout, root, strict);
  for (const auto& line : result.fill) std::printf("%s\n", line.c_str());
  if (!result.missing.empty()) {
    // One write, so parallel packers do not interleave their lines.
    std::string line = "warning: " + volume + ": " + std::to_string(result.missing.size()) +
                       " of " + std::to_string(layout->slots.size()) +
                       " sources missing, packed as empty records:";
    for (const auto& name : result.missing)
      line += " " + std::filesystem::path(name).filename().string();
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  for (const auto& line : result.errors) std::fprintf(stderr, "error: %s\n", line.c_str());
  std::error_code ignored;
  if (!result.errors.empty()) {
    std::filesystem::remove(out, ignored);
    std::fprintf(stderr, "packer: %s not built\n", out.string().c_str());
    return 1;
  }

  // Written beside the target and renamed, so a failed write never leaves a
  // half file that looks built.
  std::filesystem::path temp = out;
  temp += ".part";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(result.data.data()),
               static_cast<std::streamsize>(result.data.size()));
    if (!file.flush()) {
      std::fprintf(stderr, "packer: cannot write %s\n", temp.string().c_str());
      std::filesystem::remove(temp, ignored);
      return 1;
    }
  }
  std::filesystem::rename(temp, out, ignored);
  if (ignored) {
    std::fprintf(stderr, "packer: cannot write %s: %s\n", out.string().c_str(),
                 ignored.message().c_str());
    std::filesystem::remove(temp, ignored);
    return 1;
  }
  std::printf("%s: %zu bytes\n", out.string().c_str(), result.data.size());
  return 0;
}
