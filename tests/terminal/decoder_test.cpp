// Terminal input to DOS keys and mouse states.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dos/input_decoder.h"

namespace dos {
namespace {

// Events as text: "K13" a key byte, "E72" an extended key, "M10,5,1" the
// mouse at column 10, row 5 with the left button down.
class Recorder : public InputSink {
 public:
  void key(uint8_t b) override { add("K" + std::to_string(b)); }
  void extended(uint8_t s) override { add("E" + std::to_string(s)); }
  void mouse(int c, int r, int b) override {
    add("M" + std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(b));
  }
  std::string events;

 private:
  void add(const std::string& e) { events += (events.empty() ? "" : " ") + e; }
};

std::string decode(const std::string& bytes, InputDecoder::Options options = {}) {
  InputDecoder d(options);
  Recorder r;
  d.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), r);
  d.expire(r);
  return r.events;
}

std::string decode_bytewise(const std::string& bytes) {
  InputDecoder d;
  Recorder r;
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    d.feed(&b, 1, r);
  }
  d.expire(r);
  return r.events;
}

struct Case {
  const char* name;
  std::string bytes;
  const char* events;
};

const Case kKeyCases[] = {
    {"printable", "aZ ~", "K97 K90 K32 K126"},
    {"enter, tab, backspace and DEL", "\r\t\x08\x7f", "K13 K9 K8 K8"},
    {"ctrl letters stop nothing", "\x01\x03\x1a", "K1 K3 K26"},
    {"ctrl+space", std::string("\0", 1), "E3"},
    {"lone esc", "\x1b", "K27"},
    {"esc twice", "\x1b\x1b", "K27 K27"},
    {"arrows CSI", "\x1b[A\x1b[B\x1b[D\x1b[C", "E72 E80 E75 E77"},
    {"arrows SS3", "\x1bOA\x1bOB\x1bOD\x1bOC", "E72 E80 E75 E77"},
    {"arrow with modifier", "\x1b[1;5A\x1b[1;2D", "E72 E75"},
    {"home and end, xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", "E71 E79 E71 E79"},
    {"home and end, tmux and linux", "\x1b[1~\x1b[4~", "E71 E79"},
    {"home and end, rxvt", "\x1b[7~\x1b[8~", "E71 E79"},
    {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "E82 E83 E73 E81"},
    {"F1-F4 xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", "E59 E60 E61 E62"},
    {"F1-F4 rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "E59 E60 E61 E62"},
    {"F1-F5 linux console", "\x1b[[A\x1b[[B\x1b[[E", "E59 E60 E63"},
    {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     "E63 E64 E65 E66 E67 E68 E133 E134"},
    {"F1 with shift", "\x1b[1;2P", "E59"},
    {"shift tab", "\x1b[Z", "E15"},
    {"keypad in application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", "K13 K48 K57 K43"},
    {"alt letters", "\x1bn\x1bm\x1bN\x1bq\x1bz", "E49 E50 E49 E16 E44"},
    {"alt digits", std::string{'\x1b', '1', '\x1b', '9', '\x1b', '0'}, "E120 E128 E129"},
    {"alt backspace and enter", "\x1b\x7f\x1b\r", "E14 E28"},
    {"esc then a key that has no alt code", "\x1b!", "K27 K33"},
    {"alt [ and alt O when nothing follows", "\x1b[", "E26"},
    {"alt O", "\x1bO", "E24"},
    {"alt P, not a string", "\x1bP", "E25"},
    {"utf-8 to code page 437", "\xc3\xa9\xc3\x87\xe2\x96\x91", "K130 K128 K176"},
    {"utf-8 outside the code page is no key", "\u20aca", "K97"},
    {"broken utf-8", std::string{'\xc3', 'a', '\xff', '\x80'}, "K97"},
    {"unknown CSI swallowed", "\x1b[99~x\x1b[5;5;5zy", "K120 K121"},
    {"replies are no keys", "\x1b[?1;2c\x1b[>0;276;0c\x1b[I\x1b[Ok", "K107"},
    {"paste brackets", "\x1b[200~ab\x1b[201~", "K97 K98"},
    {"OSC reply swallowed", "\x1b]11;rgb:0000/0000/0000\x1b\\z", "K122"},
    {"OSC ended by BEL", "\x1b]0;title\x07z", "K122"},
    {"overlong CSI", "\x1b[" + std::string(500, '1') + "~k", "K107"},
    {"huge numbers", "\x1b[99999999999999999999~\x1b[<0;99999999999;99999999999M", "M80,50,1"},
    {"sequence broken by ESC", "\x1b[1\x1b[A", "E72"},
    {"parameter after intermediate", "\x1b[1 1q7", "K55"},
    // The kitty keyboard protocol, left on by another program.
    {"kitty: esc, enter, tab, backspace", "\x1b[27u\x1b[13u\x1b[9u\x1b[127u", "K27 K13 K9 K8"},
    {"kitty: modifiers, a repeat", "\x1b[27;5u\x1b[13;2u\x1b[27;1:2u", "K27 K13 K27"},
    {"kitty: a release is no key", "\x1b[27;1:3u\x1b[1;1:3A\x1b[97;1:3u\x1b[6;1:3~", ""},
    {"kitty: text keys", "\x1b[121u\x1b[104;2u\x1b[104:72;2u\x1b[49u\x1b[32u\x1b[110;65u",
     "K121 K72 K72 K49 K32 K78"},
    {"kitty: the text the terminal says", "\x1b[97;2;65u", "K65"},
    {"kitty: ctrl and alt", "\x1b[108;5u\x1b[99;5u\x1b[91;5u\x1b[32;5u\x1b[110;3u\x1b[49;3u",
     "K12 K3 K27 E3 E49 E120"},
    {"kitty: the keypad", "\x1b[57399u\x1b[57414u\x1b[57419;5u\x1b[57422u", "K48 K13 E72 E81"},
    {"kitty: a letter of the code page", "\x1b[233u", "K130"},
    {"kitty: keys no DOS keyboard has", "\x1b[57441u\x1b[57376u\x1b[57428u\x1b[128512u", ""},
    {"kitty: the reply to its query", "\x1b[?1uz", "K122"},
};

TEST(Decoder, Keys) {
  for (const auto& c : kKeyCases) {
    EXPECT_EQ(decode(c.bytes), c.events) << c.name;
  }
}

TEST(Decoder, ByteByByteIsTheSame) {
  for (const auto& c : kKeyCases) {
    EXPECT_EQ(decode_bytewise(c.bytes), c.events) << c.name;
  }
}

// Keys from a file or a pipe: lines end with LF, and ESC starts a sequence
// only with [ or O; else it is the Esc key (no time tells Alt+N from Esc, N).
TEST(Decoder, AScriptOfKeys) {
  InputDecoder::Options script;
  script.lf_is_enter = true;
  script.scripted = true;
  EXPECT_EQ(decode("y\n", script), "K121 K13");
  EXPECT_EQ(decode("y\n"), "K121 K10");  // Ctrl+J at a terminal
  EXPECT_EQ(decode("\x1bn\x1b\x1b[A\x1bOB\x1b]x", script), "K27 K110 K27 E72 E80 K27 K93 K120");
  EXPECT_EQ(decode("\x1bn"), "E49");
}

TEST(Decoder, Latin1WithoutUtf8) {
  InputDecoder::Options latin1;
  latin1.utf8 = false;
  EXPECT_EQ(decode("\xe9\xa0", latin1), "K130 K255");
}

TEST(Decoder, Mouse) {
  const Case cases[] = {
      {"left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", "M10,5,1 M10,5,0"},
      {"right and middle", "\x1b[<2;3;4M\x1b[<1;3;4M\x1b[<2;3;4m", "M3,4,2 M3,4,6 M3,4,4"},
      {"motion without a button", "\x1b[<35;40;20M", "M40,20,0"},
      {"drag", "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M", "M1,1,1 M2,1,1 M3,1,1"},
      {"modifiers do not matter", "\x1b[<16;7;7M", "M7,7,1"},
      {"wheel as arrows", "\x1b[<64;5;5M\x1b[<65;5;5M", "E72 E80"},
      {"sideways wheel and extra buttons do nothing", "\x1b[<66;5;5M\x1b[<128;5;5M", ""},
      {"outside the screen is clamped", "\x1b[<35;200;90M", "M80,50,0"},
      {"missing coordinates", "\x1b[<0;10M\x1b[<M", ""},
      {"X10 report", "\x1b[M +%\x1b[M#+%", "M11,5,1 M11,5,0"},
      {"X10 wheel", "\x1b[M`!!", "E72"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.events) << c.name;
  }
}

TEST(Decoder, PendingUntilTheSequenceEnds) {
  InputDecoder d;
  Recorder r;
  const uint8_t esc = 0x1b, bracket = '[', a = 'A';
  d.feed(&esc, 1, r);
  EXPECT_TRUE(d.pending());
  d.feed(&bracket, 1, r);
  EXPECT_TRUE(d.pending());
  d.feed(&a, 1, r);
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(r.events, "E72");
}

TEST(Decoder, GarbageNeverWedgesIt) {
  std::mt19937 rng(7);
  // Bytes weighted towards the ones that start and shape sequences.
  const std::string alphabet = "\x1b\x1b\x1b[[O<;0123456789M m~ABPHF]\x07\\\xc3\xa9\xe2\x80";
  for (int round = 0; round < 200; ++round) {
    std::string junk;
    const int n = static_cast<int>(rng() % 400);
    for (int i = 0; i < n; ++i) {
      junk += rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
    }
    InputDecoder d;
    Recorder r;
    d.feed(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), r);
    d.expire(r);
    ASSERT_FALSE(d.pending());
    Recorder after;
    const std::string up = "\x1b[A";
    d.feed(reinterpret_cast<const uint8_t*>(up.data()), up.size(), after);
    EXPECT_EQ(after.events, "E72") << round;
  }
}

}  // namespace
}  // namespace dos
