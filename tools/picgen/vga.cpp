#include "tools/picgen/vga.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

namespace picgen {
namespace {

constexpr int kArtColours = 254;

uint8_t to_dac(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 63.f)); }
int key(Dac c) { return (c.r << 12) | (c.g << 6) | c.b; }

struct Box {
  using Iter = std::vector<std::pair<int, int>>::iterator;  // (colour key, pixel count)
  Iter first, last;
  long long pixels = 0;
  int range[3] = {0, 0, 0};
  Box(Iter f, Iter l, long long n) : first(f), last(l), pixels(n) {
    for (int channel = 0; channel < 3; ++channel) {
      int lo = 63, hi = 0;
      for (auto it = first; it != last; ++it) {
        int v = (it->first >> (12 - 6 * channel)) & 63;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      range[channel] = hi - lo;
    }
  }
  int widest() const { return std::max({range[0], range[1], range[2]}); }
};

// 3x5 glyphs, rows top to bottom, bit 2 the left column.
const std::map<char, std::array<uint8_t, 5>>& font() {
  static const std::map<char, std::array<uint8_t, 5>> font = {
      {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}},
      {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
      {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}},
      {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
      {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}},
      {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
      {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}},
      {'V', {5, 5, 5, 2, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
      {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'[', {6, 4, 4, 4, 6}},
      {']', {3, 1, 1, 1, 3}}, {'/', {1, 1, 2, 4, 4}}, {' ', {0, 0, 0, 0, 0}},
      {'.', {0, 0, 0, 0, 2}}, {'-', {0, 0, 7, 0, 0}},
  };
  return font;
}

}  // namespace

IndexedPicture quantize(const Canvas& canvas, float dither, Rgb ink, Rgb shadow) {
  IndexedPicture out;
  out.width = canvas.width();
  out.height = canvas.height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);

  std::vector<Dac> dac(out.pixels.size());
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const Rgb& c = canvas.at(x, y);
      float d = dither > 0 ? (bayer4(x, y) - 0.5f) * dither / 255.f : 0.f;
      dac[static_cast<size_t>(y) * out.width + x] = {to_dac(c.r + d), to_dac(c.g + d),
                                                     to_dac(c.b + d)};
    }
  }

  std::vector<int> counts(1 << 18, 0);
  for (Dac c : dac) ++counts[key(c)];
  std::vector<std::pair<int, int>> colours;
  for (int k = 0; k < (1 << 18); ++k) {
    if (counts[k]) colours.push_back({k, counts[k]});
  }

  std::vector<Box> boxes;
  boxes.push_back(Box(colours.begin(), colours.end(), static_cast<long long>(out.pixels.size())));
  while (static_cast<int>(boxes.size()) < kArtColours) {
    // Split the box where most pixels meet the widest spread of colour.
    int best = -1;
    long long best_score = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].last - boxes[i].first < 2) continue;
      int range = boxes[i].widest();
      long long score = range * (1 + static_cast<long long>(std::sqrt(boxes[i].pixels)));
      if (score > best_score) {
        best_score = score;
        best = static_cast<int>(i);
      }
    }
    if (best < 0) break;
    Box box = boxes[best];
    int channel = static_cast<int>(std::max_element(box.range, box.range + 3) - box.range);
    int shift = 12 - 6 * channel;
    std::sort(box.first, box.last, [shift](const auto& a, const auto& b) {
      int va = (a.first >> shift) & 63, vb = (b.first >> shift) & 63;
      return va != vb ? va < vb : a.first < b.first;
    });
    long long half = box.pixels / 2, seen = 0;
    auto mid = box.first;
    while (mid != box.last - 1 && seen + mid->second <= half) seen += (mid++)->second;
    if (mid == box.first) ++mid;
    long long left = 0;
    for (auto it = box.first; it != mid; ++it) left += it->second;
    boxes[best] = Box(box.first, mid, left);
    boxes.push_back(Box(mid, box.last, box.pixels - left));
  }

  // Means of the boxes, then Lloyd rounds over the distinct colours.
  struct Acc {
    double r = 0, g = 0, b = 0, n = 0;
  };
  std::vector<Dac> palette;
  for (const Box& box : boxes) {
    Acc a;
    for (auto it = box.first; it != box.last; ++it) {
      a.r += ((it->first >> 12) & 63) * static_cast<double>(it->second);
      a.g += ((it->first >> 6) & 63) * static_cast<double>(it->second);
      a.b += (it->first & 63) * static_cast<double>(it->second);
      a.n += it->second;
    }
    palette.push_back({static_cast<uint8_t>(std::lround(a.r / a.n)),
                       static_cast<uint8_t>(std::lround(a.g / a.n)),
                       static_cast<uint8_t>(std::lround(a.b / a.n))});
  }
  auto nearest = [&palette](int key) {
    int r = (key >> 12) & 63, g = (key >> 6) & 63, b = key & 63;
    int best = 0, best_d = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
      // Green weighs most and blue least, as the eye does.
      int dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
      int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (d < best_d) {
        best_d = d;
        best = static_cast<int>(i);
      }
    }
    return best;
  };
  std::vector<int> assigned(colours.size());
  for (int round = 0; round < 4; ++round) {
    std::vector<Acc> acc(palette.size());
    for (size_t i = 0; i < colours.size(); ++i) {
      assigned[i] = nearest(colours[i].first);
      Acc& a = acc[assigned[i]];
      double n = colours[i].second;
      a.r += ((colours[i].first >> 12) & 63) * n;
      a.g += ((colours[i].first >> 6) & 63) * n;
      a.b += (colours[i].first & 63) * n;
      a.n += n;
    }
    for (size_t i = 0; i < palette.size(); ++i) {
      if (acc[i].n > 0) {
        palette[i] = {static_cast<uint8_t>(std::lround(acc[i].r / acc[i].n)),
                      static_cast<uint8_t>(std::lround(acc[i].g / acc[i].n)),
                      static_cast<uint8_t>(std::lround(acc[i].b / acc[i].n))};
      }
    }
  }
  std::vector<int16_t> lookup(1 << 18, -1);
  for (size_t i = 0; i < colours.size(); ++i) {
    lookup[colours[i].first] = static_cast<int16_t>(nearest(colours[i].first));
  }
  for (size_t i = 0; i < palette.size(); ++i) out.palette[i] = palette[i];
  out.palette[kInkIndex] = {to_dac(ink.r), to_dac(ink.g), to_dac(ink.b)};
  out.palette[kShadowIndex] = {to_dac(shadow.r), to_dac(shadow.g), to_dac(shadow.b)};
  for (size_t i = 0; i < dac.size(); ++i) out.pixels[i] = static_cast<uint8_t>(lookup[key(dac[i])]);
  return out;
}

bool write_gif(const IndexedPicture& picture, const std::string& path, std::string& error) {
  const std::string temp = path + ".part";
  int code = 0;
  // Opened here rather than by giflib, which would make the file readable by its owner only.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  GifFileType* gif = EGifOpenFileHandle(fd, &code);  // from here giflib closes fd
  if (!gif) {
    ::close(fd);
    error = "cannot create " + temp + ": " + GifErrorString(code);
    std::remove(temp.c_str());
    return false;
  }
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    // 6-bit DAC values to 8 bits, the low bits copied from the high so 63 becomes 255.
    const Dac& d = picture.palette[i];
    colours[i] = {static_cast<GifByteType>((d.r << 2) | (d.r >> 4)),
                  static_cast<GifByteType>((d.g << 2) | (d.g >> 4)),
                  static_cast<GifByteType>((d.b << 2) | (d.b >> 4))};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  bool ok = map && EGifPutScreenDesc(gif, picture.width, picture.height, 6, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(picture.width));
  for (int y = 0; ok && y < picture.height; ++y) {
    std::copy_n(picture.pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width, picture.width,
                row.begin());
    ok = EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
  }
  if (!ok) error = std::string("cannot write ") + temp + ": " + GifErrorString(gif->Error);
  if (map) GifFreeMapObject(map);
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
    error = "cannot finish " + temp + ": " + GifErrorString(code);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path;
    ok = false;
  }
  if (!ok) std::remove(temp.c_str());
  return ok;
}

int signature_width(const std::string& text) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

void sign(IndexedPicture& picture, const std::string& text, int right, int bottom, int scale) {
  const int left = right - signature_width(text) * scale;
  const int top = bottom - 5 * scale;
  auto plot = [&](int x, int y, int index) {
    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) {
      picture.pixels[static_cast<size_t>(y) * picture.width + x] = static_cast<uint8_t>(index);
    }
  };
  for (int pass = 0; pass < 2; ++pass) {
    int offset = pass == 0 ? scale : 0;  // the shadow first, one font pixel down and right
    int index = pass == 0 ? kShadowIndex : kInkIndex;
    for (size_t i = 0; i < text.size(); ++i) {
      auto glyph =
          font().find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
      if (glyph == font().end()) continue;
      for (int gy = 0; gy < 5; ++gy) {
        for (int gx = 0; gx < 3; ++gx) {
          if (!(glyph->second[gy] & (4 >> gx))) continue;
          int x0 = left + (static_cast<int>(i) * 4 + gx) * scale + offset;
          int y0 = top + gy * scale + offset;
          for (int sy = 0; sy < scale; ++sy) {
            for (int sx = 0; sx < scale; ++sx) plot(x0 + sx, y0 + sy, index);
          }
        }
      }
    }
  }
}

}  // namespace picgen
