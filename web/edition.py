#!/usr/bin/env python3
"""Finishes the web edition once its files are in place: issue.json (the
programs, each file's size and SHA-256, the issue's sections as a visit meets
them), the service worker named by the build's content hashes, the web app
manifest and its icons drawn from the launcher's art, and a precompressed
copy of each file beside it (.gz, and .br when Debian's brotli is there).

usage: edition.py OUT GENERATED LAUNCHER_BIN SW_TEMPLATE
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

# The VGA text palette.
VGA = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
       0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff]
COMPRESSED = (".gz", ".br", ".png")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def offsets(generated, volume):
    """The packer's TextOff of a volume: one offset per article number."""
    with open(os.path.join(generated, "issue", volume + ".offsets.inc"), encoding="utf-8") as f:
        text = re.sub(r"//.*", "", f.read())
    return [int(n) for n in text.replace("\n", "").split(",") if n.strip()]


def sections(contents, generated):
    out = []
    for s in contents["sections"]:
        table = offsets(generated, os.path.splitext(s["datafile"])[0])
        article = 0
        menus = []
        for m in s["menus"]:
            items = []
            for it in m["items"]:
                article += 1
                entry = {k: v for k, v in it.items() if v is not None}
                if it["kind"] == "article":
                    entry["offset"] = table[article - 1]
                items.append(entry)
            menus.append({"heading": m["heading"], "items": items})
        out.append({"title": s["title"], "row": s["row"], "digit": s["digit"], "program": s["program"],
                    "datafile": s["datafile"], "maxlines": s["maxlines"], "menus": menus})
    return out


def png(width, height, pixels):
    """A PNG of RGB rows."""
    raw = b"".join(b"\0" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# How much of a cell's quarter (2x2 of it) a block glyph covers with the
# foreground: CP437 219 full, 220 lower half, 221 left, 222 right, 223 upper;
# the shades a share.
BLOCKS = {219: (1, 1, 1, 1), 220: (0, 0, 1, 1), 221: (1, 0, 1, 0), 222: (0, 1, 0, 1), 223: (1, 1, 0, 0),
          176: (.25,) * 4, 177: (.5,) * 4, 178: (.75,) * 4}


def icon(screen, size, cols=19, rows=9):
    """The launcher's heading art from its first letter: cols x rows cells
    (a square on a 4:3 80x25 screen), drawn as blocks."""
    cell = lambda r, c: (screen[(r * 80 + c) * 2], screen[(r * 80 + c) * 2 + 1])
    drawn = [(r, c) for r in range(12) for c in range(80)
             if cell(r, c)[0] in BLOCKS and cell(r, c)[1] & 0x0f != cell(r, c)[1] >> 4 & 7]
    top = min(r for r, _ in drawn) if drawn else 0
    left = min(c for _, c in drawn) if drawn else 0
    at = (max(0, min(top - 1, 25 - rows)), max(0, min(left - 1, 80 - cols)))
    r0, c0 = at
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            r, c = r0 + y * rows // size, c0 + x * cols // size
            ch, attr = cell(r, c)
            fg, bg = VGA[attr & 0x0f], VGA[attr >> 4 & 7]
            # Which quarter of the cell the pixel is in.
            qy = (y * rows * 2 // size) % 2
            qx = (x * cols * 2 // size) % 2
            share = BLOCKS.get(ch, (0,) * 4)[qy * 2 + qx] if ch in BLOCKS else (0.3 if ch not in (0, 32, 255) else 0)
            rgb = [round(((fg >> s) & 255) * share + ((bg >> s) & 255) * (1 - share)) for s in (16, 8, 0)]
            row.extend(rgb)
        pixels.append(row)
    return png(size, size, pixels)


def compress(path, brotli):
    with open(path, "rb") as f:
        data = f.read()
    gz = gzip.compress(data, 9, mtime=0)
    if len(gz) < len(data) * 0.95:
        with open(path + ".gz", "wb") as f:
            f.write(gz)
        if brotli:
            subprocess.run([brotli, "-f", "-q", "11", "-o", path + ".br", path], check=True)
    else:
        for ext in (".gz", ".br"):
            if os.path.exists(path + ext):
                os.remove(path + ext)


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    out, generated, launcher, sw_template = argv[1:]
    with open(os.path.join(generated, "contents.json"), encoding="utf-8") as f:
        contents = json.load(f)
    with open(os.path.join(out, "issue.json.in"), encoding="utf-8") as f:
        lists = json.load(f)

    issue_dir = os.path.join(out, "issue")
    files = {n: {"size": os.path.getsize(os.path.join(issue_dir, n)), "sha256": sha256(os.path.join(issue_dir, n))}
             for n in lists["files"]}
    secs = sections(contents, generated)
    programs = {n: {"files": []} for n in lists["programs"]}
    for s in secs:
        programs[s["program"]]["files"] = [s["datafile"]]
    modules = {n: {"wasm": os.path.getsize(os.path.join(out, n + ".wasm"))} for n in lists["programs"]}
    pictures = [it["file"] for s in secs for m in s["menus"] for it in m["items"] if it.get("file")]
    # The order a visit meets them: each section's program and texts, the
    # song, then the viewer and its pictures.
    prefetch = []
    for s in secs:
        prefetch += [s["program"], s["datafile"]]
        if s is secs[0]:
            prefetch.append(lists["song"])
    prefetch += [lists["viewer"]] + pictures
    prefetch += [n for n in sorted(files) if n not in prefetch]
    library = os.path.join(out, "lib", "chiptune3", "libopenmpt.worklet.js")
    issue = {
        "comment": "written by web/edition.py from the build's issue: do not edit",
        "title": contents["banner"][0] + ", " + contents["banner"][1],
        "opener": lists["programs"][0], "viewer": lists["viewer"], "song": lists["song"],
        "programs": programs, "modules": modules, "files": files, "sections": secs,
        "library": os.path.getsize(library),
        "cp437": bytes(range(128, 256)).decode("cp437"),
        "prefetch": prefetch,
    }
    with open(os.path.join(out, "issue.json"), "w", encoding="utf-8") as f:
        json.dump(issue, f, ensure_ascii=False, indent=1)

    with open(launcher, "rb") as f:
        screen = f.read()
    for size in (192, 512):
        with open(os.path.join(out, "icon-%d.png" % size), "wb") as f:
            f.write(icon(screen, size))
    webmanifest = {
        "name": issue["title"], "short_name": contents["banner"][0].split()[0],
        "start_url": "./", "scope": "./", "display": "standalone",
        "background_color": "#000000", "theme_color": "#000000",
        "icons": [{"src": "icon-%d.png" % s, "sizes": "%dx%d" % (s, s), "type": "image/png", "purpose": "any"}
                  for s in (192, 512)],
    }
    with open(os.path.join(out, "quillmoor.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(webmanifest, f, indent=1)

    # Every file of the edition, and the version their contents make.
    edition = []
    for root, _, names in os.walk(out):
        for n in names:
            p = os.path.join(root, n)
            rel = os.path.relpath(p, out).replace(os.sep, "/")
            if rel.endswith(COMPRESSED[:2]) or rel in ("sw.js", "issue.json.in") or rel.endswith(".LICENSE") \
                    or rel.endswith("/LICENSE"):
                continue
            edition.append(rel)
    edition.sort()
    version = hashlib.sha256("".join(r + sha256(os.path.join(out, r)) for r in edition).encode()).hexdigest()[:16]
    with open(sw_template, encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace("'@VERSION@'", json.dumps(version)).replace("[/* @FILES@ */]", json.dumps(edition))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)

    brotli = shutil.which("brotli")
    for rel in edition + ["sw.js"]:
        if not rel.endswith(".png"):
            compress(os.path.join(out, rel), brotli)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
