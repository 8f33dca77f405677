"""Draws Harbour Lights' art with the art kit of tools/artgen: the five
screens, the logo piece and the VGA picture (a GIF). Its output is kept in
the issue's folder beside this script, as an artist would hand it in.
   python3 examples/harbour/art/draw.py"""

import math
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ISSUE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ISSUE, "..", "..", "tools", "artgen"))
import artists  # noqa: E402
from art import FONT5, FONT7, Cells, Pix, gradient, rng, write  # noqa: E402

artists._table = artists.Table(os.path.join(ISSUE, "artists.txt"))
credit = artists.credit

SEA = [9, 9, 1, 1, 1]
LAMP = [15, 14, 14, 14, 6, 6]


def waves(cells, y0, y1, seed):
    r = rng(seed)
    for y in range(y0, y1 + 1):
        for x in range(1, 81):
            if r.random() < 0.35:
                cells.put(x, y, r.choice([247, 126, 45]), r.choice(SEA))


def lighthouse(cells, x, top, base):
    """A small tower from row `top` to `base`, its lamp lit at the top."""
    cells.put(x, top, 220, 14)
    cells.put(x - 1, top + 1, 222, 8)
    cells.put(x, top + 1, 219, 14)
    cells.put(x + 1, top + 1, 221, 8)
    for y in range(top + 2, base + 1):
        w = (y - top) // 3
        for dx in range(-w, w + 1):
            cells.put(x + dx, y, 219, 15 if (y - top) % 4 < 2 else 4)
    for i in range(1, 12):  # the beams
        cells.put(x - 2 - 2 * i, top + 1 - i // 4, 196, 14 if i < 6 else 6)
        cells.put(x + 2 + 2 * i, top + 1 - i // 4, 196, 14 if i < 6 else 6)


def title(cells, pix_rows, text, y, face, font=FONT7):
    pix = Pix(pix_rows)
    w = pix.text_width(text, font)
    pix.text((80 - w) // 2, y, text, gradient(face), font, shadow=8)
    return cells.overlay(pix)


def launcher(path):
    cells = Cells(25)
    title(cells, 25, "HARBOUR", 1, LAMP)
    cells.ctext(9, "L  I  G  H  T  S", 14)
    cells.ctext(11, "issue one \u2219 a magazine for the small hours", 6)
    for x in range(1, 81):
        cells.put(x, 14, 196, 6 if 20 < x < 60 else 8)
        cells.put(x, 22, 196, 6 if 20 < x < 60 else 8)
    for n in (1, 2):
        cells.put(25, 14 + n, str(n), 14)
        cells.put(27, 14 + n, 254, 6)
    cells.ctext(23, "Choose with the arrow keys or a number, open with Enter, Esc quits.", 7)
    cells.ctext(24, "Two sections: the quay, and poems of the tide.", 6)
    for x in range(1, 80):
        cells.put(x, 25, 196, 8)
    return write(path, cells, "Harbour Lights: launcher", "Marram", exact_blanks=True,
                 check=False)


def closer(path):
    cells = Cells(25)
    waves(cells, 14, 18, 7)
    lighthouse(cells, 62, 4, 13)
    cells.ctext(20, "\"The lamp is lit for whoever is still out there.\"", 15)
    cells.ctext(21, "H A R B O U R   L I G H T S   \u2219   I S S U E   O N E", 14)
    cells.ctext(23, "\u2219 press any key \u2219", 6)
    return write(path, cells, "Harbour Lights: closing", "Pennant", exact_blanks=True,
                 check=False)


def frame(path):
    cells = Cells(25)
    for x in range(2, 80):
        cells.put(x, 1, 205, 6)
        cells.put(x, 4, 205, 6)
    for y in (2, 3):
        cells.put(2, y, 186, 6)
        cells.put(79, y, 186, 6)
    cells.put(2, 1, 201, 6)
    cells.put(79, 1, 187, 6)
    cells.put(2, 4, 200, 6)
    cells.put(79, 4, 188, 6)
    cells.text(4, 2, "HARBOUR", 14)
    cells.text(4, 3, "lights", 6)
    cells.text(24, 2, "Author:", 7)
    cells.text(24, 3, "Title:", 7)
    cells.text(64, 3, "Read:", 7)
    cells.put(73, 3, "%", 14)
    for x in range(2, 80):
        cells.put(x, 22, 220, 1)
        cells.put(x, 23, " ", 1, 1)
    on = lambda x, s, fg: cells.text(x, 23, s, fg, 1)  # noqa: E731
    on(4, "Harbour Lights", 15)
    on(38, "ESC", 15)
    on(42, "quits", 7)
    on(52, "UP", 15)
    on(54, "/", 7)
    on(55, "DOWN", 15)
    on(60, "scroll", 7)
    return write(path, cells, "Harbour Lights: reader frame", "Marram", exact_blanks=True,
                 check=False)


def menu(path, name, line, seed):
    cells = Cells(25)
    title(cells, 25, name, 2, LAMP, FONT5)
    waves(cells, 12, 20, seed)
    lighthouse(cells, 12 if seed % 2 else 68, 9, 19)
    cells.ctext(22, line, 6)
    cells.ctext(24, "Arrow keys move, Enter opens, Esc quits.", 7)
    return write(path, cells, "Harbour Lights: " + name.lower(), "Marram",
                 exact_blanks=True, check=False)


def piece(path):
    """Marram's logo: HL over the water, signed on its last row."""
    cells = Cells(12)
    title(cells, 12, "HL", 1, LAMP)
    waves(cells, 9, 10, 3)
    sig = credit("Marram")
    cells.text(80 - len(sig) - 1, 12, sig, 6)
    return write(path, cells, "Harbour Lights logo", "Marram")


def gif(path, width, height, palette, pixels):
    """A 256-colour GIF89a, its image LZW-coded as the format has it."""
    out = bytearray(b"GIF89a")
    out += width.to_bytes(2, "little") + height.to_bytes(2, "little") + bytes([0xF7, 0, 0])
    for rgb in palette:
        out += bytes(rgb)
    out += b"," + bytes(4) + width.to_bytes(2, "little") + height.to_bytes(2, "little") + b"\0"
    out += bytes([8])
    clear, end = 256, 257
    bits, acc, nacc = 9, 0, 0
    stream = bytearray()

    def emit(code):
        nonlocal acc, nacc
        acc |= code << nacc
        nacc += bits
        while nacc >= 8:
            stream.append(acc & 0xFF)
            acc >>= 8
            nacc -= 8

    table = {bytes([i]): i for i in range(256)}
    emit(clear)
    w = b""
    for p in pixels:
        wc = w + bytes([p])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if len(table) + 2 < 4096:
            table[wc] = len(table) + 2
            if len(table) + 2 > (1 << bits) and bits < 12:
                bits += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(256)}
            bits = 9
        w = bytes([p])
    emit(table[w])
    emit(end)
    if nacc:
        stream.append(acc & 0xFF)
    for i in range(0, len(stream), 255):
        chunk = stream[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    out += b"\0;"
    with open(path, "wb") as f:
        f.write(out)


def picture(path):
    """Lamp at Dusk: a sky going from plum to gold over a dark sea, the
    lighthouse on its rock and its beam across the water."""
    width, height = 320, 200
    palette = []
    for i in range(128):  # the sky, top to horizon
        t = i / 127
        palette.append((int(60 + 190 * t), int(20 + 150 * t ** 1.5), int(80 - 30 * t)))
    for i in range(96):  # the sea, horizon to shore
        t = i / 95
        palette.append((int(40 * (1 - t)), int(50 * (1 - t) + 10), int(90 * (1 - t) + 30)))
    for i in range(32):  # the tower and the light
        t = i / 31
        palette.append((int(30 + 225 * t), int(25 + 220 * t), int(20 + 150 * t)))
    horizon = 120
    r = rng(5)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            if y < horizon:
                c = min(127, int(127 * y / horizon + r.random() * 3))
            else:
                c = 128 + min(95, int(95 * (y - horizon) / (height - horizon) + r.random() * 4))
                glint = abs(x - 250) < 6 + (y - horizon) / 3 and (x + y * 3) % 7 < 2
                if glint:
                    c = 224 + 20
            tower = 240 <= x <= 260 and 60 <= y <= horizon + 5 and abs(x - 250) <= 4 + (y - 60) / 10
            if tower:
                c = 224 + (31 if y < 70 else (12 if (y // 10) % 2 else 4))
            beam = y < horizon and abs((y - 64) - (x - 250) * 0.12) < 2.5 and x < 245
            if beam:
                c = 224 + 26
            pixels.append(c)
    gif(path, width, height, palette, pixels)
    return len(pixels)


if __name__ == "__main__":
    screens = os.path.join(ISSUE, "screens")
    launcher(os.path.join(screens, "launcher.ans"))
    closer(os.path.join(screens, "closer.ans"))
    frame(os.path.join(screens, "frame.ans"))
    menu(os.path.join(screens, "menu_HBV1.ans"), "THE QUAY", "a word, a logo and a picture",
         1)
    menu(os.path.join(screens, "menu_HBV2.ans"), "TIDE POEMS", "three poems of the tide", 2)
    piece(os.path.join(ISSUE, "volumes", "HBV1", "m1i2.ans"))
    picture(os.path.join(ISSUE, "pictures", "lamp-at-dusk.gif"))
