// Any bytes a terminal could send through the input decoder, in both its
// modes: keys stay bytes, mouse cells stay on a sane screen, and a pending
// sequence always ends when it expires.
#include "dos/input_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {

struct Sink : dos::InputSink {
  void key(uint8_t) override {}
  void extended(uint8_t) override {}
  void mouse(int col, int row, int buttons) override {
    if (col < 1 || row < 1 || col > 100000 || row > 100000 || buttons < 0 || buttons > 7)
      std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool utf8 : {true, false}) {
    dos::InputDecoder decoder(dos::InputDecoder::Options{utf8, !utf8});
    Sink sink;
    // Split where the data says, as reads from a terminal split.
    const size_t cut = size ? data[0] % (size + 1) : 0;
    decoder.feed(data, cut, sink);
    decoder.feed(data + cut, size - cut, sink);
    decoder.expire(sink);
    if (decoder.pending()) std::abort();
  }
  return 0;
}
