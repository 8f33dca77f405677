// Standard output: every byte goes through the ANSI console driver into the
// same screen and the same cursor the console uses. The window does not
// apply: the driver scrolls the whole screen.
#include "dos/stdout.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dos/machine.h"

namespace {

void ring() {
  if (dos::Backend* b = dos::machine().backend) b->bell();
}

}  // namespace

void stdout_write(const char* bytes, std::size_t n) {
  dos::Machine& m = dos::machine();
  dos::AnsiTarget target{m.video, m.rows, &m.cx, &m.cy, &ring, &m.dirty_rows};
  m.ansi.feed(target, reinterpret_cast<const uint8_t*>(bytes), n);
  m.output_bytes += n;
}

void stdout_reset_parse() { dos::machine().ansi.restart(); }

namespace dos {

void flush_output(Machine& m) {
  // Emptied first: the driver's bell asks for the machine again.
  const uint32_t n = m.out_count;
  m.out_count = 0;
  AnsiTarget target{m.video, m.rows, &m.cx, &m.cy, &ring, &m.dirty_rows};
  m.ansi.feed(target, m.out_bytes, n);
  m.output_bytes += n;
}

}  // namespace dos

// A piece goes out a byte at a time with a key test after each, and most of
// those polls are skipped: its bytes wait, and the driver takes them in
// blocks, as it would take a write of many.
int stdout_putc(int c) {
  dos::Machine& m = dos::the_machine;
  if (m.out_count >= dos::kOutBlock) [[unlikely]]
    dos::flush_output(m);
  m.out_bytes[m.out_count++] = uint8_t(c);
  return uint8_t(c);
}

int stdout_puts(const char* s) {
  stdout_write(s, std::strlen(s));
  return 0;
}

int stdout_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const std::string text = dos::vformat(fmt, ap);
  va_end(ap);
  stdout_write(text.data(), text.size());
  return int(text.size());
}
