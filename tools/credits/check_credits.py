"""Checks every credit the issue prints against its table of artists and
groups (content/artists.txt): the launcher's rows and the reader's menus as
the manifest (content/issue.toml) gives them, the screens' and pieces' text
and SAUCE records, the articles' bylines and the credits page; and that a
section's menu picture carries the name its launcher row gives it. Prints
each disagreement and fails if there is one.
   python3 tools/credits/check_credits.py [ROOT]"""

import glob
import os
import re
import sys

sys.dont_write_bytecode = True
ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "artgen"))
sys.path.insert(0, os.path.join(ROOT, "tools", "kit"))
import manifest  # noqa: E402
from artists import Table  # noqa: E402

issue = manifest.load(os.path.join(ROOT, "content", "issue.toml"))
table = Table(issue.artists)


def rel(path):
    return os.path.relpath(path, ROOT)
problems = []


def complain(where, text):
    problems.append("%s: %s" % (where, text))


def check_by(where, credit):
    """A "by ..." credit: one person or two joined by " & ", each as the
    table names them, with all their groups or none."""
    for part in credit.split(" & "):
        m = re.match(r"^(.*?)(?: \[([^\]]*)\])?$", part)
        name, groups = m.group(1), m.group(2)
        if name not in table.people:
            complain(where, "%r is not in the table" % name)
        elif groups is not None and groups != "/".join(table.people[name]):
            complain(where, "%r: the table credits %s" % (part, table.credit(name)))


# Groups as some credits used to write them, so a stray old tag is caught too.
OLD_TAGS = r"(?:QM|ASH|PKT|Ashfall|Paperkite|Quillmoor)"


def check_text(where, text):
    """Free text (a screen, a piece, the credits page): every bracketed group
    list follows a name of the table and gives its groups; no name is
    written with a slash tag or in another case."""
    for m in re.finditer(r"\[([^\]\n]*)\]", text):
        inner = m.group(1)
        before = text[:m.start()].rstrip(" ")
        owner = None
        for name in sorted(table.people, key=len, reverse=True):
            if before.endswith(name) and not before[:-len(name)][-1:].isalpha():
                owner = name
                break
        if owner is None:
            complain(where, "[%s] after %r, no name of the table" % (inner, before[-20:]))
        elif inner != "/".join(table.people[owner]):
            complain(where, "%s [%s]: the table credits %s" % (owner, inner, table.credit(owner)))
    unbracketed = re.sub(r"\[[^\]\n]*\]", "[]", text)
    for m in re.finditer(r"[A-Za-z]+/" + OLD_TAGS + r"\b", unbracketed, re.IGNORECASE):
        complain(where, "%r: groups go in brackets" % m.group(0))
    for name in table.people:
        for m in re.finditer(r"(?<![A-Za-z])" + re.escape(name) + r"(?![A-Za-z])", text,
                             re.IGNORECASE):
            if m.group(0) != name:
                complain(where, "%r: the table writes %s" % (m.group(0), name))


def sauce_fields(data):
    """The title, author and group of a file's SAUCE record, or None."""
    if len(data) < 128 or data[-128:-121] != b"SAUCE00":
        return None
    rec = data[-128:]
    return tuple(rec[a:b].decode("latin-1").strip() for a, b in ((7, 42), (42, 62), (62, 82)))


def ansi_text(data):
    """The text an ANSI file shows, row by row (non-ASCII cells as spaces),
    and its SAUCE record's author and group."""
    fields = sauce_fields(data)
    sauce = fields[1:] if fields else None
    end = data.find(b"\x1a")
    data = data[:end] if end >= 0 else data
    rows, x, y = {}, 0, 0
    i = 0
    while i < len(data):
        b = data[i]
        if b == 27 and i + 1 < len(data) and data[i + 1] == ord("["):
            j = i + 2
            while j < len(data) and not (64 <= data[j] <= 126):
                j += 1
            if j < len(data) and data[j] == ord("C"):
                arg = data[i + 2:j].decode("latin-1")
                x += int(arg) if arg else 1
            i = j + 1
            continue
        if b == 13:
            x = 0
        elif b == 10:
            y += 1
        else:
            if x >= 80:
                x, y = 0, y + 1
            row = rows.setdefault(y, [" "] * 80)
            row[x] = chr(b) if 32 <= b < 127 else " "
            x += 1
        i += 1
    text = "\n".join("".join(rows[r]).rstrip() for r in sorted(rows))
    return text, sauce


def check_sauce(where, sauce):
    if sauce is None:
        complain(where, "no SAUCE record")
        return
    author, group = sauce
    names = author.split(" & ")
    for name in names:
        if name not in table.people:
            complain(where, "SAUCE author %r is not in the table" % name)
            return
    want = table.sauce_group(author)
    if group != want:
        complain(where, "SAUCE group %r for %s, the table has %r" % (group, author, want))


# The launcher's rows and the reader's menus: every item that is a credit.
manifest_where = rel(issue.manifest)
for sec in issue.sections:
    check_by("%s:%d" % (manifest_where, sec.line), sec.credit[3:] if sec.credit.startswith("by ")
             else sec.credit)
for v in issue.volumes:
    for m in v.menus:
        for it in m.items:
            if it.text and it.text.startswith("by "):
                check_by("%s:%d" % (manifest_where, it.line), it.text[3:])

# The screens and the pieces: their text and their SAUCE records.
arts = sorted(glob.glob(os.path.join(ROOT, "content", "screens", "*.ans")) +
              glob.glob(os.path.join(ROOT, "content", "volumes", "*", "*.ans")))
for path in arts:
    text, sauce = ansi_text(open(path, "rb").read())
    check_text(rel(path), text)
    check_sauce(rel(path), sauce)

# The articles' bylines, and the credits page as a whole.
for path in sorted(glob.glob(os.path.join(ROOT, "content", "volumes", "QMR7", "*.txt")) +
                   glob.glob(os.path.join(ROOT, "content", "volumes", "QMR22", "*.txt"))):
    lines = open(path, encoding="utf-8").read().split("\n")
    if len(lines) > 1:
        m = re.match(r"^(?:by|compiled by) (.*)$", lines[1])
        if m:
            check_by(rel(path), m.group(1).strip())
credits = os.path.join(ROOT, "content", "volumes", "QMR7", "m1i2.txt")
check_text(rel(credits), open(credits, encoding="utf-8").read())

# Every group of the table is described on the credits page.
page = open(credits, encoding="utf-8").read()
for group in table.groups:
    if not re.search(r"^\s*" + re.escape(group) + r" \.+ ", page, re.M):
        complain(rel(credits), "the groups' list does not describe %s" % group)

# A section's one name: its launcher row and its menu picture's title (in
# either case, "&" or "and").
def plain(name):
    return name.lower().replace("&", "and")


for v in issue.volumes:
    picture = issue.screens["menu_" + v.name]
    fields = sauce_fields(open(picture, "rb").read())
    title = fields[0] if fields else ""
    if plain(title) != plain("Quillmoor Six: " + v.section.title):
        complain(rel(picture), "titled %r, the launcher names it %r" % (title, v.section.title))

for p in problems:
    print(p)
print("%d problem%s" % (len(problems), "" if len(problems) == 1 else "s"))
sys.exit(1 if problems else 0)
