// The packer on small volumes made up for each case: where records land,
// and what it says about sources it must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "tools/packer/cp437.h"
#include "tools/packer/pack.h"

namespace {

namespace fs = std::filesystem;

class PackerTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("packer_test_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }

  // Two articles, a.txt at offset 0 with a 40-byte slot, b.txt after it.
  packer::Layout TwoArticles(int maxlines = 10) {
    return {"TEST",
            maxlines,
            {{1, 1, 1, ItemKind::Article, 0, "a.txt"}, {2, 1, 2, ItemKind::Article, 40, "b.txt"}}};
  }

  fs::path root_;
};

std::string Bytes(const std::vector<uint8_t>& v, std::size_t from, std::size_t n) {
  return std::string(v.begin() + from, v.begin() + from + n);
}

TEST_F(PackerTest, RecordsStartAtTheirOffsetPlusOneAndMarkersFillTheGaps) {
  Write("a.txt", "Hi\nme\n\nab\ncd");  // no final line feed: the packer adds it
  Write("b.txt", "T\nA\n\nx\n");
  const auto result = packer::pack(TwoArticles(), root_, true);
  ASSERT_TRUE(result.errors.empty()) << result.errors[0];
  const std::string a =
      "Hi\xFFme\xFF"
      "ab\r\ncd\r\n\xFF";
  const std::string b =
      "T\xFF"
      "A\xFFx\r\n\xFF";
  ASSERT_EQ(result.data.size(), 41 + b.size());
  EXPECT_EQ(result.data[0], 0xFF);
  EXPECT_EQ(Bytes(result.data, 1, a.size()), a);
  for (std::size_t i = 1 + a.size(); i < 41; ++i) EXPECT_EQ(result.data[i], 0xFF) << i;
  EXPECT_EQ(Bytes(result.data, 41, b.size()), b);
  ASSERT_EQ(result.fill.size(), 2u);
  EXPECT_NE(result.fill[0].find("15 of     40 bytes"), std::string::npos) << result.fill[0];
  EXPECT_NE(result.fill[1].find("last record"), std::string::npos) << result.fill[1];
}

TEST_F(PackerTest, AnsiPieceLosesItsSauceRecord) {
  std::string sauce(128, ' ');
  sauce.replace(0, 7, "SAUCE00");
  Write("p.ans", "\x1b[1;31m\xdb\xdb\r\n" + std::string("\x1a") + sauce);
  const packer::Layout layout{"TEST", 10, {{1, 1, 1, ItemKind::Ansi, 5, "p.ans"}}};
  const auto result = packer::pack(layout, root_, true);
  ASSERT_TRUE(result.errors.empty()) << result.errors[0];
  EXPECT_EQ(Bytes(result.data, 0, 6), std::string(6, '\xFF'));
  EXPECT_EQ(Bytes(result.data, 6, result.data.size() - 6), "\x1b[1;31m\xdb\xdb\r\n\xFF");
}

// Each source is refused with a message that names the file, the place and
// the figures.
TEST_F(PackerTest, RefusesWhatTheReaderWouldGetWrong) {
  struct Case {
    const char* what;
    std::string a_txt;
    std::string message;
  };
  const std::string wide(81, 'w');
  std::string long_body;
  for (int i = 0; i < 11; ++i) long_body += "line\n";
  const Case cases[] = {
      {"record longer than its slot", "Title\nAuthor\n\n" + std::string(32, 'x') + "\n",
       "a.txt: record is 48 bytes, slot holds 40 (ends at 40)"},
      {"small dot in a title",
       "Mid\xC2\xB7"
       "dot\nAuthor\n\nbody\n",
       "a.txt:1:4: title holds byte 250 (U+00B7 '\xC2\xB7'), which the reader takes for the end "
       "of the field"},
      {"no-break space in the body", "T\nA\n\nsay\xC2\xA0no\n", "a.txt:4:4: body holds byte 255"},
      {"curly quote", "T\nA\n\nok\n\xE2\x80\x9Chi\n",
       "a.txt:5:1: character U+201C '\xE2\x80\x9C' has no code page 437 form"},
      {"emoji", "T\nA\n\n:\xF0\x9F\x98\x80\n", "a.txt:4:2: character U+1F600"},
      {"broken UTF-8", "T\nA\n\nab\xC3(\n", "a.txt:4:3: malformed UTF-8"},
      {"line past 80 columns", "T\nA\n\n" + wide + "\n",
       "a.txt:4: line is 81 columns wide, the pager shows 80"},
      {"tabs past 80 columns", "T\nA\n\n" + std::string(76, 't') + "\t\n",
       "a.txt:4: line is 81 columns wide"},
      {"more lines than the pager keeps", "T\nA\n\n" + long_body,
       "a.txt: body has 11 lines, the pager keeps 10"},
      {"title past its field", "A title of thirty-two characters\nA\n\nb\n",
       "a.txt:1: title is 32 characters, the field holds 31"},
      {"author past its field", "T\nby someone with a very long name\n\nb\n",
       "a.txt:2: author line is 32 characters, the field holds 31"},
      {"no empty line before the body", "T\nA\nbody\nmore\n", "a.txt:3: the line between"},
      {"no body", "T\nA\n\n", "a.txt: an article needs"},
      {"control character", "T\nA\n\nbell\a\n", "a.txt:4:5: control character U+0007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("a.txt", c.a_txt);
    Write("b.txt", "T\nA\n\nx\n");
    const auto result = packer::pack(TwoArticles(), root_, true);
    ASSERT_FALSE(result.errors.empty());
    EXPECT_NE(result.errors[0].find(c.message), std::string::npos) << result.errors[0];
  }
}

TEST_F(PackerTest, AcceptsTheEdgesOfWhatFits) {
  // 80 columns, a 31-character title, CR LF sources, code page 437 letters
  // and box drawing.
  Write("a.txt", "Thirty-one characters, exactly.\r\nA\r\n\r\n" + std::string(80, 'x') + "\r\n");
  Write("b.txt", "Caf\xC3\xA9\n\xE2\x95\x94\xE2\x95\x90\n\n\xC2\xBD\n");
  auto layout = TwoArticles();
  layout.slots[1].offset = 200;
  const auto result = packer::pack(layout, root_, true);
  ASSERT_TRUE(result.errors.empty()) << result.errors[0];
  EXPECT_EQ(Bytes(result.data, 201, 12), "Caf\x82\xFF\xC9\xCD\xFF\xAB\r\n\xFF");
}

TEST_F(PackerTest, MissingSourceIsAnEmptyRecordUnlessStrict) {
  Write("b.txt", "T\nA\n\nx\n");
  const auto lenient = packer::pack(TwoArticles(), root_, false);
  EXPECT_TRUE(lenient.errors.empty());
  EXPECT_EQ(lenient.missing, std::vector<std::string>{"a.txt"});
  EXPECT_EQ(Bytes(lenient.data, 0, 4), "\xFF\xFF\xFF\xFF");

  const auto strict = packer::pack(TwoArticles(), root_, true);
  ASSERT_EQ(strict.errors.size(), 1u);
  EXPECT_EQ(strict.errors[0], "a.txt: missing");
}

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = byte == 255 ? U'\u00A0' : dos::cp437_unicode(static_cast<uint8_t>(byte));
    EXPECT_EQ(packer::to_cp437(glyph), byte) << byte;
  }
  EXPECT_EQ(packer::to_cp437(U'\u2014'), std::nullopt);  // em dash
  EXPECT_EQ(packer::to_cp437(U'\u2019'), std::nullopt);  // right single quote
}

}  // namespace
