// Any data file through the reader's record readers: the article reader
// lays out whatever bytes it meets, the ANSI viewer streams them; neither
// may read or write outside its buffers. The first byte picks the article.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dos/headless.h"
#include "issue/QMR8.h"
#include "reader/reader.h"

namespace {

const uint8_t* g_data;
size_t g_size;

int read_both() {
  reader::ResetState();
  reader::article = int16_t(1 + g_data[0] % (QMR8.MENUS * 8));
  FILE* f = fmemopen(const_cast<uint8_t*>(g_data + 1), g_size > 1 ? g_size - 1 : 1, "rb");
  if (!f) return 0;
  reader::dfp = f;
  if (reader::ReadInArticle() == 1) {
    if (reader::lastline < 1 || reader::lastline > QMR8.MAXLINES) std::abort();
    reader::currentline = reader::lastline < 17 ? reader::lastline : 17;
    reader::DrawText();
  }
  reader::ShowAscii();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_data = data;
  g_size = size;
  reader::volume = &QMR8;
  // A fresh machine each time; the run ends where the viewer would wait.
  dos::Headless machine;
  machine.run(read_both);
  if (reader::dfp) std::fclose(reader::dfp);
  reader::dfp = nullptr;
  return 0;
}
