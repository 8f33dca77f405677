#include "viewer/picture.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "dos/regular_file.h"

namespace viewer {
namespace {

struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

int read_from_source(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<Source*>(gif->UserData);
  if (wanted <= 0) return 0;
  size_t n = std::min(static_cast<size_t>(wanted), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

LoadedPicture fail(std::string why) { return LoadedPicture{std::nullopt, std::move(why)}; }

std::string damaged(const std::string& name, int code) {
  if (code == D_GIF_ERR_READ_FAILED) return name + " is cut short: the picture ends too soon";
  const char* why = GifErrorString(code);
  return name + " is a damaged GIF picture" + (why ? std::string(" (") + why + ")" : "");
}

// An extension record: a graphics control block's transparent colour noted,
// the rest skipped. False when the file is damaged there.
bool read_extension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    GraphicsControlBlock control;
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      transparent = control.TransparentColor;
    }
  }
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Row y of the image onto the picture's screen; transparent pixels and those
// off the screen are left as they are.
void put_row(Picture& picture, const GifImageDesc& desc, const ColorMapObject* map,
             const std::vector<GifPixelType>& line, int y, int transparent) {
  const int sy = desc.Top + y;
  if (sy >= picture.height) return;
  for (int x = 0; x < desc.Width; ++x) {
    const int sx = desc.Left + x;
    if (sx >= picture.width) break;
    const int c = line[static_cast<size_t>(x)];
    if (c == transparent) continue;
    const size_t at = static_cast<size_t>(sy) * picture.width + sx;
    picture.index[at] = static_cast<uint8_t>(c);
    uint8_t* rgb = &picture.rgb[at * 3];
    if (!map) {
      // No colour table at all: a grey ramp, as decoders of the time defaulted to.
      rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(c);
    } else if (c < map->ColorCount) {
      rgb[0] = map->Colors[c].Red;
      rgb[1] = map->Colors[c].Green;
      rgb[2] = map->Colors[c].Blue;
    }
  }
}

// The image's rows in the order the file holds them, interlaced or not.
// False when the file is damaged there.
bool read_rows(GifFileType* gif, Picture& picture, const ColorMapObject* map, int transparent) {
  const GifImageDesc& desc = gif->Image;
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int first = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
    for (int y = first; y < desc.Height; y += step) {
      if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
      put_row(picture, desc, map, line, y, transparent);
    }
  }
  return true;
}

}  // namespace

LoadedPicture decode_gif(std::span<const uint8_t> bytes, const std::string& name) {
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF", 3) != 0) {
    return fail(name + " is not a GIF picture");
  }
  Source source{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, read_from_source, &error));
  if (!gif) return fail(damaged(name, error));

  int screen_w = gif->SWidth;
  int screen_h = gif->SHeight;
  if (screen_w > kMaxSide || screen_h > kMaxSide) {
    return fail(name + " is too large a picture (" + std::to_string(screen_w) + "x" +
                std::to_string(screen_h) + ")");
  }

  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return fail(damaged(name, gif->Error));
    if (type == TERMINATE_RECORD_TYPE) return fail(name + " holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      if (!read_extension(gif.get(), transparent)) return fail(damaged(name, gif->Error));
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return fail(damaged(name, D_GIF_ERR_WRONG_RECORD));
    break;
  }

  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(damaged(name, gif->Error));
  const GifImageDesc& desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > kMaxSide || desc.Height > kMaxSide ||
      desc.Left < 0 || desc.Top < 0) {
    return fail(name + " has an image of impossible size");
  }
  // A logical screen of 0x0 is met in the wild: the image then sets the size.
  if (screen_w <= 0 || screen_h <= 0) {
    screen_w = desc.Width;
    screen_h = desc.Height;
  }
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  Picture picture;
  picture.width = screen_w;
  picture.height = screen_h;
  picture.colours = map ? map->ColorCount : 256;
  picture.index.assign(static_cast<size_t>(screen_w) * screen_h, 0);
  picture.rgb.assign(picture.index.size() * 3, 0);
  if (!read_rows(gif.get(), picture, map, transparent)) return fail(damaged(name, gif->Error));
  return LoadedPicture{std::move(picture), {}};
}

LoadedPicture load_picture(const std::string& path) {
  // A device or FIFO is no picture; a file is read as far as its size says,
  // so that one that never ends (a /proc file) cannot hold the viewer.
  struct stat st;
  const int fd = dos::open_regular_file(path.c_str(), st);
  if (fd < 0 && st.st_mode != 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return fail("cannot open picture " + path + ": not a regular file");
  if (fd < 0) return fail("cannot open picture " + path + ": " + std::strerror(errno));
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    return fail(path + " is too large to be a picture");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int why = errno;
      ::close(fd);
      return fail("cannot read picture " + path + ": " + std::strerror(why));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return decode_gif(bytes, path);
}

}  // namespace viewer
