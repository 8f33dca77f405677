// Reading pictures: good GIFs as drawn, and every bad file refused with its own message.
#include "viewer/picture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace viewer {
namespace {

int collect(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlace = false;
  int transparent = -1;
};

// A GIF of one image whose pixel (x, y) is colour (x + 3y) mod 4, in a 4-entry table.
std::vector<uint8_t> make_gif(int screen_w, int screen_h, Frame f) {
  std::vector<uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, collect, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, screen_w, screen_h, 2, 0, map), GIF_OK);
  if (f.transparent >= 0) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = f.transparent;
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext), GIF_OK);
  }
  EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr), GIF_OK);
  std::vector<int> order;
  if (f.interlace) {
    for (int y = 0; y < f.height; y += 8) order.push_back(y);
    for (int y = 4; y < f.height; y += 8) order.push_back(y);
    for (int y = 2; y < f.height; y += 4) order.push_back(y);
    for (int y = 1; y < f.height; y += 2) order.push_back(y);
  } else {
    for (int y = 0; y < f.height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> line(f.width);
  for (int y : order) {
    for (int x = 0; x < f.width; ++x) line[x] = static_cast<GifPixelType>((x + 3 * y) % 4);
    EXPECT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

TEST(ViewerPicture, DrawsTheFirstImageOntoItsScreen) {
  struct Case {
    const char* what;
    int screen_w, screen_h;
    Frame frame;
  };
  const Case cases[] = {
      {"whole screen", 8, 5, {0, 0, 8, 5}},
      {"interlaced rows back in place", 7, 19, {0, 0, 7, 19, true}},
      {"an image inside the screen", 10, 10, {3, 2, 4, 5}},
      {"an image running off the screen is cut", 6, 4, {4, 2, 5, 5}},
      {"a transparent colour shows black", 5, 5, {0, 0, 5, 5, false, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = make_gif(c.screen_w, c.screen_h, c.frame);
    LoadedPicture got = decode_gif(bytes, "T.GIF");
    ASSERT_TRUE(got.picture) << c.what << ": " << got.error;
    const Picture& p = *got.picture;
    ASSERT_EQ(p.width, c.screen_w) << c.what;
    ASSERT_EQ(p.height, c.screen_h) << c.what;
    ASSERT_EQ(p.rgb.size(), static_cast<size_t>(p.width * p.height * 3));
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        int ix = x - c.frame.left, iy = y - c.frame.top;
        bool covered = ix >= 0 && iy >= 0 && ix < c.frame.width && iy < c.frame.height;
        int colour = covered ? (ix + 3 * iy) % 4 : 0;
        if (colour == c.frame.transparent) colour = 0;
        const uint8_t* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
        uint8_t want[3] = {0, 0, 0};
        if (colour > 0) want[colour - 1] = 255;
        EXPECT_TRUE(px[0] == want[0] && px[1] == want[1] && px[2] == want[2])
            << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(ViewerPicture, RefusesFilesThatAreNoPicture) {
  std::vector<uint8_t> good = make_gif(16, 16, {0, 0, 16, 16});
  std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> huge = good;  // the logical screen claims 65535 x 65535
  huge[6] = huge[7] = huge[8] = huge[9] = 0xff;
  std::vector<uint8_t> no_image(good.begin(), good.begin() + 13 + 12);  // header and table
  no_image.push_back(';');
  std::vector<uint8_t> bad_record = no_image;
  bad_record.back() = 'Q';
  const std::string text = "This is a poem, not a picture.\n";

  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  const Case cases[] = {
      {{}, "X.DAT is not a GIF picture"},
      {{text.begin(), text.end()}, "X.DAT is not a GIF picture"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "X.DAT is a damaged GIF picture (No screen descriptor"},
      {cut, "X.DAT is cut short: the picture ends too soon"},
      {huge, "X.DAT is too large a picture (65535x65535)"},
      {no_image, "X.DAT holds no image"},
      {bad_record, "X.DAT is a damaged GIF picture"},
  };
  for (const Case& c : cases) {
    LoadedPicture got = decode_gif(c.bytes, "X.DAT");
    EXPECT_FALSE(got.picture);
    EXPECT_EQ(got.error.substr(0, c.error.size()), c.error) << got.error;
  }
}

TEST(ViewerPicture, NamesTheFileItCannotOpen) {
  EXPECT_EQ(load_picture("/nonexistent/QMR16.DAT").error,
            "cannot open picture /nonexistent/QMR16.DAT: No such file or directory");
  EXPECT_EQ(load_picture("/").error, "cannot open picture /: Is a directory");
  char dir[] = "/tmp/qmr0-picture-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string path = std::string(dir) + "/QMR13.DAT";
  std::vector<uint8_t> good = make_gif(3, 2, {0, 0, 3, 2});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
  EXPECT_TRUE(load_picture(path).picture);
  std::remove(path.c_str());
  // A FIFO or a device in its place: opened without blocking, refused as what it is; a file
  // that never ends (a /proc file) read only as far as its size says.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  alarm(20);
  EXPECT_EQ(load_picture(path).error, "cannot open picture " + path + ": not a regular file");
  EXPECT_EQ(load_picture("/dev/zero").error, "cannot open picture /dev/zero: not a regular file");
  EXPECT_EQ(load_picture("/proc/self/pagemap").error, "/proc/self/pagemap is not a GIF picture");
  alarm(0);
  std::remove(path.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace viewer
