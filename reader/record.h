// A record of the volume data file, read a byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace reader {

// Reads a record of the data file from where the file stands, a byte at a
// time, each field up to its end marker (0xFF or 0xFA), from blocks read
// ahead; when done, the file stands after the last byte taken, as if read a
// byte at a time. The file ends at the size it had when the reading began:
// beyond it, and on any other file that is not a regular one, every field
// reads as empty, so an endless stream can never keep a field going. A
// stream in memory (no descriptor) reads to its end.
class RecordReader {
 public:
  static constexpr std::size_t kBlock = 32768;  // bytes read ahead at a time
  explicit RecordReader(FILE* fp);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  // The next byte of the current field, or -1 at its end.
  int Next() {
    if (at_ == stop_) return Stop();
    return *at_++;
  }

 private:
  // At the end of the block (the next is read) or at a marker (taken).
  int Stop();
  bool Fill();
  // The next of a marker at or after at_ in the block, or end_.
  const uint8_t* Find(uint8_t marker) const;
  FILE* fp_;
  long left_ = 0;  // bytes of the file still to come
  // The block's bytes not yet taken are at_ to end_; stop_ is the first
  // marker among them, or end_: the bytes before it need no look.
  const uint8_t* at_ = block_;
  const uint8_t* stop_ = block_;
  const uint8_t* end_ = block_;
  // The next of each marker, or end_: each is looked for once.
  const uint8_t* next_ff_ = block_;
  const uint8_t* next_fa_ = block_;
  uint8_t block_[kBlock];
};

}  // namespace reader
