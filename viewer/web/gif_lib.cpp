// GIF decoding behind the GIFLIB calls of gif_lib.h: the screen and image
// descriptors, colour tables, extension blocks and the LZW image data, read
// through the caller's input function; a short read, an unknown record or
// bad image data fail with GIFLIB's error codes.
#include "gif_lib.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxCodes = 4096;

struct Decoder {
  InputFunc read = nullptr;
  GifByteType block[256] = {};
  // LZW state of the image being read.
  int min_size = 0, code_size = 0, clear = 0, eoi = 0, next = 0, prev = -1, first = 0;
  uint16_t prefix[kMaxCodes] = {};
  uint8_t suffix[kMaxCodes] = {};
  uint8_t stack[kMaxCodes + 1] = {};
  int sp = 0;
  uint32_t bits = 0;
  int nbits = 0;
  int block_left = 0;
  bool data_ended = false;
  long pixels_left = 0;
};

Decoder& decoder(GifFileType* gif) { return *static_cast<Decoder*>(gif->Private); }

bool read_bytes(GifFileType* gif, GifByteType* out, int n) {
  if (n == 0) return true;
  if (decoder(gif).read(gif, out, n) != n) {
    gif->Error = D_GIF_ERR_READ_FAILED;
    return false;
  }
  return true;
}

int word(const GifByteType* b) { return b[0] | (b[1] << 8); }

ColorMapObject* read_map(GifFileType* gif, int bits) {
  const int count = 1 << bits;
  auto* map = new (std::nothrow) ColorMapObject{count, bits, false, nullptr};
  if (map) map->Colors = new (std::nothrow) GifColorType[count];
  if (!map || !map->Colors) {
    delete map;
    gif->Error = D_GIF_ERR_NOT_ENOUGH_MEM;
    return nullptr;
  }
  GifByteType rgb[3 * 256];
  if (!read_bytes(gif, rgb, 3 * count)) {
    delete[] map->Colors;
    delete map;
    return nullptr;
  }
  for (int i = 0; i < count; ++i) map->Colors[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  return map;
}

void free_map(ColorMapObject*& map) {
  if (map) delete[] map->Colors;
  delete map;
  map = nullptr;
}

// The next sub-block of an extension: nullptr at its terminator.
int sub_block(GifFileType* gif, GifByteType** block) {
  Decoder& d = decoder(gif);
  GifByteType len = 0;
  if (!read_bytes(gif, &len, 1)) return GIF_ERROR;
  if (len == 0) {
    *block = nullptr;
    return GIF_OK;
  }
  d.block[0] = len;
  if (!read_bytes(gif, d.block + 1, len)) return GIF_ERROR;
  *block = d.block;
  return GIF_OK;
}

// The next code of the image data; -1 at the data's terminator, -2 on a
// failed read.
int next_code(GifFileType* gif) {
  Decoder& d = decoder(gif);
  while (d.nbits < d.code_size) {
    if (d.data_ended) return -1;
    if (d.block_left == 0) {
      GifByteType len = 0;
      if (!read_bytes(gif, &len, 1)) return -2;
      if (len == 0) {
        d.data_ended = true;
        return -1;
      }
      d.block_left = len;
    }
    GifByteType b = 0;
    if (!read_bytes(gif, &b, 1)) return -2;
    --d.block_left;
    d.bits |= uint32_t(b) << d.nbits;
    d.nbits += 8;
  }
  const int code = int(d.bits & ((1u << d.code_size) - 1));
  d.bits >>= d.code_size;
  d.nbits -= d.code_size;
  return code;
}

// The next pixel, or -1 with the error set.
int next_pixel(GifFileType* gif) {
  Decoder& d = decoder(gif);
  if (d.sp > 0) return d.stack[--d.sp];
  for (;;) {
    int code = next_code(gif);
    if (code == -2) return -1;
    if (code == -1 || code == d.eoi) {
      gif->Error = D_GIF_ERR_EOF_TOO_SOON;
      return -1;
    }
    if (code == d.clear) {
      d.code_size = d.min_size + 1;
      d.next = d.clear + 2;
      d.prev = -1;
      continue;
    }
    if (d.prev < 0) {
      if (code > d.clear) {
        gif->Error = D_GIF_ERR_IMAGE_DEFECT;
        return -1;
      }
      d.prev = d.first = code;
      return code;
    }
    const int in = code;
    if (code > d.next || (code == d.next && d.next >= kMaxCodes)) {
      gif->Error = D_GIF_ERR_IMAGE_DEFECT;
      return -1;
    }
    if (code == d.next) {
      d.stack[d.sp++] = uint8_t(d.first);
      code = d.prev;
    }
    while (code > d.clear) {
      if (d.sp >= kMaxCodes) {
        gif->Error = D_GIF_ERR_IMAGE_DEFECT;
        return -1;
      }
      d.stack[d.sp++] = d.suffix[code];
      code = d.prefix[code];
    }
    d.first = code;
    d.stack[d.sp++] = uint8_t(code);
    if (d.next < kMaxCodes) {
      d.prefix[d.next] = uint16_t(d.prev);
      d.suffix[d.next] = uint8_t(d.first);
      if (++d.next == (1 << d.code_size) && d.code_size < 12) ++d.code_size;
    }
    d.prev = in;
    return d.stack[--d.sp];
  }
}

}  // namespace

GifFileType* DGifOpen(void* user_data, InputFunc read, int* error) {
  auto* gif = new (std::nothrow) GifFileType{};
  auto* d = new (std::nothrow) Decoder;
  if (!gif || !d) {
    delete gif;
    delete d;
    if (error) *error = D_GIF_ERR_NOT_ENOUGH_MEM;
    return nullptr;
  }
  gif->UserData = user_data;
  gif->Private = d;
  d->read = read;
  GifByteType head[13];
  int failed = 0;
  if (!read_bytes(gif, head, 6)) {
    failed = gif->Error;
  } else if (std::memcmp(head, "GIF", 3) != 0) {
    failed = D_GIF_ERR_NOT_GIF_FILE;
  } else if (!read_bytes(gif, head + 6, 7)) {
    failed = gif->Error;
  } else {
    gif->SWidth = word(head + 6);
    gif->SHeight = word(head + 8);
    gif->SColorResolution = ((head[10] >> 4) & 7) + 1;
    gif->SBackGroundColor = head[11];
    gif->AspectByte = head[12];
    if ((head[10] & 0x80) && !(gif->SColorMap = read_map(gif, (head[10] & 7) + 1)))
      failed = gif->Error;
  }
  if (failed) {
    if (error) *error = failed;
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
    return nullptr;
  }
  return gif;
}

int DGifCloseFile(GifFileType* gif, int* error) {
  if (error) *error = 0;
  if (!gif) return GIF_ERROR;
  free_map(gif->SColorMap);
  free_map(gif->Image.ColorMap);
  delete static_cast<Decoder*>(gif->Private);
  delete gif;
  return GIF_OK;
}

int DGifGetRecordType(GifFileType* gif, GifRecordType* type) {
  GifByteType b = 0;
  if (!read_bytes(gif, &b, 1)) return GIF_ERROR;
  switch (b) {
    case ',':
      *type = IMAGE_DESC_RECORD_TYPE;
      return GIF_OK;
    case '!':
      *type = EXTENSION_RECORD_TYPE;
      return GIF_OK;
    case ';':
      *type = TERMINATE_RECORD_TYPE;
      return GIF_OK;
    default:
      *type = UNDEFINED_RECORD_TYPE;
      gif->Error = D_GIF_ERR_WRONG_RECORD;
      return GIF_ERROR;
  }
}

int DGifGetExtension(GifFileType* gif, int* code, GifByteType** block) {
  GifByteType b = 0;
  if (!read_bytes(gif, &b, 1)) return GIF_ERROR;
  *code = b;
  return sub_block(gif, block);
}

int DGifGetExtensionNext(GifFileType* gif, GifByteType** block) { return sub_block(gif, block); }

int DGifExtensionToGCB(size_t length, const GifByteType* b, GraphicsControlBlock* gcb) {
  if (length != 4) return GIF_ERROR;
  gcb->DisposalMode = (b[0] >> 2) & 7;
  gcb->UserInputFlag = (b[0] & 2) != 0;
  gcb->DelayTime = word(b + 1);
  gcb->TransparentColor = (b[0] & 1) ? b[3] : NO_TRANSPARENT_COLOR;
  return GIF_OK;
}

int DGifGetImageDesc(GifFileType* gif) {
  GifByteType b[10];
  if (!read_bytes(gif, b, 9)) return GIF_ERROR;
  GifImageDesc& desc = gif->Image;
  free_map(desc.ColorMap);
  desc.Left = word(b);
  desc.Top = word(b + 2);
  desc.Width = word(b + 4);
  desc.Height = word(b + 6);
  desc.Interlace = (b[8] & 0x40) != 0;
  if ((b[8] & 0x80) && !(desc.ColorMap = read_map(gif, (b[8] & 7) + 1))) return GIF_ERROR;
  if (!read_bytes(gif, b + 9, 1)) return GIF_ERROR;
  if (b[9] < 1 || b[9] > 8) {
    gif->Error = D_GIF_ERR_IMAGE_DEFECT;
    return GIF_ERROR;
  }
  Decoder& d = decoder(gif);
  d.min_size = b[9];
  d.clear = 1 << d.min_size;
  d.eoi = d.clear + 1;
  d.code_size = d.min_size + 1;
  d.next = d.clear + 2;
  d.prev = -1;
  d.sp = 0;
  d.bits = 0;
  d.nbits = 0;
  d.block_left = 0;
  d.data_ended = false;
  d.pixels_left = long(desc.Width) * desc.Height;
  ++gif->ImageCount;
  return GIF_OK;
}

int DGifGetLine(GifFileType* gif, GifPixelType* line, int length) {
  Decoder& d = decoder(gif);
  if (length > d.pixels_left) {
    gif->Error = D_GIF_ERR_DATA_TOO_BIG;
    return GIF_ERROR;
  }
  for (int i = 0; i < length; ++i) {
    const int p = next_pixel(gif);
    if (p < 0) return GIF_ERROR;
    line[i] = GifPixelType(p);
  }
  d.pixels_left -= length;
  if (d.pixels_left == 0 && !d.data_ended) {
    // The rest of the image data, up to its terminator, is passed over.
    GifByteType skip[256];
    if (d.block_left > 0 && !read_bytes(gif, skip, d.block_left)) return GIF_ERROR;
    d.block_left = 0;
    for (;;) {
      GifByteType len = 0;
      if (!read_bytes(gif, &len, 1)) return GIF_ERROR;
      if (len == 0) break;
      if (!read_bytes(gif, skip, len)) return GIF_ERROR;
    }
    d.data_ended = true;
  }
  return GIF_OK;
}

const char* GifErrorString(int code) {
  switch (code) {
    case D_GIF_ERR_OPEN_FAILED:
      return "Failed to open given file";
    case D_GIF_ERR_READ_FAILED:
      return "Failed to read from given file";
    case D_GIF_ERR_NOT_GIF_FILE:
      return "Data is not in GIF format";
    case D_GIF_ERR_NO_SCRN_DSCR:
      return "No screen descriptor detected";
    case D_GIF_ERR_NO_IMAG_DSCR:
      return "No Image Descriptor detected";
    case D_GIF_ERR_NO_COLOR_MAP:
      return "Neither global nor local color map";
    case D_GIF_ERR_WRONG_RECORD:
      return "Wrong record type detected";
    case D_GIF_ERR_DATA_TOO_BIG:
      return "Number of pixels bigger than width * height";
    case D_GIF_ERR_NOT_ENOUGH_MEM:
      return "Failed to allocate required memory";
    case D_GIF_ERR_CLOSE_FAILED:
      return "Failed to close given file";
    case D_GIF_ERR_NOT_READABLE:
      return "Given file was not opened for read";
    case D_GIF_ERR_IMAGE_DEFECT:
      return "Image is defective, decoding aborted";
    case D_GIF_ERR_EOF_TOO_SOON:
      return "Image EOF detected before image complete";
    default:
      return nullptr;
  }
}
