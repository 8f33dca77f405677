#include "tools/packer/pack.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "dos/ansi.h"
#include "dos/utf8.h"
#include "tools/ansi2bin/sauce.h"
#include "tools/packer/cp437.h"

namespace packer {
namespace {

std::string formatted(const char* fmt, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// How a character is named in a message: its code point, and the character
// itself when it is printable.
std::string describe(char32_t c) {
  std::string text = formatted("U+%04X", static_cast<unsigned>(c));
  if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) text += " '" + dos::utf8_of(c) + "'";
  return text;
}

// Decodes one UTF-8 sequence at s[i]; returns nothing for a malformed one.
std::optional<char32_t> decode(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<uint8_t>(s[i]);
  int extra;
  char32_t c;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07;
  } else {
    ++i;
    return std::nullopt;
  }
  std::size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size() || (static_cast<uint8_t>(s[j]) & 0xC0) != 0x80) {
      i = j;
      return std::nullopt;
    }
    c = (c << 6) | (static_cast<uint8_t>(s[j]) & 0x3F);
  }
  i = j;
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

enum class Part { Title, Author, Body };

const char* part_name(Part part) {
  switch (part) {
    case Part::Title:
      return "title";
    case Part::Author:
      return "author line";
    case Part::Body:
      return "body";
  }
  return "";
}

// Turns one source line into code page 437, checking what the reader would
// make of it. Returns the bytes; problems go to errors.
std::vector<uint8_t> encode_line(std::string_view line, Part part, const std::string& name,
                                 int line_no, std::vector<std::string>& errors) {
  std::vector<uint8_t> out;
  int chars = 0;
  int column = 0;  // where the pager puts the next byte
  bool too_wide = false;
  for (std::size_t i = 0; i < line.size();) {
    const int col_no = chars + 1;
    const auto c = decode(line, i);
    ++chars;
    const std::string where = formatted("%s:%d:%d: ", name.c_str(), line_no, col_no);
    if (!c) {
      errors.push_back(where + "malformed UTF-8");
      continue;
    }
    if (*c == U'\t' && part == Part::Body) {
      out.push_back(9);
      column += 5;
      if (column > LINE_WIDTH) too_wide = true;
      continue;
    }
    if (*c < 0x20 || *c == 0x7F) {
      errors.push_back(where + "control character " + describe(*c) +
                       " (the reader would show it as a picture character)");
      continue;
    }
    const auto byte = to_cp437(*c);
    if (!byte) {
      errors.push_back(where + "character " + describe(*c) + " has no code page 437 form");
      continue;
    }
    if (*byte == 9 || *byte == 10 || *byte == 13) {
      errors.push_back(where + "character " + describe(*c) + " is code page 437 byte " +
                       std::to_string(*byte) + ", which the pager takes for a tab or line end");
      continue;
    }
    if (*byte == 250 || *byte == 255) {
      errors.push_back(where + std::string(part_name(part)) + " holds byte " +
                       std::to_string(*byte) + " (" + describe(*c) +
                       "), which the reader takes for the end of the field");
      continue;
    }
    out.push_back(*byte);
    ++column;
  }
  if (part != Part::Body && chars > FIELD_WIDTH) {
    errors.push_back(formatted("%s:%d: %s is %d characters, the field holds %d", name.c_str(),
                               line_no, part_name(part), chars, FIELD_WIDTH));
  }
  if (part == Part::Body && (too_wide || column > LINE_WIDTH)) {
    errors.push_back(formatted("%s:%d: line is %d columns wide, the pager shows %d", name.c_str(),
                               line_no, column, LINE_WIDTH));
  }
  return out;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::optional<Layout> read_layout(const std::filesystem::path& file,
                                  std::vector<std::string>& errors) {
  std::ifstream in(file);
  if (!in) {
    errors.push_back(file.string() + ": cannot read the layout");
    return std::nullopt;
  }
  Layout layout;
  std::string line;
  bool named = false;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const std::string where = file.string() + ":" + std::to_string(n) + ": ";
    if (!named) {
      std::istringstream head(line);
      std::string word;
      if (!(head >> word >> layout.volume >> layout.maxlines) || word != "volume") {
        errors.push_back(where + "expected \"volume NAME MAXLINES\"");
        return std::nullopt;
      }
      named = true;
      continue;
    }
    std::vector<std::string> f;
    for (std::size_t at = 0;;) {
      const auto tab = line.find('\t', at);
      f.push_back(line.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    Slot slot;
    try {
      if (f.size() != 8) throw std::invalid_argument("fields");
      slot.article = std::stoi(f[0]);
      slot.menu = std::stoi(f[1]);
      slot.item = std::stoi(f[2]);
      slot.kind = f[3] == "article" ? ItemKind::Article
                  : f[3] == "ansi"  ? ItemKind::Ansi
                                    : throw std::invalid_argument("kind");
      slot.pinned = f[4] != "-";
      slot.offset = slot.pinned ? std::stol(f[4]) : 0;
      slot.rows = std::stoi(f[5]);
    } catch (const std::exception&) {
      errors.push_back(where + "not a record: " + line);
      return std::nullopt;
    }
    // Named as the build's messages name files: from where it runs, the
    // issue's folder.
    std::error_code ec;
    const auto near = std::filesystem::proximate(f[6], ec);
    slot.source = ec ? f[6] : near.string();
    slot.where = f[7];
    layout.slots.push_back(slot);
  }
  if (!named) {
    errors.push_back(file.string() + ": no volume in the layout");
    return std::nullopt;
  }
  return layout;
}

Record article_record(std::string_view utf8, const std::string& name, int maxlines) {
  Record record;
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!utf8.empty()) {
    const auto end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    utf8.remove_prefix(end + 1);
  }
  if (lines.size() < 4) {
    record.errors.push_back(name +
                            ": an article needs a title, an author line, an empty line and a body");
    return record;
  }
  if (!blank(lines[2])) {
    record.errors.push_back(name +
                            ":3: the line between the author line and the body must be "
                            "empty");
  }
  const auto title = encode_line(lines[0], Part::Title, name, 1, record.errors);
  const auto author = encode_line(lines[1], Part::Author, name, 2, record.errors);
  const int body_lines = static_cast<int>(lines.size()) - 3;
  if (body_lines > maxlines) {
    record.errors.push_back(
        formatted("%s: body has %d lines, the pager keeps %d", name.c_str(), body_lines, maxlines));
  }
  auto& out = record.bytes;
  out.insert(out.end(), title.begin(), title.end());
  out.push_back(MARKER);
  out.insert(out.end(), author.begin(), author.end());
  out.push_back(MARKER);
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const auto bytes =
        encode_line(lines[i], Part::Body, name, static_cast<int>(i) + 1, record.errors);
    out.insert(out.end(), bytes.begin(), bytes.end());
    record.line_bytes.push_back(bytes.size() + 2);
    // Every line ends with a line feed, the last one too: the pager does
    // not show a line that no line feed ends.
    out.push_back('\r');
    out.push_back('\n');
  }
  out.push_back(MARKER);
  return record;
}

Record ansi_record(const std::vector<uint8_t>& file, const std::string& name, int rows) {
  Record record;
  const std::size_t length = tools::art_length(file);
  for (std::size_t i = 0; i < length; ++i) {
    if (file[i] == 250 || file[i] == 255) {
      record.errors.push_back(formatted("%s: byte %d at offset %zu would end the piece there",
                                        name.c_str(), file[i], i));
    }
  }
  record.bytes.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
  record.bytes.push_back(MARKER);

  // Drawn a source line at a time on a screen taller than any mode, so the
  // first line that reaches below the piece's rows can be named.
  constexpr int kRows = 64;
  constexpr uint16_t kBlank = 0x0720;
  std::vector<uint16_t> cells(std::size_t(80) * kRows, kBlank);
  int x = 0, y = 0;
  dos::AnsiTarget target{cells.data(), kRows, &x, &y, nullptr};
  dos::AnsiInterpreter ansi;
  std::size_t from = 0;
  for (int line_no = 1; from < length; ++line_no) {
    std::size_t to = from;
    while (to < length && file[to] != '\n') ++to;
    if (to < length) ++to;
    record.line_bytes.push_back(to - from);
    ansi.feed(target, file.data() + from, to - from);
    from = to;
    int lowest = -1;
    for (int r = kRows - 1; r >= rows && lowest < 0; --r)
      for (int c = 0; c < 80; ++c)
        if (cells[std::size_t(r) * 80 + c] != kBlank) lowest = r;
    if (lowest >= 0 || y > rows) {
      record.errors.push_back(
          formatted("%s:%d: the piece reaches row %d; it keeps to rows 1 to %d, above the prompt",
                    name.c_str(), line_no, (lowest >= 0 ? lowest : y) + 1, rows));
      break;
    }
  }
  return record;
}

Result pack(const Layout& layout, const std::filesystem::path& root, bool strict) {
  Result result;
  struct Placed {
    const Slot* slot;
    std::vector<uint8_t> bytes;
    bool missing;
    std::vector<std::size_t> line_bytes;
  };
  std::vector<Placed> placed;
  for (const Slot& slot : layout.slots) {
    const std::string& name = slot.source;
    std::ifstream in(root / slot.source, std::ios::binary);
    if (!in) {
      if (strict) {
        result.errors.push_back(name + ": missing");
      } else {
        result.missing.push_back(name);
      }
      std::vector<uint8_t> empty(slot.kind == ItemKind::Article ? 3 : 1, MARKER);
      placed.push_back({&slot, empty, true});
      continue;
    }
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    Record record =
        slot.kind == ItemKind::Article
            ? article_record(
                  std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), name,
                  layout.maxlines)
            : ansi_record(file, name, slot.rows);
    result.errors.insert(result.errors.end(), record.errors.begin(), record.errors.end());
    placed.push_back({&slot, std::move(record.bytes), false, std::move(record.line_bytes)});
  }

  // Unpinned records follow one another in article order, the first at the
  // file's second byte: each starts right after the previous one's marker.
  std::vector<Slot> laid;
  long next_free = 0;
  for (Placed& p : placed) {
    laid.push_back(*p.slot);
    if (!p.slot->pinned) {
      laid.back().offset = next_free;
      next_free += static_cast<long>(p.bytes.size());
    }
  }
  for (std::size_t i = 0; i < placed.size(); ++i) placed[i].slot = &laid[i];

  // A slot runs to the start of the record that follows it in the file; the
  // last record of the file has no bound.
  std::map<long, const Slot*> starts;
  for (const Slot& slot : laid) {
    const auto [it, fresh] = starts.emplace(slot.offset, &slot);
    if (!fresh) {
      result.errors.push_back(formatted("%s: shares offset %ld with %s", slot.source.c_str(),
                                        slot.offset, it->second->source.c_str()));
    }
  }

  std::size_t size = 0;
  for (const Placed& p : placed) {
    const long start = p.slot->offset + 1;
    size = std::max(size, static_cast<std::size_t>(start) + p.bytes.size());
    const auto next = starts.upper_bound(p.slot->offset);
    std::string fill = formatted("%s m%di%d %-34s %6zu", layout.volume.c_str(), p.slot->menu,
                                 p.slot->item, p.slot->source.c_str(), p.bytes.size());
    if (next == starts.end()) {
      fill += " bytes, last record (open)";
    } else {
      const long holds = next->first - p.slot->offset;
      fill += formatted(" of %6ld bytes %3ld%%", holds,
                        static_cast<long>(p.bytes.size()) * 100 / holds);
      const long over = static_cast<long>(p.bytes.size()) - holds;
      if (over > 0) {
        // How many of the source's last lines would have to go.
        long saved = 0;
        std::size_t lines = 0;
        for (auto it = p.line_bytes.rbegin(); it != p.line_bytes.rend() && saved < over; ++it) {
          saved += static_cast<long>(*it);
          ++lines;
        }
        std::string message =
            formatted("%s: record is %zu bytes, slot holds %ld (ends at %ld): over by %ld bytes",
                      p.slot->source.c_str(), p.bytes.size(), holds, next->first, over);
        if (saved >= over)
          message += formatted(", the last %zu line%s", lines, lines == 1 ? "" : "s");
        if (!p.slot->where.empty()) message += " (slot pinned at " + p.slot->where + ")";
        result.errors.push_back(message);
      }
    }
    if (p.missing) fill += " (missing)";
    result.fill.push_back(fill);
  }

  // Filling the gaps with markers means a read from a wrong offset meets
  // the end of a field at once.
  result.data.assign(size, MARKER);
  for (const Placed& p : placed) {
    std::copy(p.bytes.begin(), p.bytes.end(), result.data.begin() + p.slot->offset + 1);
    const auto index = static_cast<std::size_t>(p.slot->article - 1);
    if (result.offsets.size() <= index) result.offsets.resize(index + 1, 0);
    result.offsets[index] = p.slot->offset;
  }
  return result;
}

std::string offsets_initializer(const Result& result) {
  std::string out;
  for (std::size_t i = 0; i < result.offsets.size(); ++i) {
    out += std::to_string(result.offsets[i]);
    out += (i % 8 == 7 || i + 1 == result.offsets.size()) ? ",\n" : ", ";
  }
  return out;
}

}  // namespace packer
