// The one way the programs open a data file: for reading, and only when it
// is a regular file. The open never blocks, so a FIFO or a device put in a
// data file's place is refused instead of hanging the program at open().
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

// The file's descriptor (blocking again, closed on exec), its status in
// `st`; or -1 with errno set: the open's own error, EISDIR for a directory,
// ENOENT for anything else that is not a regular file (what it is then left
// in `st`, for a message that says so).
inline int open_regular_file(const char* path, struct stat& st) {
  st = {};
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int why = S_ISDIR(st.st_mode) ? EISDIR : ENOENT;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

}  // namespace dos
