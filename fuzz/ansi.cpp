// Arbitrary bytes through the ANSI console driver, in both text modes: the
// cursor stays on the screen and nothing is written outside the cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "dos/ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int rows : {25, 50}) {
    std::vector<uint16_t> cells(std::size_t(80) * rows, 0x0720);
    int x = 0, y = 0;
    dos::AnsiTarget t{cells.data(), rows, &x, &y, nullptr};
    dos::AnsiInterpreter ansi(0x07);
    // Fed in two pieces, so sequences cut between writes are exercised.
    const size_t half = size / 2;
    ansi.feed(t, data, half);
    ansi.feed(t, data + half, size - half);
    if (x < 0 || x >= 80 || y < 0 || y >= rows) std::abort();
  }
  return 0;
}
