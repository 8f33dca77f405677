// Standard output to the console through the ANSI console driver: escape
// sequences are interpreted into the same screen at the same cursor, a line
// feed goes out as carriage return and line feed, the window is ignored (the
// whole screen scrolls).
#pragma once

#include <cstddef>

int stdout_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int stdout_putc(int c);
int stdout_puts(const char* s);  // no newline added
void stdout_write(const char* bytes, std::size_t n);
// Ends whatever escape sequence or string earlier output left open (the
// colours stay): output that starts afresh, such as the next record, is then
// never swallowed by the end of a damaged one.
void stdout_reset_parse();
