// The stream core's port in the web edition: the page's clock, its terminal
// (web_host.h) as the two byte streams, and one sleep that awaits the page's
// input or a timer through Asyncify. For every program of the page:
// the DOS machine's back end and the picture viewer.
#pragma once

#include "dos/stream_core.h"

namespace dos {

class WebPort : public StreamPort {
 public:
  uint64_t now_us() override;
  void write(std::string_view bytes) override;
  long read(uint8_t* buf, size_t cap) override;
  // A look gives the page its turn (to draw, to take input) about twice a
  // frame at 60 Hz: drawing costs the page more than the program's work
  // between turns.
  Woken sleep(int64_t timeout_us) override;
  // The page sizes its terminal to the rows the program shows.
  void size(int& cols, int& rows) override;
  void set_rows(int rows);
  int rows() const { return rows_; }
  // Whether the page's turn is not due yet.
  bool turn_ahead(uint64_t now_ms) const { return now_ms < next_turn_ms_; }

 private:
  static constexpr uint64_t kTurnMs = 30;
  uint64_t next_turn_ms_ = 0;
  int rows_ = 25;
};

// Tells the page the program has ended, with its exit code.
void web_exited(int code);

}  // namespace dos
