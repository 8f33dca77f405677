#include "dos/web_port.h"

#include <emscripten.h>

#include "dos/web_host.h"

namespace dos {

uint64_t WebPort::now_us() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

void WebPort::write(std::string_view bytes) {
  if (!bytes.empty()) qm_host_write(bytes.data(), static_cast<int>(bytes.size()));
}

long WebPort::read(uint8_t* buf, size_t cap) {
  if (!qm_host_has_input()) return 0;
  return qm_host_read(buf, static_cast<int>(cap));
}

WebPort::Woken WebPort::sleep(int64_t us) {
  if (us != 0) {
    if (!qm_host_has_input()) qm_host_wait(us < 0 ? -1 : static_cast<int>((us + 999) / 1000));
    next_turn_ms_ = now_us() / 1000 + kTurnMs;
  } else if (!turn_ahead(now_us() / 1000)) {
    qm_host_yield();
    next_turn_ms_ = now_us() / 1000 + kTurnMs;
  }
  return qm_host_has_input() ? Woken::kInput : Woken::kTime;
}

void WebPort::size(int& cols, int& rows) {
  cols = VIDEO_COLS;
  rows = rows_;
}

void WebPort::set_rows(int rows) {
  rows_ = rows;
  if (rows > 0) qm_host_rows(rows);
}

void web_exited(int code) { qm_host_exited(code); }

}  // namespace dos
