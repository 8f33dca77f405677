// modgen: writes a four-channel MOD file from a readable score.
//   modgen <out.mod> <score or instrument file>...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/modgen/mod.h"
#include "tools/modgen/score.h"

// Loads all sources before building, so an unreadable one stops the run before any output. Returns
// 2 for bad usage and 1 for a read, score or write failure.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: modgen <out.mod> <score file>...\n");
    return 2;
  }
  std::vector<modgen::Source> sources;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "modgen: cannot read %s\n", argv[i]);
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({argv[i], text.str()});
  }
  try {
    const auto bytes = modgen::write_mod(modgen::build_module(sources));
    // The target name is touched only by the final rename, so a failed write leaves an earlier
    // file there as it was.
    const std::string tmp = std::string(argv[1]) + ".part";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the test below.
    out.close();
    if (!out || std::rename(tmp.c_str(), argv[1]) != 0) {
      std::fprintf(stderr, "modgen: cannot write %s\n", argv[1]);
      std::remove(tmp.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "modgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
