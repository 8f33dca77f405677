// GIF decoding behind the GIFLIB calls of gif_lib.h: the screen and image
// descriptors, colour tables, extension blocks and the LZW image data, read
// through the caller's input function; a short read, an unknown record or
// bad image data fail with GIFLIB's error codes.
#include "gif_lib.h"

#include <cstring>
#include <new>

namespace {

constexpr int kMaxCode = 4095;  // codes are at most 12 bits
constexpr int kMaxBits = 12;
constexpr int kNoCode = 4098;  // a table entry not yet made

struct Decoder {
  InputFunc read = nullptr;
  GifByteType block[256] = {};
  // The image data: the sub-block being read (count left, next index) and
  // the LZW state, carried from one line to the next.
  GifByteType data[256] = {};
  int bits_per_pixel = 0, clear = 0, eoi = 0;
  int running_code = 0, running_bits = 0, max_code1 = 0, last_code = kNoCode;
  int stack_ptr = 0, shift_state = 0;
  unsigned long shift_dword = 0;
  long pixels_left = 0;
  int prefix[kMaxCode + 1] = {};
  GifByteType suffix[kMaxCode + 1] = {};
  GifByteType stack[kMaxCode + 1] = {};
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

// The next sub-block, whole, into buf (its length first): nullptr at the
// terminator.
int sub_block(GifFileType* gif, GifByteType* buf, GifByteType** block) {
  GifByteType len = 0;
  if (!read_bytes(gif, &len, 1)) return GIF_ERROR;
  if (len == 0) {
    *block = nullptr;
    return GIF_OK;
  }
  buf[0] = len;
  if (!read_bytes(gif, buf + 1, len)) return GIF_ERROR;
  *block = buf;
  return GIF_OK;
}

// The next byte of the image data: a sub-block is read whole when the last
// one is used up; an empty one here is a defect (the end code comes first).
bool data_byte(GifFileType* gif, GifByteType* out) {
  GifByteType* buf = decoder(gif).data;
  if (buf[0] == 0) {
    if (!read_bytes(gif, buf, 1)) return false;
    if (buf[0] == 0) {
      gif->Error = D_GIF_ERR_IMAGE_DEFECT;
      return false;
    }
    if (!read_bytes(gif, buf + 1, buf[0])) return false;
    *out = buf[1];
    buf[1] = 2;  // the index of the next byte now
    --buf[0];
  } else {
    *out = buf[buf[1]++];
    --buf[0];
  }
  return true;
}

bool next_code(GifFileType* gif, int* code) {
  Decoder& d = decoder(gif);
  if (d.running_bits > kMaxBits) {
    gif->Error = D_GIF_ERR_IMAGE_DEFECT;
    return false;
  }
  while (d.shift_state < d.running_bits) {
    GifByteType b = 0;
    if (!data_byte(gif, &b)) return false;
    d.shift_dword |= static_cast<unsigned long>(b) << d.shift_state;
    d.shift_state += 8;
  }
  *code = static_cast<int>(d.shift_dword & ((1ul << d.running_bits) - 1));
  d.shift_dword >>= d.running_bits;
  d.shift_state -= d.running_bits;
  // Codes grow a bit when the table fills their width; at 12 bits the table
  // stays as it is until a clear code.
  if (d.running_code < kMaxCode + 2 && ++d.running_code > d.max_code1 &&
      d.running_bits < kMaxBits) {
    d.max_code1 <<= 1;
    ++d.running_bits;
  }
  return true;
}

// The first pixel of a code's string.
int first_of(const int* prefix, int code, int clear) {
  for (int i = 0; code > clear && i++ <= kMaxCode;) {
    if (code > kMaxCode) return kNoCode;
    code = prefix[code];
  }
  return code;
}

void reset_table(Decoder& d) {
  for (int& p : d.prefix) p = kNoCode;
  d.running_code = d.eoi + 1;
  d.running_bits = d.bits_per_pixel + 1;
  d.max_code1 = 1 << d.running_bits;
  d.last_code = kNoCode;
}

int decode_line(GifFileType* gif, GifPixelType* line, int length) {
  Decoder& d = decoder(gif);
  int i = 0;
  if (d.stack_ptr > kMaxCode) return GIF_ERROR;
  while (d.stack_ptr != 0 && i < length) line[i++] = d.stack[--d.stack_ptr];
  while (i < length) {
    int code = 0;
    if (!next_code(gif, &code)) return GIF_ERROR;
    if (code == d.eoi) {
      gif->Error = D_GIF_ERR_EOF_TOO_SOON;
      return GIF_ERROR;
    }
    if (code == d.clear) {
      reset_table(d);
      continue;
    }
    if (code < d.clear) {
      line[i++] = GifPixelType(code);
    } else {
      // A string: its pixels go onto the stack from the last, then come off
      // in order. A code not in the table yet may only be the one about to
      // be made (the last string and its own first pixel).
      int prefix = code;
      if (d.prefix[code] == kNoCode) {
        prefix = d.last_code;
        const int from = code == d.running_code - 2 ? d.last_code : code;
        d.suffix[d.running_code - 2] = d.stack[d.stack_ptr++] =
            GifByteType(first_of(d.prefix, from, d.clear));
      }
      while (d.stack_ptr < kMaxCode && prefix > d.clear && prefix <= kMaxCode) {
        d.stack[d.stack_ptr++] = d.suffix[prefix];
        prefix = d.prefix[prefix];
      }
      if (d.stack_ptr >= kMaxCode || prefix > kMaxCode) {
        gif->Error = D_GIF_ERR_IMAGE_DEFECT;
        return GIF_ERROR;
      }
      d.stack[d.stack_ptr++] = GifByteType(prefix);
      while (d.stack_ptr != 0 && i < length) line[i++] = d.stack[--d.stack_ptr];
    }
    if (d.last_code != kNoCode && d.running_code - 2 < kMaxCode + 1 &&
        d.prefix[d.running_code - 2] == kNoCode) {
      d.prefix[d.running_code - 2] = d.last_code;
      const int from = code == d.running_code - 2 ? d.last_code : code;
      d.suffix[d.running_code - 2] = GifByteType(first_of(d.prefix, from, d.clear));
    }
    d.last_code = code;
  }
  return GIF_OK;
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
    failed = D_GIF_ERR_NO_SCRN_DSCR;
  } else {
    gif->SWidth = word(head + 6);
    gif->SHeight = word(head + 8);
    gif->SColorResolution = ((head[10] >> 4) & 7) + 1;
    gif->SBackGroundColor = head[11];
    gif->AspectByte = head[12];
    if ((head[10] & 0x80) && !(gif->SColorMap = read_map(gif, (head[10] & 7) + 1)))
      failed = gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM ? gif->Error : D_GIF_ERR_NO_SCRN_DSCR;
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
  return sub_block(gif, decoder(gif).block, block);
}

int DGifGetExtensionNext(GifFileType* gif, GifByteType** block) {
  return sub_block(gif, decoder(gif).block, block);
}

int DGifExtensionToGCB(size_t length, const GifByteType* b, GraphicsControlBlock* gcb) {
  if (length != 4) return GIF_ERROR;
  gcb->DisposalMode = (b[0] >> 2) & 7;
  gcb->UserInputFlag = (b[0] & 2) != 0;
  gcb->DelayTime = word(b + 1);
  gcb->TransparentColor = (b[0] & 1) ? b[3] : NO_TRANSPARENT_COLOR;
  return GIF_OK;
}

int DGifGetImageDesc(GifFileType* gif) {
  GifByteType b[9];
  if (!read_bytes(gif, b, 9)) return GIF_ERROR;
  GifImageDesc& desc = gif->Image;
  free_map(desc.ColorMap);
  desc.Left = word(b);
  desc.Top = word(b + 2);
  desc.Width = word(b + 4);
  desc.Height = word(b + 6);
  desc.Interlace = (b[8] & 0x40) != 0;
  if ((b[8] & 0x80) && !(desc.ColorMap = read_map(gif, (b[8] & 7) + 1))) return GIF_ERROR;
  ++gif->ImageCount;
  Decoder& d = decoder(gif);
  d.pixels_left = long(desc.Width) * desc.Height;
  GifByteType code_size = 0;
  // A short read here leaves the error as it was.
  if (d.read(gif, &code_size, 1) != 1) return GIF_ERROR;
  if (code_size > 8) {
    gif->Error = D_GIF_ERR_READ_FAILED;
    return GIF_ERROR;
  }
  d.data[0] = 0;
  d.bits_per_pixel = code_size;
  d.clear = 1 << code_size;
  d.eoi = d.clear + 1;
  reset_table(d);
  d.stack_ptr = 0;
  d.shift_state = 0;
  d.shift_dword = 0;
  return GIF_OK;
}

int DGifGetLine(GifFileType* gif, GifPixelType* line, int length) {
  Decoder& d = decoder(gif);
  if (length == 0) length = gif->Image.Width;
  d.pixels_left -= length;
  if (d.pixels_left < 0) {
    gif->Error = D_GIF_ERR_DATA_TOO_BIG;
    return GIF_ERROR;
  }
  if (decode_line(gif, line, length) != GIF_OK) return GIF_ERROR;
  if (d.pixels_left == 0) {
    // The image is whole: the rest of its data, up to the terminator, is
    // passed over.
    GifByteType skip[256];
    GifByteType* block = nullptr;
    do {
      if (sub_block(gif, skip, &block) != GIF_OK) return GIF_ERROR;
    } while (block);
    d.data[0] = 0;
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
