#include "viewer/input.h"

namespace viewer {
namespace {

constexpr char kEsc = '\x1b';

bool IsFinal(char c) { return c >= 0x40 && c <= 0x7e; }

// An SGR mouse report "ESC [ < b ; x ; y M|m" (without the ESC [ <).
InputKind SgrMouse(std::string_view params, char final) {
  int button = 0;
  for (char c : params) {
    if (c == ';') break;
    if (c < '0' || c > '9') return InputKind::kIgnored;
    button = button * 10 + (c - '0');
    if (button > 1023) return InputKind::kIgnored;
  }
  if (button & (32 | 64 | 128)) return InputKind::kIgnored;  // motion, wheel, extra buttons
  return final == 'M' ? InputKind::kPress : InputKind::kRelease;
}

}  // namespace

InputEvent DecodeInput(std::string_view bytes) {
  if (bytes.empty()) return {InputKind::kIncomplete, 0};
  if (bytes[0] != kEsc) return {InputKind::kKey, 1};
  if (bytes.size() == 1) return {InputKind::kIncomplete, 1};

  if (bytes[1] == 'O') {  // SS3: F1-F4 and the cursor keys in application mode
    if (bytes.size() < 3) return {InputKind::kIncomplete, bytes.size()};
    return {InputKind::kKey, 3};
  }
  if (bytes[1] != '[') return {InputKind::kKey, 2};  // Alt with a key

  // The legacy mouse report: ESC [ M and three bytes.
  if (bytes.size() >= 3 && bytes[2] == 'M') {
    if (bytes.size() < 6) return {InputKind::kIncomplete, bytes.size()};
    int b = static_cast<unsigned char>(bytes[3]) - 32;
    if (b & (32 | 64)) return {InputKind::kIgnored, 6};
    return {(b & 3) == 3 ? InputKind::kRelease : InputKind::kPress, 6};
  }

  size_t i = 2;
  while (i < bytes.size() && !IsFinal(bytes[i])) {
    if (static_cast<unsigned char>(bytes[i]) < 0x20) return {InputKind::kKey, i};  // broken off
    ++i;
  }
  if (i >= bytes.size()) return {InputKind::kIncomplete, bytes.size()};
  const size_t length = i + 1;
  const char final = bytes[i];
  std::string_view params = bytes.substr(2, i - 2);

  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    return {SgrMouse(params.substr(1), final), length};
  }
  if (!params.empty() && params[0] == '?' && final == 'c') return {InputKind::kIgnored, length};
  if (params.empty() && (final == 'I' || final == 'O')) return {InputKind::kIgnored, length};
  return {InputKind::kKey, length};
}

}  // namespace viewer
