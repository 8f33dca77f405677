// The data file's records, read ahead in blocks of the file.
#include "reader/record.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace reader {

RecordReader::RecordReader(FILE* fp) : fp_(fp) {
  const long here = fp ? std::ftell(fp) : -1;
  if (here < 0) return;
  // A stream in memory has no descriptor, and ends where its buffer does.
  const int fd = fileno(fp);
  struct stat st {};
  if (fd < 0)
    left_ = LONG_MAX;
  else if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > here)
    left_ = static_cast<long>(st.st_size) - here;
}

RecordReader::~RecordReader() {
  if (at_ != end_) std::fseek(fp_, -static_cast<long>(end_ - at_), SEEK_CUR);
}

const uint8_t* RecordReader::Find(uint8_t marker) const {
  const void* found = std::memchr(at_, marker, static_cast<std::size_t>(end_ - at_));
  return found ? static_cast<const uint8_t*>(found) : end_;
}

int RecordReader::Stop() {
  if (at_ == end_) {
    if (!Fill()) return -1;
    if (at_ != stop_) return *at_++;
  }
  ++at_;  // the marker ends the field
  if (next_ff_ < at_) next_ff_ = Find(0xFF);
  if (next_fa_ < at_) next_fa_ = Find(0xFA);
  stop_ = std::min(next_ff_, next_fa_);
  return -1;
}

bool RecordReader::Fill() {
  if (left_ <= 0) return false;
  const std::size_t got =
      std::fread(block_, 1, static_cast<std::size_t>(std::min<long>(left_, sizeof block_)), fp_);
  if (got == 0) {
    left_ = 0;
    return false;
  }
  left_ -= static_cast<long>(got);
  at_ = block_;
  end_ = block_ + got;
  // The bytes before the block's first marker need no look.
  next_ff_ = Find(0xFF);
  next_fa_ = Find(0xFA);
  stop_ = std::min(next_ff_, next_fa_);
  return true;
}

}  // namespace reader
