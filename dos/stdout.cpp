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

namespace {

// Out of the way of the plain byte's few instructions.
[[gnu::noinline]] int write_byte(uint8_t b) {
  stdout_write(reinterpret_cast<const char*>(&b), 1);
  return b;
}

}  // namespace

// A piece goes out a byte at a time: most of its bytes need no more than
// their cell or their digit.
int stdout_putc(int c) {
  dos::Machine& m = dos::machine();
  const uint8_t b = uint8_t(c);
  if (!m.ansi.feed_plain(m.video, m.rows, m.cx, m.cy, m.dirty_rows, b)) return write_byte(b);
  ++m.output_bytes;
  return b;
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
