// Article records as the pager reads them: fields, markers and the layout of
// the body into lines.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/reader/fixture.h"

namespace reader_test {
namespace {

using dos::Headless;

// Reads article 1 of the volume file in the working directory, as the pager
// would, without the rest of the reader around it.
int16_t g_result;
int ReadArticleOne() {
  reader::ResetState();
  reader::dfp = std::fopen(Vol().datafile1, "rb");
  reader::article = 1;
  g_result = reader::ReadInArticle();
  return 0;
}

int16_t ReadRecord(const std::string& record, const std::string& tail = "") {
  VolumeFile().Record(1, record).Tail(tail).Write();
  Headless h;
  EXPECT_EQ(h.run(ReadArticleOne), 0);
  return g_result;
}

std::string Line(int n) {
  return std::string(reinterpret_cast<const char*>(reader::Buffer[n - 1]), reader::LINEWIDTH);
}

std::string Field(const uint8_t (&field)[31]) {
  return std::string(reinterpret_cast<const char*>(field), 31);
}

// `text` at `column` of an 81-position line, spaces elsewhere.
std::string At(int column, const std::string& text) {
  std::string line(reader::LINEWIDTH, ' ');
  line.replace(static_cast<size_t>(column), text.size(), text);
  return line.substr(0, reader::LINEWIDTH);
}

class RecordTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(RecordTest, BodiesAreLaidOutIntoLines) {
  const std::string x81(81, 'x');
  struct Case {
    const char* what;
    std::string body;
    int lastline;
    std::vector<std::string> lines;  // the first lines of Buffer
  };
  const Case cases[] = {
      {"DOS line ends", "ab\r\ncd\r\n", 2, {At(0, "ab"), At(0, "cd")}},
      {"line feeds keep the column", "ab\ncd\n", 2, {At(0, "ab"), At(2, "cd")}},
      {"LF CR also starts at column 0", "ab\n\rcd\n", 2, {At(0, "ab"), At(0, "cd")}},
      {"a last line without its line end is not counted",
       "ab\r\ncd",
       1,
       {At(0, "ab"), At(0, "cd")}},
      {"no line end at all counts as one line", "abc", 1, {At(0, "abc")}},
      {"empty body", "", 1, {At(0, "")}},
      {"100 bytes wrap once",
       std::string(100, 'y'),
       1,
       {std::string(81, 'y'), At(0, std::string(19, 'y'))}},
      {"81 bytes then CR LF: the wrap and an empty line",
       x81 + "\r\nz\r\n",
       3,
       {x81, At(0, ""), At(0, "z")}},
      {"tab skips five columns", "a\tb\r\n", 1, {At(0, "a").replace(6, 1, "b")}},
      {"tab at column 78 ends the line",
       std::string(78, '-') + "\tq\r\n",
       2,
       {std::string(78, '-') + "   ", At(0, "q")}},
      {"tab to column 80, then the 81st position wraps",
       std::string(75, '-') + "\tq\r\n",
       2,
       {std::string(80, '-').replace(75, 5, "     ") + "q"}},
      {"CR alone overwrites", "abc\rX\r\n", 1, {At(0, "Xbc")}},
      {"control bytes are characters", "\x1b[1m\f\x1a\r\n", 1, {At(0, "\x1b[1m\f\x1a")}},
      {"the other marker ends the body",
       std::string("ab\r\n") + END2 + "cd\r\n",
       1,
       {At(0, "ab"), At(0, "")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadRecord(ArticleRecord("T", "A", c.body)), 1);
    EXPECT_EQ(reader::lastline, c.lastline);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Line(int(i) + 1), c.lines[i]) << "line " << i + 1;
  }
}

TEST_F(RecordTest, TitleAndAuthorKeepThirtyOneBytes) {
  const std::string forty = "0123456789012345678901234567890123456789";
  struct Case {
    const char* what;
    std::string record;
    std::string title, author, line1;
  };
  const Case cases[] = {
      {"a long title is cut, the author follows its marker",
       forty + END + "Ann" + END + "body\r\n" + END, forty.substr(0, 31), "Ann", "body"},
      {"empty title", std::string() + END + "Bo" + END + "b\r\n" + END, "", "Bo", "b"},
      {"either marker ends a field", std::string("T") + END2 + "A" + END2 + "b\r\n" + END2, "T",
       "A", "b"},
      {"bytes of every value but the markers", std::string("\x01\x80\xFE\x7F") + END + "\t\r" + END,
       "\x01\x80\xFE\x7F", "\t\r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadRecord(c.record), 1);
    EXPECT_EQ(Field(reader::Title), At(0, c.title).substr(0, 31));
    EXPECT_EQ(Field(reader::Author), At(0, c.author).substr(0, 31));
    EXPECT_EQ(Line(1), At(0, c.line1));
  }
}

TEST_F(RecordTest, TheFileEndingEndsEveryFieldLeft) {
  // Article 1's record is the last thing in the file.
  struct Case {
    const char* what;
    std::string record;
    std::string title, author;
    int lastline;
  };
  const Case cases[] = {
      {"inside the title", "Half a ti", "Half a ti", "", 1},
      {"inside the author line", std::string("T") + END + "Au", "T", "Au", 1},
      {"inside the body", std::string("T") + END + "A" + END + "x\r\ny\r\nz", "T", "A", 2},
      {"right after the title", std::string("T") + END, "T", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadRecord(c.record), 1);
    EXPECT_EQ(Field(reader::Title), At(0, c.title).substr(0, 31));
    EXPECT_EQ(Field(reader::Author), At(0, c.author).substr(0, 31));
    EXPECT_EQ(reader::lastline, c.lastline);
  }
}

// The limit is the volume's: 250 lines in one, 200 in the others.
TEST_P(EveryVolume, ReadingStopsAtTheLineLimit) {
  for (int lines : {Vol().MAXLINES - 1, Vol().MAXLINES, Vol().MAXLINES + 1, 3 * Vol().MAXLINES}) {
    SCOPED_TRACE(lines);
    ASSERT_EQ(ReadRecord(ArticleRecord("T", "A", NumberedBody(lines))), 1);
    EXPECT_EQ(reader::lastline, std::min(lines, Vol().MAXLINES));
    EXPECT_EQ(Line(std::min(lines, Vol().MAXLINES)),
              At(0, "line " + std::to_string(std::min(lines, Vol().MAXLINES))));
  }
  // Line feeds alone keep the column where it was: the text walks right and
  // wraps, and the buffer never overflows.
  std::string walking;
  for (int i = 0; i < 3 * Vol().MAXLINES; ++i) walking += "abcdefg\n";
  ASSERT_EQ(ReadRecord(ArticleRecord("T", "A", walking)), 1);
  EXPECT_EQ(reader::lastline, Vol().MAXLINES);
}

TEST_F(RecordTest, AnOffsetPastTheEndReadsEmptyFields) {
  // The file ends before article 1's record would start.
  std::ofstream(Vol().datafile1, std::ios::binary) << "x";
  Headless h;
  ASSERT_EQ(h.run(ReadArticleOne), 0);
  ASSERT_EQ(g_result, 1);
  EXPECT_EQ(Field(reader::Title), std::string(31, ' '));
  EXPECT_EQ(Field(reader::Author), std::string(31, ' '));
  EXPECT_EQ(reader::lastline, 1);
  EXPECT_EQ(Line(1), std::string(81, ' '));
}

TEST_F(RecordTest, NothingOfOneArticleStaysForTheNext) {
  ASSERT_EQ(ReadRecord(ArticleRecord("A long first title", "Someone", NumberedBody(30))), 1);
  ASSERT_EQ(ReadRecord(ArticleRecord("B", "C", "d\r\n")), 1);
  EXPECT_EQ(Field(reader::Title), At(0, "B").substr(0, 31));
  EXPECT_EQ(reader::lastline, 1);
  EXPECT_EQ(Line(2), std::string(81, ' '));
  EXPECT_EQ(Line(30), std::string(81, ' '));
}

// Fields end at either marker wherever it falls in the blocks read ahead,
// and when the reading stops the file stands after the last byte taken.
TEST_F(RecordTest, FieldsReadAheadInBlocksAreAsReadAByteAtATime) {
  constexpr long B = long(reader::RecordReader::kBlock);
  const struct {
    const char* what;
    std::vector<long> markers;  // where in the file, from 0
  } cases[] = {
      {"none", {}},
      {"the first byte of the record", {7}},
      {"the last byte of a block and the first of the next", {B - 1, B}},
      {"two in a row, then one a block later", {100, 101, B + 100}},
      {"the last byte of the file", {2 * B + 49}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file(2 * B + 50, 'x');
    for (size_t i = 0; i < file.size(); ++i) file[i] = char('a' + i % 26);
    for (size_t i = 0; i < c.markers.size(); ++i) file[size_t(c.markers[i])] = i % 2 ? END2 : END;
    std::ofstream("DATA", std::ios::binary) << file;
    // What a byte at a time from offset 7 would make of it.
    std::vector<std::string> fields(1);
    for (size_t i = 7; i < file.size(); ++i) {
      if (file[i] == END || file[i] == END2)
        fields.emplace_back();
      else
        fields.back() += file[i];
    }
    FILE* f = std::fopen("DATA", "rb");
    ASSERT_NE(f, nullptr);
    for (size_t taken = 1; taken <= fields.size(); ++taken) {
      std::fseek(f, 7, SEEK_SET);
      long after = 7;
      {
        reader::RecordReader in(f);
        for (size_t n = 0; n < taken; ++n) {
          std::string got;
          for (int b = in.Next(); b >= 0; b = in.Next()) got += char(b);
          ASSERT_EQ(got, fields[n]) << "field " << n;
          after += long(got.size()) + 1;  // and its marker
        }
        if (taken == fields.size()) {
          EXPECT_EQ(in.Next(), -1) << "past the end of the file";
        }
      }
      EXPECT_EQ(std::ftell(f), std::min(after, long(file.size()))) << taken << " fields taken";
    }
    std::fclose(f);
  }
}

}  // namespace
}  // namespace reader_test
