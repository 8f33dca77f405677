"""An issue's manifest (issue.toml): read, checked and laid out as the build
needs it. Everything the programs' tables, the build's lists, the packer's
layouts, the art tools' budgets and the credits check know of an issue comes
from here.

    import manifest
    issue = manifest.load("content/issue.toml")   # raises manifest.Errors

Every problem is named with the manifest's (or the text's) file and line,
the file from the issue's folder. The screens are checked at build time,
when the renderer is built (screencheck.py)."""

import os
import re
import tomllib

# What the reader's tables and screens hold (reader/volumes/table.h and the
# menu screen's plan).
MOST_MENUS = 6
MOST_ITEMS = 8
MOST_LINES = 250
CENTERX = 40
BOX_LEFT, BOX_RIGHT = 22, 58  # the pop-up box stays on the picture's blank half
LONGEST_ITEM = 2 * (CENTERX - BOX_LEFT - 2) + 1  # 34 would reach column 21
# The launcher's row of a section, 36 cells written from column 29: the
# title in 14 (at most 13 characters and a blank at least), the small
# square, then the credit in 21 (a blank and at most 20 characters).
TITLE_CELLS = 13
CREDIT_CELLS = 20
ROW_CELLS = 36
FIELD_CELLS = 31  # an article's title and author line, in its record
MOST_SECTIONS = 7  # the launcher's rows 15 to 21, between its rules
KINDS = ("article", "ansi", "picture")
# The 256-colour modes the picture viewer shows (viewer/args.cpp).
PICTURE_MODES = ("320x200x256", "320x240x256", "640x400x256", "640x480x256", "800x600x256",
                 "1024x768x256")
NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_]{0,7}$")  # a volume: a C++ name and a DOS file name
FILE_NAME = re.compile(r"^[A-Za-z0-9_-]{1,8}(\.[A-Za-z0-9]{1,3})?$")


class Errors(Exception):
    def __init__(self, messages):
        super().__init__("\n".join(messages))
        self.messages = messages


def cp437(text):
    """The text in code page 437, or None when a character has no form there."""
    try:
        return text.encode("cp437")
    except UnicodeEncodeError:
        return None


def first_foreign(text):
    for ch in text:
        if cp437(ch) is None:
            return ch
    return None


class Lines:
    """Where the manifest's tables, keys and inline items stand: TOML keeps
    no positions, so the text is scanned once for headers, keys and the
    items of each `items = [...]` array (an item on its own line each)."""

    def __init__(self, text):
        self.headers = []  # (name, line)
        self.keys = {}  # (header index, key) -> line
        self.items = {}  # header index -> [line of each item]
        header = -1
        in_items = False
        depth = 0
        for n, raw in enumerate(text.split("\n"), 1):
            line = self._code(raw)
            stripped = line.strip()
            if not in_items and stripped.startswith("["):
                self.headers.append((stripped.strip("[]").strip(), n))
                header += 1
                continue
            if not in_items:
                m = re.match(r"^\s*([A-Za-z0-9_-]+)\s*=", line)
                if m:
                    self.keys.setdefault((header, m.group(1)), n)
                    if m.group(1) == "items":
                        in_items = True
                        depth = 0
                        line = line[m.end():]
                        self.items[header] = []
                    else:
                        continue
            for ch in line:
                if ch in "[{":
                    if ch == "{" and depth == 1:
                        self.items[header].append(n)
                    depth += 1
                elif ch in "]}":
                    depth -= 1
                    if depth == 0:
                        in_items = False

    @staticmethod
    def _code(line):
        """The line without its strings' contents and its comment."""
        out, quote, i = [], None, 0
        while i < len(line):
            ch = line[i]
            if quote:
                if ch == "\\" and quote == '"':
                    i += 2
                    continue
                if ch == quote:
                    quote = None
                    out.append(ch)
            elif ch in "\"'":
                quote = ch
                out.append(ch)
            elif ch == "#":
                break
            else:
                out.append(ch)
            i += 1
        return "".join(out)

    def header(self, name, nth=0):
        """The index and line of the nth header of that name."""
        seen = 0
        for i, (h, n) in enumerate(self.headers):
            if h == name:
                if seen == nth:
                    return i, n
                seen += 1
        return None, 0

    def key(self, header, key):
        return self.keys.get((header, key))


class Item:
    def __init__(self, **kw):
        self.__dict__.update(kw)


class Issue:
    """The issue as the build sees it; `volumes` and `sections` in order."""


def _rel(path, root):
    """How messages name a file: from the issue's folder, or whole when it
    lies outside it."""
    rel = os.path.relpath(path, root)
    return path if rel == ".." or rel.startswith(".." + os.sep) else rel


def load(path, draft=False):
    """Reads and checks the manifest. With draft, a missing text or piece is
    no error: the packer makes it an empty record."""
    path = os.path.abspath(path)
    where = os.path.basename(path)
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        raise Errors(["%s: cannot read the manifest: %s" % (path, e.strerror)])
    try:
        text = raw.decode("utf-8")
        data = tomllib.loads(text)
    except UnicodeDecodeError:
        raise Errors(["%s: not UTF-8 text" % where])
    except tomllib.TOMLDecodeError as e:
        m = re.search(r"\(at line (\d+), column (\d+)\)", str(e))
        if m:
            raise Errors(["%s:%s:%s: %s" % (where, m.group(1), m.group(2),
                                            str(e)[:m.start()].strip())])
        raise Errors(["%s: %s" % (where, e)])
    return _Checker(path, data, Lines(text), draft).issue()


class _Checker:
    def __init__(self, path, data, lines, draft):
        self.path = path
        self.root = os.path.dirname(path)
        self.where = self.rel(path)
        self.data = data
        self.lines = lines
        self.draft = draft
        self.errors = []
        self.warnings = []

    def rel(self, path):
        return _rel(path, self.root)

    def complain(self, line, text, where=None):
        """A problem at a line of the manifest, or of another file."""
        where = where or self.where
        self.errors.append("%s:%d: %s" % (where, line, text) if line else
                           "%s: %s" % (where, text))

    def at(self, header, key, fallback):
        return self.lines.key(header, key) or fallback

    def table(self, d, allowed, header, line, what):
        for k in d:
            if k not in allowed:
                self.complain(self.at(header, k, line), "%s has no key %r (it takes %s)" %
                              (what, k, ", ".join(allowed)))

    def string(self, d, key, header, line, what, need=True):
        v = d.get(key)
        if v is None:
            if need:
                self.complain(line, "%s needs %s" % (what, key))
            return None
        if not isinstance(v, str):
            self.complain(self.at(header, key, line), "%s: %s must be a string" % (what, key))
            return None
        return v

    def integer(self, d, key, header, line, what, lo, hi, need=True):
        v = d.get(key)
        if v is None:
            if need:
                self.complain(line, "%s needs %s" % (what, key))
            return None
        if not isinstance(v, int) or isinstance(v, bool) or not lo <= v <= hi:
            self.complain(self.at(header, key, line), "%s: %s is %r, not a number from %d to %d" %
                          (what, key, v, lo, hi))
            return None
        return v

    def screen_text(self, text, line, what, longest=None):
        """A text the programs draw: in code page 437 and short enough."""
        if text is None:
            return None
        ch = first_foreign(text)
        if ch is not None:
            self.complain(line, "%s %r: character U+%04X %r has no code page 437 form" %
                          (what, text, ord(ch), ch))
            return None
        if any(ord(c) < 32 for c in text):
            self.complain(line, "%s %r holds a control character" % (what, text))
            return None
        if longest is not None and len(text) > longest:
            self.complain(line, "%s %r is %d characters, %d fit" % (what, text, len(text), longest))
        return text

    def file_name(self, name, line, what, taken):
        if name is None:
            return
        if not FILE_NAME.match(name):
            self.complain(line, "%s %r is not a DOS file name (8.3)" % (what, name))
        elif name.upper() in taken:
            self.complain(line, "%s %r is also %s" % (what, name, taken[name.upper()]))
        else:
            taken[name.upper()] = what

    def source(self, rel, line, what, optional=False):
        path = os.path.normpath(os.path.join(self.root, rel))
        if not os.path.isfile(path):
            if optional or self.draft:
                self.warnings.append("%s%s: %s %s is missing" % (
                    self.where, ":%d" % line if line else "", what, self.rel(path)))
            else:
                self.complain(line, "%s %s is missing" % (what, self.rel(path)))
        return path

    def issue(self):
        d = self.data
        odd = sorted(set(self.root) & set('";\\'))
        if odd:
            # CMake splits its lists at a ';' and writes its own files with
            # the paths in quotes, as they are.
            self.errors.append("%s: the folder's path holds %s, which the build cannot take in a "
                               "path; rename the folder" %
                               (self.root, " and ".join(map(repr, odd))))
        issue = Issue()
        issue.manifest = self.path
        issue.root = self.root
        self.table(d, ("issue", "song", "viewer", "section", "volume"), -1, 0, "the manifest")
        taken = {"OPENER": "the opener"}

        h, line = self.lines.header("issue")
        top = d.get("issue", {})
        self.table(top, ("name", "number", "farewell", "artists", "install", "command"), h, line,
                   "[issue]")
        issue.name = self.screen_text(self.string(top, "name", h, line, "[issue]"),
                                      self.at(h, "name", line), "the issue's name", 76)
        issue.number = self.screen_text(self.string(top, "number", h, line, "[issue]"),
                                        self.at(h, "number", line), "the issue's number", 76)
        issue.farewell = self.screen_text(self.string(top, "farewell", h, line, "[issue]"),
                                          self.at(h, "farewell", line), "the farewell", 79)
        install = self.string(top, "install", h, line, "[issue]")
        if install is not None and not re.match(r"^[a-z0-9][a-z0-9_-]*$", install):
            self.complain(self.at(h, "install", line), "install %r: lower-case letters, digits, "
                          "- and _" % install)
        issue.install = install
        command = self.string(top, "command", h, line, "[issue]", need=False) or install
        if command is not None and not re.match(r"^[a-z0-9][a-z0-9_-]*$", command):
            self.complain(self.at(h, "command", line), "command %r: lower-case letters, digits, "
                          "- and _" % command)
        issue.command = command
        artists = self.string(top, "artists", h, line, "[issue]")
        issue.artists = self.source(artists, self.at(h, "artists", line), "the table of artists") \
            if artists else None

        h, line = self.lines.header("song")
        song = d.get("song", {})
        self.table(song, ("file", "instruments", "score"), h, line, "[song]")
        issue.song = self.string(song, "file", h, line, "[song]")
        self.file_name(issue.song, self.at(h, "file", line), "the song", taken)
        issue.song_sources = []
        for key in ("instruments", "score"):
            rel = self.string(song, key, h, line, "[song]")
            if rel:
                issue.song_sources.append(self.source(rel, self.at(h, key, line), "the song's " + key))

        h, line = self.lines.header("viewer")
        viewer = d.get("viewer", {})
        self.table(viewer, ("program",), h, line, "[viewer]")
        issue.viewer = self.string(viewer, "program", h, line, "[viewer]")
        self.file_name(issue.viewer, self.at(h, "program", line), "the picture viewer", taken)

        issue.sections = self.sections(d.get("section", []), taken)
        issue.volumes = self.volumes(d.get("volume", {}), issue.sections, taken)
        issue.pictures = [item for v in issue.volumes for m in v.menus for item in m.items
                          if item.kind == "picture"]
        issue.screens = {name: self.source(os.path.join("screens", name + ".ans"), 0,
                                           "the screen")
                         for name in ["launcher", "closer", "frame"] +
                         ["menu_" + v.name for v in issue.volumes]}
        issue.warnings = self.warnings
        if self.errors:
            raise Errors(self.errors)
        return issue

    def sections(self, sections, taken):
        out = []
        if not isinstance(sections, list) or not sections:
            self.complain(0, "the issue needs a [[section]] for each of its volumes")
            return out
        if len(sections) > MOST_SECTIONS:
            _, line = self.lines.header("section", MOST_SECTIONS)
            self.complain(line, "%d sections, the launcher lists %d" %
                          (len(sections), MOST_SECTIONS))
        digits = {}
        for i, s in enumerate(sections):
            h, line = self.lines.header("section", i)
            what = "section %d" % (i + 1)
            self.table(s, ("title", "credit", "digit", "program", "volume"), h, line, what)
            sec = Item(line=line, entry=i + 1)
            sec.title = self.screen_text(self.string(s, "title", h, line, what),
                                         self.at(h, "title", line), "the title", TITLE_CELLS)
            sec.credit_line = self.at(h, "credit", line)
            sec.credit = self.screen_text(self.string(s, "credit", h, line, what),
                                          sec.credit_line, "the credit", CREDIT_CELLS)
            sec.digit = self.integer(s, "digit", h, line, what, 1, 9)
            if sec.digit is not None:
                if sec.digit in digits:
                    self.complain(self.at(h, "digit", line), "digit %d is section %d's too" %
                                  (sec.digit, digits[sec.digit]))
                digits.setdefault(sec.digit, i + 1)
            sec.program = self.string(s, "program", h, line, what)
            self.file_name(sec.program, self.at(h, "program", line), "%s's program" % what, taken)
            sec.volume = self.string(s, "volume", h, line, what)
            sec.volume_line = self.at(h, "volume", line)
            out.append(sec)
        return out

    def volumes(self, volumes, sections, taken):
        out = []
        used = {}
        for sec in sections:
            if sec.volume is None:
                continue
            if sec.volume in used:
                self.complain(sec.volume_line, "volume %s is section %d's too" %
                              (sec.volume, used[sec.volume]))
                continue
            used[sec.volume] = sec.entry
            if sec.volume not in volumes:
                self.complain(sec.volume_line, "no [volume.%s]" % sec.volume)
                continue
            v = self.volume(sec.volume, volumes[sec.volume], taken)
            if v:
                v.section = sec
                out.append(v)
        for name in volumes:
            if name not in used:
                _, line = self.lines.header("volume." + name)
                self.complain(line, "volume %s belongs to no section" % name)
        return out

    def volume(self, name, d, taken):
        h, line = self.lines.header("volume." + name)
        if not line:
            _, line = self.lines.header("volume.%s.menu" % name)
        what = "volume " + name
        if not NAME.match(name):
            self.complain(line, "volume %r: a letter, then letters, digits or _, at most 8" % name)
            return None
        self.table(d, ("maxlines", "pieces_lowres", "toolbar", "menu"), h, line, what)
        v = Item(name=name, line=line, datafile=name + ".DAT")
        self.file_name(v.datafile, line, "%s's data file" % what, taken)
        v.maxlines = self.integer(d, "maxlines", h, line, what, 1, MOST_LINES, need=False) or 200
        v.pieces_lowres = bool(d.get("pieces_lowres", False))
        bar = d.get("toolbar", {})
        if not isinstance(bar, dict):
            bar = {}
        self.table(bar, ("normal", "current"), h, self.at(h, "toolbar", line), what + "'s toolbar")
        v.tb_normal = self.integer(bar, "normal", h, self.at(h, "toolbar", line), what, 0, 15,
                                   need=False)
        v.tb_current = self.integer(bar, "current", h, self.at(h, "toolbar", line), what, 0, 15,
                                    need=False)
        v.tb_normal = 5 if v.tb_normal is None else v.tb_normal
        v.tb_current = 13 if v.tb_current is None else v.tb_current

        menus = d.get("menu", [])
        if not isinstance(menus, list) or not menus:
            self.complain(line, "%s has no [[volume.%s.menu]]" % (what, name))
            return None
        if len(menus) > MOST_MENUS:
            _, l7 = self.lines.header("volume.%s.menu" % name, MOST_MENUS)
            self.complain(l7, "%s has %d menus, a toolbar holds %d" %
                          (what, len(menus), MOST_MENUS))
        v.menus = []
        article = 0
        for i, m in enumerate(menus[:MOST_MENUS]):
            menu = self.menu(v, i, m, article, taken)
            v.menus.append(menu)
            article += len(menu.items)
        self.headings_fit(v)
        pictured = sorted({m.number for m in v.menus for it in m.items if it.kind == "picture"})
        v.picture_menu = pictured[0] if pictured else 0
        if len(pictured) > 1:
            self.complain(v.menus[pictured[1] - 1].line, "%s has pictures in menus %s: they "
                          "share one menu" % (what, " and ".join(map(str, pictured))))
        for m in v.menus:
            if m.number in pictured:
                other = next((it for it in m.items if it.kind not in ("picture", "none")), None)
                if other:
                    self.complain(other.line, "%s menu %d holds pictures and a %s: a picture "
                                  "menu holds only pictures" % (what, m.number, other.kind))
        records = [it for m in v.menus for it in m.items if it.kind in ("article", "ansi")]
        pinned = [it for it in records if it.at is not None]
        if pinned and len(pinned) != len(records):
            loose = next(it for it in records if it.at is None)
            self.complain(loose.line, "%s pins its other records with `at`, this one has none" %
                          what)
        v.pinned = bool(pinned)
        return v

    def menu(self, v, i, d, before, taken):
        h, line = self.lines.header("volume.%s.menu" % v.name, i)
        what = "%s menu %d" % (v.name, i + 1)
        self.table(d, ("heading", "column", "show", "longest", "items"), h, line, what)
        menu = Item(number=i + 1, line=line, items=[])
        menu.heading = self.screen_text(self.string(d, "heading", h, line, what),
                                        self.at(h, "heading", line), "the heading", 80)
        menu.column = self.integer(d, "column", h, line, what, 1, 80)
        show = d.get("show", "title")
        if show not in ("title", "byline"):
            self.complain(self.at(h, "show", line), "show is %r: \"title\" or \"byline\"" % show)
        items = d.get("items", [])
        item_lines = self.lines.items.get(h, [])
        if not isinstance(items, list) or not items:
            self.complain(line, "%s has no items" % what)
            items = []
        if len(items) > MOST_ITEMS:
            self.complain(item_lines[MOST_ITEMS] if len(item_lines) > MOST_ITEMS else line,
                          "%s has %d items, a menu holds %d" % (what, len(items), MOST_ITEMS))
        for s, it in enumerate(items[:MOST_ITEMS]):
            iline = item_lines[s] if s < len(item_lines) else line
            menu.items.append(self.item(v, menu, s, it, iline, before + s + 1, show, taken))
        lengths = [len(it.text) for it in menu.items if it.text]
        menu.longest = max(lengths) if lengths else 0
        # An issue whose box sizes are fixed pins each menu's longest item:
        # a retitle that would resize the box is named here.
        pinned = self.integer(d, "longest", h, line, what, 1, LONGEST_ITEM, need=False)
        if pinned is not None and lengths and pinned != menu.longest:
            longest = next(it for it in menu.items if it.text and len(it.text) == menu.longest)
            self.complain(self.at(h, "longest", line) if pinned < menu.longest else line,
                          "%s's longest item is %d characters (%r), the menu pins %d" %
                          (what, menu.longest, longest.text, pinned))
        return menu

    def item(self, v, menu, s, d, line, article, show, taken):
        what = "%s menu %d item %d" % (v.name, menu.number, s + 1)
        it = Item(line=line, menu=menu.number, number=s + 1, article=article, at=None,
                  text=None, path=None, source=None, mode=None, title=None, artist=None)
        if not isinstance(d, dict):
            self.complain(line, "%s is not a table { kind = ..., file = ... }" % what)
            it.kind = "none"
            return it
        it.kind = d.get("kind")
        allowed = {"article": ("kind", "file", "at", "text"),
                   "ansi": ("kind", "file", "at", "text"),
                   "picture": ("kind", "file", "mode", "title", "artist", "text", "source")}
        if it.kind not in KINDS:
            self.complain(line, "%s: unknown kind %r (%s)" % (what, it.kind, ", ".join(KINDS)))
            it.kind = "none"
            return it
        self.table(d, allowed[it.kind], None, line, what)
        it.file = self.string(d, "file", None, line, what)
        text = self.string(d, "text", None, line, what, need=False)
        if it.kind == "picture":
            self.file_name(it.file, line, "%s's picture" % what, taken)
            it.mode = self.string(d, "mode", None, line, what)
            if it.mode is not None and it.mode not in PICTURE_MODES:
                self.complain(line, "%s: mode %r is not one the viewer shows (%s)" %
                              (what, it.mode, ", ".join(PICTURE_MODES)))
            it.title = self.string(d, "title", None, line, what)
            it.artist = self.string(d, "artist", None, line, what)
            src = self.string(d, "source", None, line, what, need=False)
            if src:
                it.source = self.source(src, line, "%s's picture" % what)
                self.gif_fits(it, line, what)
            if text is None:
                self.complain(line, "%s needs a text for its menu" % what)
        else:
            if "at" in d:
                it.at = self.integer(d, "at", None, line, what, 0, 2 ** 31 - 2)
            if it.file:
                it.path = self.source(os.path.join("volumes", v.name, it.file), line, what + "'s")
                if text is None and it.kind == "article":
                    text = self.title_of(it.path, show, line, what)
                    if text is not None:
                        it.text = text  # checked as its record's field, which is narrower
                        return it
            if text is None and it.kind == "ansi":
                self.complain(line, "%s needs a text for its menu" % what)
            if text is None and it.kind == "article":
                if not self.draft:
                    return it
                text = it.file  # a draft's missing text shows by its file's name
        it.text = self.screen_text(text, line, "%s's menu text" % what, LONGEST_ITEM)
        if it.text == "":
            self.complain(line, "%s's menu text is empty" % what)
        return it

    def gif_fits(self, it, line, what):
        """A picture that comes as a file is a GIF of its mode's size."""
        try:
            with open(it.source, "rb") as f:
                head = f.read(10)
        except OSError:
            return
        if head[:6] not in (b"GIF87a", b"GIF89a"):
            self.complain(line, "%s: %s is not a GIF" % (what, self.rel(it.source)))
            return
        size = "%dx%d" % (int.from_bytes(head[6:8], "little"), int.from_bytes(head[8:10], "little"))
        if it.mode and not it.mode.startswith(size + "x"):
            self.complain(line, "%s: %s is %s, its mode %s" %
                          (what, self.rel(it.source), size, it.mode))

    def title_of(self, path, show, line, what):
        """The article's title line, or its author line: the menu's text for
        it, checked as the record's field it also is."""
        try:
            with open(path, encoding="utf-8-sig") as f:
                head = [f.readline().rstrip("\r\n") for _ in range(2)]
        except OSError:
            return None  # named missing already
        except UnicodeDecodeError:
            self.complain(line, "%s's %s is not UTF-8 text" % (what, self.rel(path)))
            return None
        n, part = (2, "author line") if show == "byline" else (1, "title")
        text, where = head[n - 1], self.rel(path)
        ok = True
        for col, ch in enumerate(text, 1):
            if ord(ch) < 32 or ord(ch) == 127:
                self.complain(n, "%d: control character U+%04X" % (col, ord(ch)), where)
                ok = False
            elif cp437(ch) is None:
                self.complain(n, "%d: character U+%04X %r has no code page 437 form" %
                              (col, ord(ch), ch), where)
                ok = False
        if len(text) > FIELD_CELLS:
            self.complain(n, "%s is %d characters, the field holds %d" %
                          (part, len(text), FIELD_CELLS), where)
        elif not text:
            self.complain(n, "the %s is empty, and the menu shows it" % part, where)
        return text if ok else ""

    def headings_fit(self, v):
        spans = []
        for m in v.menus:
            if m.heading is None or m.column is None:
                continue
            end = m.column + len(m.heading) - 1
            if end > 80:
                self.complain(m.line, "%s menu %d's heading %r runs to column %d" %
                              (v.name, m.number, m.heading, end))
            for n, a, b in spans:
                if m.column <= b and a <= end:
                    self.complain(m.line, "%s menu %d's heading overlaps menu %d's on the toolbar" %
                                  (v.name, m.number, n))
            spans.append((m.number, m.column, end))


def launch_row(section):
    """A section's row on the launcher, as the opener writes it."""
    row = "%-*s\u25a0 %-*s" % (TITLE_CELLS + 1, section.title, CREDIT_CELLS, section.credit)
    assert len(row) == ROW_CELLS, row
    return row


def slots(volume):
    """Each pinned record's slot: the bytes from its offset to the next
    record's in the file, or None for the file's last record. By (menu, item)."""
    records = sorted((it.at, (it.menu, it.number)) for m in volume.menus for it in m.items
                     if it.kind != "picture" and it.at is not None)
    out = {}
    for i, (at, key) in enumerate(records):
        out[key] = records[i + 1][0] - at if i + 1 < len(records) else None
    return out


def piece_budgets(issue):
    """The bytes each ANSI piece's record may take, by its path under the
    volumes folder ("QMR7/m2i1"), for the art tools; None where the slot is
    open (the file's last record, or a volume the packer lays out)."""
    out = {}
    for v in issue.volumes:
        sizes = slots(v)
        for m in v.menus:
            for it in m.items:
                if it.kind == "ansi" and it.file:
                    out["%s/%s" % (v.name, os.path.splitext(it.file)[0])] = \
                        sizes.get((it.menu, it.number))
    return out


def default_manifest():
    return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                         "content", "issue.toml"))
