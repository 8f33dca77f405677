#!/usr/bin/env python3
"""Renders each art file twice with ansilove: as it is, and as our ANSI
interpreter saw it (ansi2bin's screen image written back as plain
positioned text). The two pictures must be the same, pixel for pixel.

Two things ansilove does its own way, so the fixtures leave them out: a tab
moves it 8 columns on (the DOS console goes to the next multiple of 8), and
it ignores ESC[K (ANSI.SYS erases to the end of the line), and it clears
with black where ANSI.SYS clears in the current colours."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    assert depth == 8 or ctype == 3, "only 8-bit or palette pictures"
    raw = zlib.decompress(idat)
    stride = (width * channels * depth + 7) // 8
    bpp = max(1, channels * depth // 8)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        prev = line
        if ctype == 3:
            per = 8 // depth
            idx = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1)
                   for x in range(width)]
            rows.append(b"".join(palette[v] for v in idx))
        else:
            rows.append(bytes(line[i] for i in range(stride) if i % channels < 3))
    return width, rows


def reencode(image):
    out = bytearray()
    rows = len(image) // 160
    last = None
    for r in range(rows):
        out += b"\x1b[%d;1H" % (r + 1)
        for c in range(80):
            ch, attr = image[(r * 80 + c) * 2], image[(r * 80 + c) * 2 + 1]
            if ch in (7, 8, 9, 10, 13, 26, 27):
                return None
            if attr != last:
                pc = [0, 4, 2, 6, 1, 5, 3, 7]
                fg, bg = pc[attr & 7], pc[(attr >> 4) & 7]
                sgr = "0;"
                if attr & 8:
                    sgr += "1;"
                if attr & 0x80:
                    sgr += "5;"
                sgr += "3%d;4%d" % (fg, bg)
                out += b"\x1b[" + sgr.encode() + b"m"
                last = attr
            out.append(ch)
    return bytes(out)


def render(ansilove, src, png):
    subprocess.run([ansilove, "-q", "-o", png, src], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_png(png)


def main():
    ansi2bin, ansilove, *dirs = sys.argv[1:]
    files = []
    for d in dirs:
        for root, _, names in os.walk(d):
            files += [os.path.join(root, n) for n in sorted(names) if n.endswith(".ans")]
    failed = checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        for f in files:
            binf = os.path.join(tmp, "img.bin")
            subprocess.run([ansi2bin, f, binf], check=True)
            enc = reencode(open(binf, "rb").read())
            if enc is None:
                print("skip (control glyphs):", f)
                continue
            ours = os.path.join(tmp, "ours.ans")
            open(ours, "wb").write(enc)
            w1, a = render(ansilove, f, os.path.join(tmp, "a.png"))
            w2, b = render(ansilove, ours, os.path.join(tmp, "b.png"))
            n = min(len(a), len(b))
            # ansilove's picture height follows where the cursor ended; the
            # rows both pictures have must agree, and any extra rows be blank.
            extra = a[n:] + b[n:]
            same = w1 == w2 and a[:n] == b[:n] and all(
                row == bytes(len(row)) for row in extra)
            checked += 1
            if not same:
                failed += 1
                bad = next((y for y in range(n) if a[y] != b[y]), n)
                print("DIFFERS:", f, "first pixel row", bad, "(text row %d)" % (bad // 16 + 1))
    print("%d passed, %d failed" % (checked - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
