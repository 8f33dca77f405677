// The packer: builds a volume data file from the volume's sources, placing
// every record at the offset its volume table gives it.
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
};

struct Layout {
  std::string volume;  // "QMR7"
  int maxlines = 0;
  std::vector<Slot> slots;
};

// The volumes of the issue, in the order they ship.
const std::vector<std::string>& volume_names();

// The records of a volume as its table set describes them; sources are
// content/volumes/<volume>/m<menu>i<item>.txt or .ans.
std::optional<Layout> volume_layout(std::string_view volume);

struct Record {
  std::vector<uint8_t> bytes;  // the fields with their markers
  std::vector<std::string> errors;
};

// An article source is UTF-8: the title, the author line, an empty line and
// the body. Every line of the body ends with CR LF in the record.
Record article_record(std::string_view utf8, const std::string& name, int maxlines);

// An ANSI piece is copied as it is, without its SAUCE record.
Record ansi_record(const std::vector<uint8_t>& file, const std::string& name);

struct Result {
  std::vector<uint8_t> data;  // the data file
  std::vector<std::string> errors;
  std::vector<std::string> missing;  // sources not there, packed as empty records
  std::vector<std::string> fill;     // one line per record, in article order
};

// With strict, a missing source is an error; otherwise it is a warning and
// the record is left empty, so the issue can be built while it is written.
Result pack(const Layout& layout, const std::filesystem::path& root, bool strict);

}  // namespace packer
