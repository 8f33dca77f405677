/*
 * Checks the module generator from its smallest step to its largest: note names and periods, the
 * bytes of a written MOD file, the score language, and the synthesis of samples. Score text is
 * compiled together with two fixed instruments into a Module, whose cells are then compared; a
 * hand-made Module goes through write_mod and is read back at fixed offsets. Bad input must end in
 * an exception: std::invalid_argument from the writer and the synthesizer, std::runtime_error from
 * the score.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/modgen/mod.h"
#include "tools/modgen/score.h"
#include "tools/modgen/synth.h"

namespace {

using modgen::Cell;
using modgen::Module;

// The file stores 16-bit numbers high byte first: 0x01 and 0xAC give 428.
int word(const std::vector<uint8_t>& b, std::size_t at) { return b[at] << 8 | b[at + 1]; }

TEST(Notes, NamesAndPeriods) {
  struct Case {
    const char* name;
    int note, period;
  };
  // A note number is 12 * (octave - 1) plus the semitone, so B-3 is 24 + 11 = 35; an octave up
  // halves the period, as from 856 to 428. Names outside octaves 1 to 3, or badly formed, give -1,
  // whose period is 0.
  const Case cases[] = {{"C-1", 0, 856},  {"c#1", 1, 808},  {"A-1", 9, 508}, {"C-2", 12, 428},
                        {"g#2", 20, 269}, {"B-3", 35, 113}, {"E#1", -1, 0},  {"C-4", -1, 0},
                        {"H-2", -1, 0},   {"C2", -1, 0},    {"C-0", -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.note, modgen::parse_note(c.name)) << c.name;
    EXPECT_EQ(c.period, modgen::period_of(c.note)) << c.name;
  }
}

Module two_patterns() {
  Module m;
  m.title = "layout";
  m.samples[0].name = "one";
  m.samples[0].data = std::vector<int8_t>(10, 5);
  m.samples[0].volume = 40;
  m.samples[0].finetune = -1;
  m.samples[16].name = "seventeen";
  m.samples[16].data = std::vector<int8_t>(8, -3);
  m.samples[16].loop_start = 2;
  m.samples[16].loop_length = 6;
  m.patterns.resize(2);
  // Cells count samples from 1, so 17 means samples[16]; a number above 15 needs both nibbles of
  // the split sample field.
  m.patterns[1][5][3] = Cell{12, 17, 0xC, 0x20};
  m.orders = {1, 0, 1};
  return m;
}

TEST(ModFile, HeaderPatternsAndSamplesLieWhereTrackersLookForThem) {
  const auto b = modgen::write_mod(two_patterns());
  ASSERT_EQ(1084u + 2 * 1024 + 10 + 8, b.size());
  EXPECT_EQ("layout", std::string(b.begin(), b.begin() + 6));
  EXPECT_EQ(0, b[6]);
  // Sample 1: length in words, finetune nibble, volume, a one-shot's loop.
  const std::size_t s1 = 20;
  EXPECT_EQ("one", std::string(b.begin() + s1, b.begin() + s1 + 3));
  EXPECT_EQ(5, word(b, s1 + 22));
  EXPECT_EQ(0x0F, b[s1 + 24]);
  EXPECT_EQ(40, b[s1 + 25]);
  EXPECT_EQ(0, word(b, s1 + 26));
  // A sample without a loop is written with a loop of one word at its start.
  EXPECT_EQ(1, word(b, s1 + 28));
  const std::size_t s17 = 20 + 16 * 30;
  EXPECT_EQ(4, word(b, s17 + 22));
  EXPECT_EQ(1, word(b, s17 + 26));
  EXPECT_EQ(3, word(b, s17 + 28));
  EXPECT_EQ(3, b[950]);
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 0}),
            std::vector<uint8_t>(b.begin() + 952, b.begin() + 956));
  EXPECT_EQ("M.K.", std::string(b.begin() + 1080, b.begin() + 1084));
  // Pattern 1, row 5, channel 4: sample 17's high nibble, period 428, effect C20.
  const std::size_t cell = 1084 + 1024 + (5 * 4 + 3) * 4;
  // 428 is 0x1AC and 17 is 0x11: the first byte joins the sample's high nibble to the period's top
  // digit, the third joins its low nibble to effect C.
  EXPECT_EQ((std::vector<uint8_t>{0x11, 0xAC, 0x1C, 0x20}),
            std::vector<uint8_t>(b.begin() + cell, b.begin() + cell + 4));
  EXPECT_EQ(5, static_cast<int8_t>(b[1084 + 2048]));
}

TEST(ModFile, RefusesWhatCannotBeWritten) {
  // Each copy gets one fault of its own, so its exception can have no other cause.
  std::vector<Module> bad(5, two_patterns());
  bad[0].orders.clear();
  bad[1].orders = {2};
  bad[2].samples[0].data.push_back(1);  // odd length
  bad[3].samples[16].loop_length = 8;   // past the end
  // The effect has four bits in the file, so 15 is the highest.
  bad[4].patterns[0][0][0].effect = 16;
  for (const Module& m : bad) EXPECT_THROW(modgen::write_mod(m), std::invalid_argument);
}

// Samples are numbered in the order written here: tone is 1 and thump is 2, which the score tests
// rely on.
const char* const kInstruments = R"(
instrument tone     # a plain square
  length 0.1
  layer square
  loop 0.02 0.1
instrument thump
  length 0.05
  layer sine freq 100 to 40 sweep 0.01
)";

// The first of each pair is the name that faults print, as in "score:2".
Module build(const std::string& score) {
  return modgen::build_module({{"instruments", kInstruments}, {"score", score}});
}

// A field of a cell, where a case looks at it.
void expect_field(std::optional<int> want, int got, const char* field) {
  // Tests whether a value was given, not the value itself, so an expected 0 or -1 is still
  // compared.
  if (want) {
    EXPECT_EQ(*want, got) << field;
  }
}

TEST(Score, LanesBecomeRowsWithNotesDrumsEffectsAndVolumes) {
  // Lane 1 must come to 64 rows. The two-row phrase played twice takes rows 0 to 3, D-2 with /4
  // takes 11 to 14, and the closing ./49 fills 15 to 63.
  const Module m = build(R"(
speed 5
tempo 140
kit k thump C-3
define two [tone] C-2/2
pattern a
  1: $two*2 | c#1:037 ./3 . = k!32 D-2~401/4 ./49
  2: k/64
order a
)");
  ASSERT_EQ(1u, m.patterns.size());
  const auto& p = m.patterns[0];
  // What a cell should hold; a field left out is not looked at.
  struct Want {
    int row, lane;
    std::optional<int> note, sample, effect, param;
    const char* why;
  };
  // Speed and tempo go into free slots of the first row; a kit gives its
  // note and instrument.
  const Want wants[] = {
      {.row = 0, .lane = 0, .note = 12, .sample = 1, .effect = 0xF, .param = 5, .why = "speed"},
      {.row = 0, .lane = 1, .effect = 0xF, .param = 140, .why = "tempo"},
      {.row = 1, .lane = 0, .note = -1, .why = "a phrase's note held"},
      {.row = 2, .lane = 0, .note = 12, .why = "the phrase again"},
      {.row = 4, .lane = 0, .note = 1, .effect = 0x0, .param = 0x37, .why = "a note's effect"},
      {.row = 5, .lane = 0, .effect = 0, .param = 0, .why = "\":\" is for the first row only"},
      {.row = 9, .lane = 0, .effect = 0xC, .param = 0, .why = "\"=\" silences"},
      {.row = 10, .lane = 0, .note = 24, .sample = 2, .effect = 0xC, .param = 32, .why = "kit"},
      {.row = 11, .lane = 0, .note = 14, .effect = 0x4, .why = "\"~\" on every row"},
      {.row = 12, .lane = 0, .note = -1, .effect = 0x4, .why = "\"~\" on every row"},
      {.row = 13, .lane = 0, .effect = 0x4, .why = "\"~\" on every row"},
      {.row = 14, .lane = 0, .effect = 0x4, .why = "\"~\" on every row"},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(testing::Message() << "row " << w.row << " lane " << w.lane << ": " << w.why);
    const Cell& got = p[w.row][w.lane];
    expect_field(w.note, got.note, "note");
    expect_field(w.sample, got.sample, "sample");
    expect_field(w.effect, got.effect, "effect");
    expect_field(w.param, got.param, "param");
  }
}

TEST(Score, TheLoopJumpsFromTheLastRowToThePatternsFirstPlace) {
  const Module m = build(R"(
pattern intro
  1: [tone] C-2/64
pattern verse
  1: [tone] E-2/64
order intro verse intro verse
loop verse
)");
  // The last place plays a copy of "verse", so the jump does not fire on its
  // first time through.
  ASSERT_EQ(3u, m.patterns.size());
  // The last place plays pattern 2, the copy. Were the jump in pattern 1 itself, place 1 would
  // jump back to itself and the two places after it would not be heard.
  EXPECT_EQ((std::vector<int>{0, 1, 0, 2}), m.orders);
  EXPECT_FALSE(m.patterns[1][63][0].has_effect());
  EXPECT_EQ(0xB, m.patterns[2][63][0].effect);
  // The parameter is a place in the order list, not a pattern number; for "verse" both happen to
  // be 1 here.
  EXPECT_EQ(1, m.patterns[2][63][0].param);
  EXPECT_EQ(m.patterns[1][0][0].note, m.patterns[2][0][0].note);
}

TEST(Score, FaultsNameTheirSourceAndLine) {
  struct Case {
    const char* score;
    const char* message;
  };
  // Wanted texts need only be part of the message. Lengths are counted in rows: 60 + 5 = 65 passes
  // 64. A tempo under 32 would be taken by a player for a speed, since both use effect F.
  const Case cases[] = {
      {"pattern a\n  1: [tone] C-2/63\norder a\n", "holds 63 rows, not 64"},
      {"pattern a\n  1: [tone] C-2/60 C-2/5\norder a\n",
       "score:2: lane 1 of pattern 'a' passes 64"},
      {"pattern a\n  1: C-2/64\norder a\n", "score:2: note 'C-2' before any [instrument]"},
      {"pattern a\n  1: [drum] C-2/64\norder a\n", "score:2: no instrument named 'drum'"},
      {"pattern a\n  1: [tone] X-2/64\norder a\n", "score:2: 'X-2' is neither a note"},
      {"pattern a\n  1: [tone] C-2:4g1/64\norder a\n", "wants three hex digits"},
      {"pattern a\n  1: [tone] C-2:401!20/64\norder a\n", "gives one row two effects"},
      {"pattern a\n  1: $none\norder a\n", "score:2: no phrase named 'none'"},
      {"pattern a\n  1: [tone] C-2/64\n", "no order list"},
      {"pattern a\n  1: [tone] C-2/64\norder a b\n", "order names no pattern 'b'"},
      {"pattern a\n  1: [tone] C-2/64\norder a\nloop z\n", "not in the order list"},
      {"\n\nfrobnicate 3\n", "score:3: unknown statement 'frobnicate'"},
      {"tempo 20\n", "score:1: '20' must be a whole number from 32 to 255"},
  };
  for (const Case& c : cases) {
    // std::invalid_argument is not a std::runtime_error, so a fault of that type would pass the
    // handler by and fail the test.
    try {
      build(c.score);
      ADD_FAILURE() << "no fault for:\n" << c.score;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message))
          << e.what() << "\nwanted: " << c.message;
    }
  }
}

TEST(Synth, SamplesFitTheFormatAndOneShotsStartSilent) {
  modgen::Recipe looped;
  looped.name = "looped";
  looped.length = 0.5;
  looped.layers = {modgen::Layer{modgen::Wave::Saw}};
  looped.loop_from = 0.2;
  looped.loop_to = 0.45;
  const auto a = modgen::synthesize(looped);
  // The file counts sample lengths and loops in words, so the byte counts must be even.
  EXPECT_EQ(0u, a.data.size() % 2);
  EXPECT_EQ(0u, a.loop_start % 2);
  EXPECT_EQ(0u, a.loop_length % 2);
  EXPECT_EQ(a.data.size(), a.loop_start + a.loop_length);  // nothing after the loop
  EXPECT_EQ(a.data, modgen::synthesize(looped).data);      // the same every build

  modgen::Recipe hit;
  hit.name = "hit";
  hit.length = 0.2;
  hit.layers = {modgen::Layer{modgen::Wave::Noise}};
  const auto b = modgen::synthesize(hit);
  EXPECT_EQ(0u, b.loop_length);
  // The one-word loop written for a one-shot keeps repeating these two bytes after the hit, so
  // they must be zero for it to fall silent.
  EXPECT_EQ(0, b.data[0]);
  EXPECT_EQ(0, b.data[1]);
  int peak = 0;
  for (int8_t v : b.data) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 100);

  hit.length = 20;  // longer than a sample can hold
  EXPECT_THROW(modgen::synthesize(hit), std::invalid_argument);
  looped.loop_to = 0.9;
  EXPECT_THROW(modgen::synthesize(looped), std::invalid_argument);
}

// A pulse narrower than half sits below zero; the sample must not carry that
// offset, and a sample that does is refused by name.
TEST(Synth, SamplesComeOutCentredAndAnOffCentreOneIsRefused) {
  modgen::Recipe narrow;
  narrow.name = "narrow";
  narrow.length = 0.6;
  narrow.layers = {modgen::Layer{modgen::Wave::Pulse, 0, 0, 0, 0, 1, 0.2}};
  narrow.decay = 0.2;
  narrow.sustain = 0.3;
  for (const bool looped : {false, true}) {
    narrow.loop_from = looped ? 0.3 : -1;
    narrow.loop_to = looped ? 0.6 : -1;
    const auto s = modgen::synthesize(narrow);
    EXPECT_LT(std::abs(modgen::sample_mean(s, 0, s.data.size())), modgen::kMaxOffCentre) << looped;
    // The loop is measured by itself because it goes on repeating: a sample may balance as a whole
    // while its loop does not.
    EXPECT_LT(std::abs(modgen::sample_mean(s, s.loop_start, s.loop_length)), modgen::kMaxOffCentre)
        << looped;
  }

  modgen::Sample lopsided;
  lopsided.name = "lopsided";
  lopsided.data.assign(64, 20);
  try {
    modgen::refuse_off_centre(lopsided);
    ADD_FAILURE() << "an off-centre sample passed";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("'lopsided' is off centre"))
        << e.what();
  }
  // Silence has a mean of 0 and must pass.
  lopsided.data.assign(64, 0);
  EXPECT_NO_THROW(modgen::refuse_off_centre(lopsided));
}

}  // namespace
