// The packer: builds a volume data file from the volume's sources, placing
// every record at the offset the manifest pins it to, or laying the records
// out one after the other where it pins none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/volumes/table.h"

namespace packer {

// Ends every field. The reader takes 250 for a field's end as well, so
// neither byte may appear inside one.
inline constexpr uint8_t MARKER = 0xFF;
inline constexpr int FIELD_WIDTH = 31;  // the title and author fields
inline constexpr int LINE_WIDTH = 80;   // what the pager shows of a line

// One record of a volume: an article or an ANSI piece.
struct Slot {
  int article = 0;  // 1-based, across all menus
  int menu = 0;
  int item = 0;
  ItemKind kind = ItemKind::None;
  long offset = 0;     // the record starts at byte offset + 1
  std::string source;  // relative to the source root
  bool pinned = true;  // false: the packer chooses the offset
  int rows = 24;       // the rows a piece may draw on, above the prompt's
  std::string where;   // "issue.toml:12", the manifest's line for the record
};

struct Layout {
  std::string volume;  // "QMR7"
  int maxlines = 0;
  std::vector<Slot> slots;
};

// A layout as the build writes it from the manifest (tools/kit/generate.py):
// "volume NAME MAXLINES", then a record a line of tab-separated article,
// menu, item, kind, offset or "-", rows, source and manifest line. Problems
// go to errors, each with the layout's line.
std::optional<Layout> read_layout(const std::filesystem::path& file,
                                  std::vector<std::string>& errors);

struct Record {
  std::vector<uint8_t> bytes;  // the fields with their markers
  std::vector<std::string> errors;
  // The bytes each line of the source takes in the record, in order: what
  // dropping lines from the end would save when the record is too long.
  std::vector<std::size_t> line_bytes;
};

// An article source is UTF-8: the title, the author line, an empty line and
// the body. Every line of the body ends with CR LF in the record.
Record article_record(std::string_view utf8, const std::string& name, int maxlines);

// An ANSI piece is copied as it is, without its SAUCE record. Drawn from
// the top-left corner it must keep to the first `rows` rows and leave the
// cursor no lower than the row after them, where the prompt goes.
Record ansi_record(const std::vector<uint8_t>& file, const std::string& name, int rows = 24);

struct Result {
  std::vector<uint8_t> data;  // the data file
  std::vector<long> offsets;  // TextOff by article number - 1, up to the last record
  std::vector<std::string> errors;
  std::vector<std::string> missing;  // sources not there, packed as empty records
  std::vector<std::string> fill;     // one line per record, in article order
};

// With strict, a missing source is an error; otherwise it is a warning and
// the record is left empty, so the issue can be built while it is written.
// A record that outgrows its pinned slot is named with the bytes and the
// lines it is over by.
Result pack(const Layout& layout, const std::filesystem::path& root, bool strict);

// The offsets as the initializer of the volume table's TextOff.
std::string offsets_initializer(const Result& result);

}  // namespace packer
