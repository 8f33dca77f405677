// The part of GIFLIB's decoding interface the viewer uses, for the web
// edition, which has no GIFLIB to link: the same calls, records and error
// codes, so the viewer's picture reading is one piece of code everywhere.
#pragma once

#include <cstddef>

// Declares a pull-style GIF decoder: the caller opens a stream through its own read callback, then
// asks for one record type at a time and makes the calls that fit it. An image record takes
// DGifGetImageDesc, then DGifGetLine for the pixels; an extension takes DGifGetExtension, then
// DGifGetExtensionNext until the block comes back null. GifFileType carries the state between
// calls.
typedef unsigned char GifByteType;
typedef unsigned char GifPixelType;
typedef int GifWord;

struct GifColorType {
  GifByteType Red, Green, Blue;
};

struct ColorMapObject {
  int ColorCount;
  int BitsPerPixel;
  bool SortFlag;
  GifColorType* Colors;
};

struct GifImageDesc {
  GifWord Left, Top, Width, Height;
  bool Interlace;
  // Null when the image has no colour map of its own; SColorMap then applies.
  ColorMapObject* ColorMap;
};

struct GifFileType {
  GifWord SWidth, SHeight;
  GifWord SColorResolution;
  GifWord SBackGroundColor;
  GifByteType AspectByte;
  ColorMapObject* SColorMap;
  int ImageCount;
  GifImageDesc Image;
  int Error;
  void* UserData;
  void* Private;
};

enum GifRecordType {
  UNDEFINED_RECORD_TYPE,
  SCREEN_DESC_RECORD_TYPE,
  IMAGE_DESC_RECORD_TYPE,
  EXTENSION_RECORD_TYPE,
  TERMINATE_RECORD_TYPE
};

struct GraphicsControlBlock {
  int DisposalMode;
  bool UserInputFlag;
  int DelayTime;
  int TransparentColor;
};

// Returns the number of bytes read; fewer than asked for counts as a failed read.
typedef int (*InputFunc)(GifFileType*, GifByteType*, int);

inline constexpr int GIF_ERROR = 0;
inline constexpr int GIF_OK = 1;
// Lies outside the pixel range 0 to 255, so index 0 can still be the transparent one.
inline constexpr int NO_TRANSPARENT_COLOR = -1;
inline constexpr int GRAPHICS_EXT_FUNC_CODE = 0xf9;

inline constexpr int D_GIF_ERR_OPEN_FAILED = 101;
inline constexpr int D_GIF_ERR_READ_FAILED = 102;
inline constexpr int D_GIF_ERR_NOT_GIF_FILE = 103;
inline constexpr int D_GIF_ERR_NO_SCRN_DSCR = 104;
inline constexpr int D_GIF_ERR_NO_IMAG_DSCR = 105;
inline constexpr int D_GIF_ERR_NO_COLOR_MAP = 106;
inline constexpr int D_GIF_ERR_WRONG_RECORD = 107;
inline constexpr int D_GIF_ERR_DATA_TOO_BIG = 108;
inline constexpr int D_GIF_ERR_NOT_ENOUGH_MEM = 109;
inline constexpr int D_GIF_ERR_CLOSE_FAILED = 110;
inline constexpr int D_GIF_ERR_NOT_READABLE = 111;
inline constexpr int D_GIF_ERR_IMAGE_DEFECT = 112;
inline constexpr int D_GIF_ERR_EOF_TOO_SOON = 113;

GifFileType* DGifOpen(void* user_data, InputFunc read, int* error);
int DGifCloseFile(GifFileType* gif, int* error);
int DGifGetRecordType(GifFileType* gif, GifRecordType* type);
int DGifGetExtension(GifFileType* gif, int* code, GifByteType** block);
int DGifGetExtensionNext(GifFileType* gif, GifByteType** block);
// An extension block starts with its length byte, so pass block[0] as length and block + 1 as
// bytes.
int DGifExtensionToGCB(size_t length, const GifByteType* bytes, GraphicsControlBlock* gcb);
int DGifGetImageDesc(GifFileType* gif);
// Interlaced rows arrive in stored order, so the caller must place them.
int DGifGetLine(GifFileType* gif, GifPixelType* line, int length);
const char* GifErrorString(int code);
