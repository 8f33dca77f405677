"""Writes a GIF's first image as a PNG, with nothing but the standard library,
so the VGA pictures can be looked at where no image tools are installed.
   python3 scripts/gif2png.py IN.gif OUT.png"""
import struct
import sys
import zlib


def lzw(data, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    size, table, prev = min_size + 1, None, None
    bits = nbits = 0
    pos = 0

    def reset():
        return [bytes([i]) for i in range(clear)] + [b"", b""]

    table = reset()
    while True:
        while nbits < size and pos < len(data):
            bits |= data[pos] << nbits
            nbits += 8
            pos += 1
        if nbits < size:
            break
        code = bits & ((1 << size) - 1)
        bits >>= size
        nbits -= size
        if code == clear:
            table, size, prev = reset(), min_size + 1, None
            continue
        if code == end:
            break
        if code < len(table):
            entry = table[code]
            if prev is not None:
                table.append(prev + entry[:1])
        else:
            entry = prev + prev[:1]
            table.append(entry)
        out += entry
        prev = entry
        if len(table) == (1 << size) and size < 12:
            size += 1
    return out


def main(src, dst):
    d = open(src, "rb").read()
    w, h, flags = struct.unpack("<HHB", d[6:11])
    pos = 13
    palette = d[pos:pos + 3 * (2 << (flags & 7))] if flags & 0x80 else b""
    pos += len(palette)
    while d[pos] == 0x21:  # extensions
        pos += 2
        while d[pos]:
            pos += d[pos] + 1
        pos += 1
    assert d[pos] == 0x2C, "no image"
    iw, ih, iflags = struct.unpack("<4xHHB", d[pos + 1:pos + 10])
    pos += 10
    if iflags & 0x80:
        palette = d[pos:pos + 3 * (2 << (iflags & 7))]
        pos += len(palette)
    min_size = d[pos]
    pos += 1
    blocks = bytearray()
    while d[pos]:
        blocks += d[pos + 1:pos + 1 + d[pos]]
        pos += d[pos] + 1
    pixels = lzw(bytes(blocks), min_size)
    rows = b"".join(b"\0" + bytes(b for i in pixels[y * iw:(y + 1) * iw]
                                  for b in palette[3 * i:3 * i + 3]) for y in range(ih))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", iw, ih, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
