/*
 * Turns a module in memory into the bytes of a MOD file, and note names into numbers and periods.
 * The writer appends strictly in file order to one growing buffer: title, sample headers, order
 * list, tag, pattern cells, then sample data. Nothing is patched afterwards, so a new field has to
 * be appended at its exact place.
 */
#include "tools/modgen/mod.h"

#include <cctype>
#include <stdexcept>

namespace modgen {
namespace {

constexpr int kPeriods[kNotes] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// Headers store lengths as 16-bit counts of words, so the largest sample is 65535 * 2 = 131070
// bytes.
constexpr std::size_t kMaxSampleBytes = 65535u * 2;

void put16(std::vector<uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v & 0xFF));
}

// Cuts a longer string at width and pads a shorter one with zeros, so the field size is fixed; a
// string that fills it gets no terminator.
void put_text(std::vector<uint8_t>& out, const std::string& s, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < s.size() ? s[i] : 0);
}

}  // namespace

int period_of(int note) { return note >= 0 && note < kNotes ? kPeriods[note] : 0; }

// The letter may be in either case. "c#2" gives 1 * 12 + 0 + 1 = 13.
int parse_note(const std::string& name) {
  if (name.size() != 3) return -1;
  static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  if (letter < 'a' || letter > 'g') return -1;
  int semi = kSemis[letter - 'a'];
  if (name[1] == '#') {
    // E and B take no sharp; refusing b# also keeps B-3, number 35, the highest result.
    if (letter == 'e' || letter == 'b') return -1;
    ++semi;
  } else if (name[1] != '-') {
    return -1;
  }
  if (name[2] < '1' || name[2] > '3') return -1;
  return (name[2] - '1') * 12 + semi;
}

std::vector<uint8_t> write_mod(const Module& m) {
  if (m.orders.empty() || m.orders.size() > 128)
    throw std::invalid_argument("the order list needs 1 to 128 entries");
  if (m.patterns.empty() || m.patterns.size() > 64)
    throw std::invalid_argument("a module holds 1 to 64 patterns");
  for (int p : m.orders)
    if (p < 0 || p >= static_cast<int>(m.patterns.size()))
      throw std::invalid_argument("the order list names a pattern that does not exist");

  std::vector<uint8_t> out;
  put_text(out, m.title, 20);
  for (const Sample& s : m.samples) {
    if (s.data.size() % 2 || s.data.size() > kMaxSampleBytes)
      throw std::invalid_argument("sample '" + s.name + "': length must be even and fit 128 KiB");
    if (s.loop_start % 2 || s.loop_length % 2 || s.loop_start + s.loop_length > s.data.size())
      throw std::invalid_argument("sample '" + s.name + "': loop must be even and inside it");
    if (s.finetune < -8 || s.finetune > 7 || s.volume < 0 || s.volume > 64)
      throw std::invalid_argument("sample '" + s.name + "': finetune or volume out of range");
    put_text(out, s.name, 22);
    put16(out, s.data.size() / 2);
    // Two's complement in the low nibble: -3 becomes 13.
    out.push_back(static_cast<uint8_t>(s.finetune & 0x0F));
    out.push_back(static_cast<uint8_t>(s.volume));
    // A one-shot sample repeats its first word, which holds silence.
    put16(out, s.loop_length ? s.loop_start / 2 : 0);
    put16(out, s.loop_length ? s.loop_length / 2 : 1);
  }
  out.push_back(static_cast<uint8_t>(m.orders.size()));
  out.push_back(127);  // no restart position: trackers ignore it
  for (std::size_t i = 0; i < 128; ++i)
    out.push_back(static_cast<uint8_t>(i < m.orders.size() ? m.orders[i] : 0));
  for (char c : std::string("M.K.")) out.push_back(static_cast<uint8_t>(c));

  for (const Pattern& p : m.patterns)
    for (const auto& row : p)
      for (const Cell& c : row) {
        if (c.sample < 0 || c.sample > kSamples || c.effect < 0 || c.effect > 15 || c.param < 0 ||
            c.param > 255 || c.note >= kNotes)
          throw std::invalid_argument("a pattern cell is out of range");
        const int period = c.note >= 0 ? kPeriods[c.note] : 0;
        // Sample 18 (0x12) with period 428 (0x1AC) and effect 0xC gives 0x11, 0xAC, 0x2C: the
        // sample number is split around the period.
        out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | (period >> 8)));
        out.push_back(static_cast<uint8_t>(period & 0xFF));
        out.push_back(static_cast<uint8_t>(((c.sample & 0x0F) << 4) | c.effect));
        out.push_back(static_cast<uint8_t>(c.param));
      }
  // The headers hold lengths but no offsets, so the data must follow in header order for a reader
  // to find each sample.
  for (const Sample& s : m.samples)
    for (int8_t b : s.data) out.push_back(static_cast<uint8_t>(b));
  return out;
}

}  // namespace modgen
