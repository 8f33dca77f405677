#include "dos/input_decoder.h"

#include <algorithm>

#include "dos/cp437.h"
#include "dos/dos.h"

namespace dos {
namespace {

// BIOS scan codes.
constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr uint8_t kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kF1 = 59, kF11 = 133, kF12 = 134;
constexpr uint8_t kShiftTab = 15, kCtrlAt = 3, kAltBackspace = 14, kAltEnter = 28;

// The cursor keys, the same final byte after CSI and after SS3.
int cursor_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    default:
      return -1;
  }
}
constexpr uint8_t kAltBracket = 26, kAltO = 24;

// The scan code of the key a character sits on, as Alt with it reports:
// letters, the digit row (Alt+1 .. Alt+0 are 120..129), and the enhanced
// keyboard's punctuation.
int alt_scan(uint8_t c) {
  static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  switch (c) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    default:
      return -1;
  }
}

// The first number of a parameter string ("1;5" -> 1), or def when empty.
// Huge numbers saturate instead of overflowing.
int param(const char* p, int n, int index, int def) {
  int i = 0;
  for (int k = 0; k < index; ++k) {
    while (i < n && p[i] != ';') ++i;
    if (i >= n) return def;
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
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = data[i];
    switch (state_) {
      case State::kGround:
        ground(b, sink);
        break;
      case State::kEsc:
        escape(b, sink);
        break;
      case State::kCsi:
      case State::kSs3:
        if (b >= 0x30 && b <= 0x3F) {
          if (!intermediate_ && nparams_ < kMaxParams) {
            params_[nparams_++] = static_cast<char>(b);
          } else {
            overflow_ = true;
          }
        } else if (b >= 0x20 && b <= 0x2F) {
          intermediate_ = true;
        } else if (b >= 0x40 && b <= 0x7E) {
          const bool csi = state_ == State::kCsi;
          if (csi && b == 'M' && nparams_ == 0 && !intermediate_) {
            state_ = State::kX10;
            x10_len_ = 0;
            break;
          }
          if (csi && b == '[' && nparams_ == 0 && !intermediate_) {
            state_ = State::kLinuxF;
            break;
          }
          state_ = State::kGround;
          if (!overflow_ && !intermediate_) {
            if (csi) {
              dispatch_csi(b, sink);
            } else {
              dispatch_ss3(b, sink);
            }
          }
          reset();
        } else {
          // Not part of any sequence: the sequence was broken; the byte
          // stands for itself.
          reset();
          ground(b, sink);
        }
        break;
      case State::kString:
        // An OSC, DCS, APC or PM string (a terminal's reply): swallowed up
        // to BEL or ST, whatever it holds.
        if (b == 0x07) {
          reset();
        } else if (b == 0x1B) {
          state_ = State::kStringEsc;
        } else if (++string_len_ > 4096) {
          // Longer than any reply: it was never one.
          reset();
        }
        break;
      case State::kStringEsc:
        if (b == '\\') {
          reset();
        } else {
          state_ = State::kString;
        }
        break;
      case State::kX10:
        x10_[x10_len_++] = b;
        if (x10_len_ == 3) {
          reset();
          const int code = x10_[0] - 32;
          if (code >= 0 && x10_[1] > 32 && x10_[2] > 32) {
            mouse_report(code, x10_[1] - 32, x10_[2] - 32, false, sink);
          }
        }
        break;
      case State::kLinuxF:
        reset();
        if (b >= 'A' && b <= 'E') {
          sink.extended(static_cast<uint8_t>(kF1 + (b - 'A')));
        } else if (b < 0x20 || b >= 0x7F) {
          ground(b, sink);
        }
        break;
      case State::kUtf8:
        if ((b & 0xC0) != 0x80) {
          reset();
          ground(b, sink);
          break;
        }
        utf8_cp_ = (utf8_cp_ << 6) | (b & 0x3F);
        if (--utf8_need_ == 0) {
          reset();
          const int code = cp437_from_unicode(utf8_cp_);
          if (code >= 0) sink.key(static_cast<uint8_t>(code));
        }
        break;
    }
  }
}

void InputDecoder::ground(uint8_t b, InputSink& sink) {
  if (b == 0x1B) {
    state_ = State::kEsc;
  } else if (b == 0x7F || b == 0x08) {
    sink.key(8);
  } else if (b == 0x00) {
    sink.extended(kCtrlAt);
  } else if (b == '\n' && options_.lf_is_enter) {
    sink.key(13);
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

void InputDecoder::escape(uint8_t b, InputSink& sink) {
  reset();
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
      sink.key(27);
      state_ = State::kEsc;
      return;
    case 0x7F:
    case 0x08:
      sink.extended(kAltBackspace);
      return;
    case '\r':
      sink.extended(kAltEnter);
      return;
    default:
      break;
  }
  const int scan = alt_scan(b);
  if (scan >= 0) {
    sink.extended(static_cast<uint8_t>(scan));
  } else {
    sink.key(27);
    ground(b, sink);
  }
}

void InputDecoder::expire(InputSink& sink) {
  const State s = state_;
  const bool bare = nparams_ == 0 && !intermediate_;
  const int string_len = string_len_;
  reset();
  if (s == State::kEsc) {
    sink.key(27);
  } else if (s == State::kCsi && bare) {
    sink.extended(kAltBracket);
  } else if (s == State::kSs3 && bare) {
    sink.extended(kAltO);
  } else if (s == State::kString && string_len == 0) {
    // Alt with ], P, _ or ^ looks like the start of a terminal's reply.
    const int scan = alt_scan(string_intro_);
    if (scan >= 0) sink.extended(static_cast<uint8_t>(scan));
  }
}

void InputDecoder::dispatch_csi(uint8_t f, InputSink& sink) {
  const char* p = params_;
  const int n = nparams_;
  if (n > 0 && p[0] == '<') {
    if (f == 'M' || f == 'm') {
      const int code = param(p + 1, n - 1, 0, -1);
      const int x = param(p + 1, n - 1, 1, -1);
      const int y = param(p + 1, n - 1, 2, -1);
      if (code >= 0 && x >= 1 && y >= 1) mouse_report(code, x, y, f == 'm', sink);
    }
    return;
  }
  // Replies to queries (?, >, =) are no keys.
  if (n > 0 && (p[0] < '0' || p[0] > ';')) return;
  if (const int scan = cursor_key(f); scan >= 0) {
    sink.extended(static_cast<uint8_t>(scan));
    return;
  }
  switch (f) {
    case 'Z':
      sink.extended(kShiftTab);
      return;
    // xterm's F1..F4 with a modifier: ESC [ 1 ; 2 P.
    case 'P':
      sink.extended(kF1);
      return;
    case 'Q':
      sink.extended(kF1 + 1);
      return;
    case 'R':
      sink.extended(kF1 + 2);
      return;
    case 'S':
      sink.extended(kF1 + 3);
      return;
    case '~':
      break;
    default:
      return;
  }
  const int k = param(p, n, 0, -1);
  int scan = -1;
  switch (k) {
    case 1:
    case 7:
      scan = kHome;
      break;
    case 2:
      scan = kIns;
      break;
    case 3:
      scan = kDel;
      break;
    case 4:
    case 8:
      scan = kEnd;
      break;
    case 5:
      scan = kPgUp;
      break;
    case 6:
      scan = kPgDn;
      break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      scan = kF1 + (k - 11);
      break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      scan = kF1 + 5 + (k - 17);
      break;
    case 23:
      scan = kF11;
      break;
    case 24:
      scan = kF12;
      break;
    default:
      break;  // 200/201 (paste brackets) and the rest
  }
  if (scan >= 0) sink.extended(static_cast<uint8_t>(scan));
}

void InputDecoder::dispatch_ss3(uint8_t f, InputSink& sink) {
  if (const int scan = cursor_key(f); scan >= 0) {
    sink.extended(static_cast<uint8_t>(scan));
    return;
  }
  switch (f) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      sink.extended(static_cast<uint8_t>(kF1 + (f - 'P')));
      return;
    case 'M':
      sink.key(13);
      return;  // keypad Enter
    default:
      break;
  }
  // The keypad in application mode.
  if (f >= 'p' && f <= 'y') {
    sink.key(static_cast<uint8_t>('0' + (f - 'p')));
    return;
  }
  static constexpr struct {
    char f, key;
  } kPad[] = {{'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='}};
  for (const auto& e : kPad) {
    if (e.f == f) sink.key(static_cast<uint8_t>(e.key));
  }
}

void InputDecoder::mouse_report(int code, int x, int y, bool release, InputSink& sink) {
  if (code & 128) return;  // buttons 8 and up
  const int button = code & 3;
  if (code & 64) {
    // The wheel scrolls as the arrow keys would; sideways it does nothing.
    if (!options_.wheel_as_arrows) return;
    if (!release && button == 0) sink.extended(kUp);
    if (!release && button == 1) sink.extended(kDown);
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
