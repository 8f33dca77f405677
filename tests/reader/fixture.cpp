#include "tests/reader/fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "tests/support/volumes.h"

namespace reader_test {

VolumeFile& VolumeFile::Record(int article, const std::string& bytes) {
  records_[article] = bytes;
  return *this;
}

VolumeFile& VolumeFile::Everything() {
  int article = 0;
  for (int m = 0; m < Vol().MENUS; ++m) {
    for (int s = 0; s < Vol().NumSelect[m]; ++s) {
      ++article;
      const std::string n = std::to_string(article);
      if (Vol().Kinds[m][s] == ItemKind::Article)
        Record(article, ArticleRecord("Title " + n, "Author " + n, "Body " + n + "\r\n"));
      else if (Vol().Kinds[m][s] == ItemKind::Ansi)
        Record(article, "Piece " + n + END);
    }
  }
  return *this;
}

VolumeFile& VolumeFile::Tail(const std::string& bytes) {
  tail_ = bytes;
  return *this;
}

void VolumeFile::Write(const std::string& name) const {
  std::string file;
  // Offsets in article order need not rise; place by offset and refuse any
  // record that would run into the next one.
  std::map<long, std::pair<int, std::string>> by_offset;
  for (const auto& [article, bytes] : records_)
    by_offset[Vol().TextOff[article - 1] + 1] = {article, bytes};
  for (const auto& [start, record] : by_offset) {
    if (file.size() > static_cast<size_t>(start)) {
      ADD_FAILURE() << "record of article " << record.first << " overlaps the one before it";
      return;
    }
    // Filler that is not a marker, so a wrong offset reads visible junk.
    file.resize(static_cast<size_t>(start), '~');
    file += record.second;
  }
  file += tail_;
  std::ofstream out(name, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
}

std::string ArticleRecord(const std::string& title, const std::string& author,
                          const std::string& body) {
  return title + END + author + END + body + END;
}

std::string NumberedBody(int lines) {
  std::string body;
  for (int i = 1; i <= lines; ++i) body += "line " + std::to_string(i) + "\r\n";
  return body;
}

int LongestOf(int menu) {
  int longest = 0;
  for (int i = 0; i < Vol().NumSelect[menu - 1]; ++i)
    longest = std::max<int>(longest, static_cast<int>(std::strlen(Vol().SELStrings[menu - 1][i])));
  return longest;
}

Box ExpectedBox(int menu) {
  const int h = LongestOf(menu) / 2, c = Vol().NumSelect[menu - 1] - 1;
  return Box{CENTERX - h - 2, CENTERY - c - 2, CENTERX + h + 2, CENTERY + c + 2};
}

int ItemRow(const Box& box, int item) { return box.y1 + 2 * item; }

int ItemColumn(int menu, int item) {
  return CENTERX - static_cast<int>(std::strlen(Vol().SELStrings[menu - 1][item - 1])) / 2;
}

void GoTo(dos::Headless& h, int menu, int item) {
  for (int m = 1; m < menu; ++m) h.ext(77);
  for (int s = 1; s < item; ++s) h.ext(80);
}

std::pair<int, int> FirstItemOf(ItemKind kind) {
  for (int m = 0; m < Vol().MENUS; ++m)
    for (int s = 0; s < Vol().NumSelect[m]; ++s)
      if (Vol().Kinds[m][s] == kind) return {m + 1, s + 1};
  return {0, 0};
}

INSTANTIATE_TEST_SUITE_P(Volumes, EveryVolume, qmtest::kEveryVolume, qmtest::VolumeName);

void DelayLog::Attach(dos::Headless& h) {
  h.on_delay([this](unsigned length) { ms.push_back(length); });
}

int DelayLog::Count(unsigned length) const {
  int n = 0;
  for (unsigned d : ms) n += d == length;
  return n;
}

}  // namespace reader_test
