#include "dos/input_decoder.h"

#include <algorithm>
#include <iterator>

#include "dos/cp437.h"
#include "dos/dos.h"
#include "dos/keys.h"

namespace dos {
namespace {

// The keys the terminals send as escape sequences, as tmux's tty-keys.c keeps
// them: CSI or SS3, the final byte, and the first parameter where it tells
// the key (ESC [ 5 ~ is PgUp). Modifiers (ESC [ 1 ; 5 A) change nothing: a
// DOS program sees the key itself. A new sequence is a new row.
constexpr int kAny = -1;
struct KeyRow {
  char intro;  // '[' CSI, 'O' SS3
  char final_byte;
  int number;     // the first parameter, or kAny
  bool extended;  // code is a scan code after a 0 byte, else a key byte
  uint8_t code;
};
constexpr KeyRow kKeys[] = {
    // The cursor keys, the same after CSI and after SS3.
    {'[', 'A', kAny, true, SCAN_UP},
    {'[', 'B', kAny, true, SCAN_DOWN},
    {'[', 'C', kAny, true, SCAN_RIGHT},
    {'[', 'D', kAny, true, SCAN_LEFT},
    {'[', 'H', kAny, true, SCAN_HOME},
    {'[', 'F', kAny, true, SCAN_END},
    {'O', 'A', kAny, true, SCAN_UP},
    {'O', 'B', kAny, true, SCAN_DOWN},
    {'O', 'C', kAny, true, SCAN_RIGHT},
    {'O', 'D', kAny, true, SCAN_LEFT},
    {'O', 'H', kAny, true, SCAN_HOME},
    {'O', 'F', kAny, true, SCAN_END},
    {'[', 'Z', kAny, true, SCAN_SHIFT_TAB},
    // F1 to F4: SS3 P..S, and xterm's with a modifier, ESC [ 1 ; 2 P.
    {'O', 'P', kAny, true, SCAN_F1},
    {'O', 'Q', kAny, true, SCAN_F1 + 1},
    {'O', 'R', kAny, true, SCAN_F1 + 2},
    {'O', 'S', kAny, true, SCAN_F1 + 3},
    {'[', 'P', kAny, true, SCAN_F1},
    {'[', 'Q', kAny, true, SCAN_F1 + 1},
    {'[', 'R', kAny, true, SCAN_F1 + 2},
    {'[', 'S', kAny, true, SCAN_F1 + 3},
    // The editing keys and the function keys as VT220s number them.
    {'[', '~', 1, true, SCAN_HOME},
    {'[', '~', 7, true, SCAN_HOME},
    {'[', '~', 2, true, SCAN_INS},
    {'[', '~', 3, true, SCAN_DEL},
    {'[', '~', 4, true, SCAN_END},
    {'[', '~', 8, true, SCAN_END},
    {'[', '~', 5, true, SCAN_PGUP},
    {'[', '~', 6, true, SCAN_PGDN},
    {'[', '~', 11, true, SCAN_F1},
    {'[', '~', 12, true, SCAN_F1 + 1},
    {'[', '~', 13, true, SCAN_F1 + 2},
    {'[', '~', 14, true, SCAN_F1 + 3},
    {'[', '~', 15, true, SCAN_F1 + 4},
    {'[', '~', 17, true, SCAN_F1 + 5},
    {'[', '~', 18, true, SCAN_F1 + 6},
    {'[', '~', 19, true, SCAN_F1 + 7},
    {'[', '~', 20, true, SCAN_F1 + 8},
    {'[', '~', 21, true, SCAN_F1 + 9},
    {'[', '~', 23, true, SCAN_F11},
    {'[', '~', 24, true, SCAN_F12},
    // The keypad in application mode.
    {'O', 'M', kAny, false, KEY_ENTER},
    {'O', 'p', kAny, false, '0'},
    {'O', 'q', kAny, false, '1'},
    {'O', 'r', kAny, false, '2'},
    {'O', 's', kAny, false, '3'},
    {'O', 't', kAny, false, '4'},
    {'O', 'u', kAny, false, '5'},
    {'O', 'v', kAny, false, '6'},
    {'O', 'w', kAny, false, '7'},
    {'O', 'x', kAny, false, '8'},
    {'O', 'y', kAny, false, '9'},
    {'O', 'j', kAny, false, '*'},
    {'O', 'k', kAny, false, '+'},
    {'O', 'l', kAny, false, ','},
    {'O', 'm', kAny, false, '-'},
    {'O', 'n', kAny, false, '.'},
    {'O', 'o', kAny, false, '/'},
    {'O', 'X', kAny, false, '='},
    // The kitty keyboard protocol, left on by another program: CSI, the key's
    // number, the modifiers and u. Its keys that are no text, and the
    // keypad; a text key is its character (see kitty_text_key).
    {'[', 'u', 27, false, KEY_ESC},
    {'[', 'u', 13, false, KEY_ENTER},
    {'[', 'u', 9, false, KEY_TAB},
    {'[', 'u', 127, false, KEY_BACKSPACE},
    {'[', 'u', 57399, false, '0'},
    {'[', 'u', 57400, false, '1'},
    {'[', 'u', 57401, false, '2'},
    {'[', 'u', 57402, false, '3'},
    {'[', 'u', 57403, false, '4'},
    {'[', 'u', 57404, false, '5'},
    {'[', 'u', 57405, false, '6'},
    {'[', 'u', 57406, false, '7'},
    {'[', 'u', 57407, false, '8'},
    {'[', 'u', 57408, false, '9'},
    {'[', 'u', 57409, false, '.'},
    {'[', 'u', 57410, false, '/'},
    {'[', 'u', 57411, false, '*'},
    {'[', 'u', 57412, false, '-'},
    {'[', 'u', 57413, false, '+'},
    {'[', 'u', 57414, false, KEY_ENTER},
    {'[', 'u', 57415, false, '='},
    {'[', 'u', 57416, false, ','},
    {'[', 'u', 57417, true, SCAN_LEFT},
    {'[', 'u', 57418, true, SCAN_RIGHT},
    {'[', 'u', 57419, true, SCAN_UP},
    {'[', 'u', 57420, true, SCAN_DOWN},
    {'[', 'u', 57421, true, SCAN_PGUP},
    {'[', 'u', 57422, true, SCAN_PGDN},
    {'[', 'u', 57423, true, SCAN_HOME},
    {'[', 'u', 57424, true, SCAN_END},
    {'[', 'u', 57425, true, SCAN_INS},
    {'[', 'u', 57426, true, SCAN_DEL},
};

// The scan code of the key a character sits on, as Alt with it reports
// (ESC then the character): the letters, the digit row and the enhanced
// keyboard's punctuation.
struct AltRow {
  char c;
  uint8_t scan;
};
constexpr AltRow kAltKeys[] = {
    {'q', 16},  {'w', 17},  {'e', 18},  {'r', 19},  {'t', 20},  {'y', 21},  {'u', 22},  {'i', 23},
    {'o', 24},  {'p', 25},  {'[', 26},  {']', 27},  {'a', 30},  {'s', 31},  {'d', 32},  {'f', 33},
    {'g', 34},  {'h', 35},  {'j', 36},  {'k', 37},  {'l', 38},  {';', 39},  {'\'', 40}, {'`', 41},
    {'\\', 43}, {'z', 44},  {'x', 45},  {'c', 46},  {'v', 47},  {'b', 48},  {'n', 49},  {'m', 50},
    {',', 51},  {'.', 52},  {'/', 53},  {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124},
    {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
};

int alt_scan(uint8_t c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  for (const AltRow& row : kAltKeys) {
    if (static_cast<uint8_t>(row.c) == c) return row.scan;
  }
  return -1;
}

// The number at a parameter's place in a parameter string ("1;5": 1 at 0, 5
// at 1), or at a place within it ("104:72;2": 72 at 0, 1), or def when there
// is none. Huge numbers saturate instead of overflowing.
int param(const char* p, int n, int index, int def, int sub = 0) {
  int i = 0;
  for (int k = 0; k < index; ++k) {
    while (i < n && p[i] != ';') ++i;
    if (i >= n) return def;
    ++i;
  }
  for (int k = 0; k < sub; ++k) {
    while (i < n && p[i] != ';' && p[i] != ':') ++i;
    if (i >= n || p[i] != ':') return def;
    ++i;
  }
  if (i >= n || p[i] < '0' || p[i] > '9') return def;
  int v = 0;
  while (i < n && p[i] >= '0' && p[i] <= '9') {
    v = std::min(v * 10 + (p[i] - '0'), 1000000);
    ++i;
  }
  return v;
}

// The kitty protocol's modifiers, less one as sent, and its event types.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kCapsLock = 64;
constexpr int kRelease = 3;

// A text key in the kitty protocol's form: CSI, its character's code point
// (the unshifted key, the shifted one after a colon when the terminal says),
// the modifiers, the text it types when the terminal says, and u. What a DOS
// keyboard gives for it: the character, Shift making a capital, Ctrl the
// control byte, Alt the key's scan code. Keys with no character of the code
// page (the modifiers alone, media keys) give nothing.
void kitty_text_key(const char* p, int n, InputSink& sink) {
  const int mods = std::max(param(p, n, 1, 1) - 1, 0);
  int c = param(p, n, 0, -1);
  const int shifted = param(p, n, 0, -1, 1);
  const int text = param(p, n, 2, -1);
  if (mods & kAlt) {
    const int scan = c >= 0 && c < 0x80 ? alt_scan(static_cast<uint8_t>(c)) : -1;
    if (scan >= 0) sink.extended(static_cast<uint8_t>(scan));
    return;
  }
  if (mods & kCtrl) {
    if (c >= 'a' && c <= 'z') {
      sink.key(static_cast<uint8_t>(c - 'a' + 1));
    } else if (c == ' ' || c == '2' || c == '@') {
      sink.extended(SCAN_CTRL_AT);
    } else if (c >= '[' && c <= '_') {
      sink.key(static_cast<uint8_t>(c - '@'));
    }
    return;
  }
  if (text > 0) {
    c = text;
  } else if ((mods & kShift) && shifted > 0) {
    c = shifted;
  } else if (c >= 'a' && c <= 'z' && ((mods & kShift) != 0) != ((mods & kCapsLock) != 0)) {
    c -= 'a' - 'A';
  }
  if (c >= 0x20 && c < 0x7F) {
    sink.key(static_cast<uint8_t>(c));
  } else if (c >= 0x80) {
    const int code = cp437_from_unicode(static_cast<char32_t>(c));
    if (code >= 0) sink.key(static_cast<uint8_t>(code));
  }
}

}  // namespace

InputDecoder::InputDecoder() : InputDecoder(Options()) {}
InputDecoder::InputDecoder(Options options) : options_(options) {}

void InputDecoder::reset() {
  state_ = State::kGround;
  nparams_ = 0;
  intermediate_ = false;
  overflow_ = false;
  string_len_ = 0;
  x10_len_ = 0;
  utf8_need_ = 0;
}

void InputDecoder::feed(const uint8_t* data, size_t n, InputSink& sink) {
  // What a byte does in each state, in the order of State.
  using Step = void (InputDecoder::*)(uint8_t, InputSink&);
  static constexpr Step kSteps[] = {
      &InputDecoder::ground,   &InputDecoder::escape,  &InputDecoder::sequence,
      &InputDecoder::sequence, &InputDecoder::string,  &InputDecoder::string,
      &InputDecoder::x10,      &InputDecoder::linux_f, &InputDecoder::utf8,
  };
  static_assert(std::size(kSteps) == static_cast<size_t>(State::kUtf8) + 1);
  for (size_t i = 0; i < n; ++i) {
    const Step step = kSteps[static_cast<size_t>(state_)];
    (this->*step)(data[i], sink);
  }
}

void InputDecoder::sequence(uint8_t b, InputSink& sink) {
  if (b >= 0x30 && b <= 0x3F) {
    if (!intermediate_ && nparams_ < kMaxParams) {
      params_[nparams_++] = static_cast<char>(b);
    } else {
      overflow_ = true;
    }
    return;
  }
  if (b >= 0x20 && b <= 0x2F) {
    intermediate_ = true;
    return;
  }
  if (b < 0x40 || b > 0x7E) {
    // Not part of any sequence: the sequence was broken; the byte stands
    // for itself.
    reset();
    ground(b, sink);
    return;
  }
  const bool csi = state_ == State::kCsi;
  const bool bare = nparams_ == 0 && !intermediate_;
  // ESC [ M and three bytes: a mouse report in X10's coding; ESC [ [ and a
  // letter: the Linux console's F1 to F5.
  if (csi && bare && b == 'M') {
    state_ = State::kX10;
    x10_len_ = 0;
    return;
  }
  if (csi && bare && b == '[') {
    state_ = State::kLinuxF;
    return;
  }
  if (!overflow_ && !intermediate_) dispatch(csi, b, sink);
  reset();
}

void InputDecoder::string(uint8_t b, InputSink&) {
  // An OSC, DCS, APC or PM string (a terminal's reply): swallowed up to BEL
  // or ST, whatever it holds.
  if (state_ == State::kStringEsc) {
    if (b == '\\') {
      reset();
    } else {
      state_ = State::kString;
    }
  } else if (b == 0x07) {
    reset();
  } else if (b == 0x1B) {
    state_ = State::kStringEsc;
  } else if (++string_len_ > 4096) {
    // Longer than any reply: it was never one.
    reset();
  }
}

void InputDecoder::x10(uint8_t b, InputSink& sink) {
  x10_[x10_len_++] = b;
  if (x10_len_ < 3) return;
  reset();
  const int code = x10_[0] - 32;
  if (code >= 0 && x10_[1] > 32 && x10_[2] > 32) {
    mouse_report(code, x10_[1] - 32, x10_[2] - 32, false, sink);
  }
}

void InputDecoder::linux_f(uint8_t b, InputSink& sink) {
  reset();
  if (b >= 'A' && b <= 'E') {
    sink.extended(static_cast<uint8_t>(SCAN_F1 + (b - 'A')));
  } else if (b < 0x20 || b >= 0x7F) {
    ground(b, sink);
  }
}

void InputDecoder::utf8(uint8_t b, InputSink& sink) {
  if ((b & 0xC0) != 0x80) {
    reset();
    ground(b, sink);
    return;
  }
  utf8_cp_ = (utf8_cp_ << 6) | (b & 0x3F);
  if (--utf8_need_ > 0) return;
  reset();
  const int code = cp437_from_unicode(utf8_cp_);
  if (code >= 0) sink.key(static_cast<uint8_t>(code));
}

void InputDecoder::ground(uint8_t b, InputSink& sink) {
  if (b == 0x1B) {
    state_ = State::kEsc;
  } else if (b == 0x7F || b == 0x08) {
    sink.key(KEY_BACKSPACE);
  } else if (b == 0x00) {
    sink.extended(SCAN_CTRL_AT);
  } else if (b == '\n' && options_.lf_is_enter) {
    sink.key(KEY_ENTER);
  } else if (b < 0x80) {
    sink.key(b);
  } else if (!options_.utf8) {
    const int code = cp437_from_unicode(b);
    if (code >= 0) sink.key(static_cast<uint8_t>(code));
  } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
    state_ = State::kUtf8;
    utf8_cp_ = b & 0x1F;
    utf8_need_ = 1;
  } else if ((b & 0xF0) == 0xE0) {
    state_ = State::kUtf8;
    utf8_cp_ = b & 0x0F;
    utf8_need_ = 2;
  } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
    state_ = State::kUtf8;
    utf8_cp_ = b & 0x07;
    utf8_need_ = 3;
  }
  // Any other byte >= 128 is not UTF-8 and no key.
}

bool InputDecoder::takes(uint8_t b) const {
  switch (state_) {
    case State::kEsc:
      return !options_.scripted || b == '[' || b == 'O';
    case State::kCsi:
    case State::kSs3:
    case State::kLinuxF:
      return b >= 0x20 && b <= 0x7E;
    case State::kUtf8:
      return (b & 0xC0) == 0x80;
    default:
      return true;
  }
}

void InputDecoder::escape(uint8_t b, InputSink& sink) {
  reset();
  if (options_.scripted && b != '[' && b != 'O') {
    sink.key(KEY_ESC);
    ground(b, sink);
    return;
  }
  switch (b) {
    case '[':
      state_ = State::kCsi;
      return;
    case 'O':
      state_ = State::kSs3;
      return;
    case ']':
    case 'P':
    case '_':
    case '^':
      state_ = State::kString;
      string_intro_ = b;
      return;
    case 0x1B:
      // Esc pressed twice; the second may still start a sequence.
      sink.key(KEY_ESC);
      state_ = State::kEsc;
      return;
    case 0x7F:
    case 0x08:
      sink.extended(SCAN_ALT_BACKSPACE);
      return;
    case '\r':
      sink.extended(SCAN_ALT_ENTER);
      return;
    default:
      break;
  }
  const int scan = alt_scan(b);
  if (scan >= 0) {
    sink.extended(static_cast<uint8_t>(scan));
  } else {
    sink.key(KEY_ESC);
    ground(b, sink);
  }
}

void InputDecoder::expire(InputSink& sink) {
  const State s = state_;
  const bool bare = nparams_ == 0 && !intermediate_;
  const int string_len = string_len_;
  reset();
  if (s == State::kEsc) {
    sink.key(KEY_ESC);
  } else if ((s == State::kCsi || s == State::kSs3) && bare) {
    // Alt+[ and Alt+O.
    sink.extended(static_cast<uint8_t>(alt_scan(s == State::kCsi ? '[' : 'O')));
  } else if (s == State::kString && string_len == 0) {
    // Alt with ], P, _ or ^ looks like the start of a terminal's reply.
    const int scan = alt_scan(string_intro_);
    if (scan >= 0) sink.extended(static_cast<uint8_t>(scan));
  }
}

void InputDecoder::dispatch(bool csi, uint8_t f, InputSink& sink) {
  const char* p = params_;
  const int n = nparams_;
  if (csi && n > 0 && p[0] == '<') {
    if (f == 'M' || f == 'm') {
      const int code = param(p + 1, n - 1, 0, -1);
      const int x = param(p + 1, n - 1, 1, -1);
      const int y = param(p + 1, n - 1, 2, -1);
      if (code >= 0 && x >= 1 && y >= 1) mouse_report(code, x, y, f == 'm', sink);
    }
    return;
  }
  // Replies to queries (?, >, =) are no keys.
  if (n > 0 && (p[0] < '0' || p[0] > ';')) {
    if (csi) sink.report(f, std::string_view(p, static_cast<size_t>(n)));
    return;
  }
  // A key let go (the kitty protocol's event types, when asked for) is no
  // key: its press was.
  if (csi && param(p, n, 1, 1, 1) == kRelease) return;
  const char intro = csi ? '[' : 'O';
  const int number = param(p, n, 0, -1);
  for (const KeyRow& row : kKeys) {
    if (row.intro != intro || static_cast<uint8_t>(row.final_byte) != f) continue;
    if (row.number != kAny && row.number != number) continue;
    if (row.extended) {
      sink.extended(row.code);
    } else {
      sink.key(row.code);
    }
    return;
  }
  if (csi && f == 'u') {
    kitty_text_key(p, n, sink);
    return;
  }
  // Anything else (200/201, the paste brackets, and the rest) is no key.
}

void InputDecoder::mouse_report(int code, int x, int y, bool release, InputSink& sink) {
  if (code & 128) return;  // buttons 8 and up
  const int button = code & 3;
  if (code & 64) {
    // The wheel scrolls as the arrow keys would; sideways it does nothing.
    if (!options_.wheel_as_arrows) return;
    if (!release && button == 0) sink.extended(SCAN_UP);
    if (!release && button == 1) sink.extended(SCAN_DOWN);
    return;
  }
  static constexpr int kBit[3] = {1, 4, 2};  // left, middle, right
  if (release) {
    if (button == 3) {
      buttons_ = 0;
    } else {
      buttons_ &= ~kBit[button];
    }
  } else if (button == 3) {
    // Motion with no button held, or the legacy report of a release.
    buttons_ = 0;
  } else {
    buttons_ |= kBit[button];
  }
  sink.mouse(std::clamp(x, 1, VIDEO_COLS), std::clamp(y, 1, VIDEO_ROWS), buttons_);
}

}  // namespace dos
