"""Checks every credit an issue prints against its table of artists and
groups (its artists.txt): the launcher's rows and the reader's menus as the
manifest gives them, the screens' and pieces' text and SAUCE records and
every article's byline. Issue Six has two rules of its own besides: its
credits page describes every group, and a section's menu picture carries
the name its launcher row gives it. Prints each disagreement and fails if
there is one. The art is read as the build's renderer (ansi2bin) draws it.
   python3 tools/credits/check_credits.py RENDERER [ISSUE_DIR]   (default: content/, Issue Six)"""

import glob
import os
import re
import sys

sys.dont_write_bytecode = True
TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOOLS, "artgen"))
sys.path.insert(0, os.path.join(TOOLS, "kit"))
import manifest  # noqa: E402
import screencheck  # noqa: E402
from artists import Table  # noqa: E402

COLS = 80
FIELD = 31  # the characters a record's author line holds

# Issue Six's groups as some of its credits used to write them, so a stray
# old tag is caught too.
OLD_TAGS = ("QM", "ASH", "PKT", "Ashfall", "Paperkite", "Quillmoor")


class Credits:
    """The checks against one table; what they find is in `problems`."""

    def __init__(self, table, old_tags=()):
        self.table = table
        self.problems = []
        # A group written after a slash, "Name/GROUP", instead of in brackets.
        tags = sorted(set(table.groups) | set(old_tags), key=len, reverse=True)
        self.slashed = re.compile(r"[A-Za-z]+/(?:%s)\b" % "|".join(map(re.escape, tags)),
                                  re.IGNORECASE) if tags else None

    def complain(self, where, text):
        self.problems.append("%s: %s" % (where, text))

    def check_by(self, where, credit, room=None):
        """A credit "NAME [GROUPS]", or two joined by " & ": each as the table
        names them, with all their groups. A list credit (room None) may leave
        every bracket off; a byline only when the full one would not fit in
        `room` characters."""
        parts = []
        for part in credit.split(" & "):
            m = re.match(r"^(.*?)(?: \[([^\]]*)\])?$", part)
            parts.append((part, m.group(1), m.group(2)))
        known = [name for _, name, _ in parts if name in self.table.people]
        full = len(" & ".join(self.table.credit(name) for name in known))
        for part, name, groups in parts:
            if name not in self.table.people:
                self.complain(where, "%r is not in the table" % name)
            elif groups is None:
                if room is not None and self.table.people[name] and full <= room:
                    self.complain(where, "%r: the table credits %s, and the line has room" %
                                  (part, self.table.credit(name)))
            elif groups != "/".join(self.table.people[name]):
                self.complain(where, "%r: the table credits %s" % (part, self.table.credit(name)))

    def check_byline(self, where, line):
        """An article's author line: "by ..." or "compiled by ...", its
        credit in full where the field has room for it."""
        m = re.match(r"^((?:compiled )?by) (\S.*)$", line)
        if not m:
            self.complain(where, "the author line %r is not a byline (by NAME)" % line)
            return
        self.check_by(where, m.group(2), room=FIELD - len(m.group(1)) - 1)

    def check_text(self, where, text):
        """Free text (a screen, a piece, the credits page): every bracketed
        group list follows a name of the table and gives its groups; no name
        is written with a slash tag or in another case."""
        people = self.table.people
        for m in re.finditer(r"\[([^\]\n]*)\]", text):
            inner = m.group(1)
            before = text[:m.start()].rstrip(" ")
            owner = None
            for name in sorted(people, key=len, reverse=True):
                if before.endswith(name) and not before[:-len(name)][-1:].isalpha():
                    owner = name
                    break
            if owner is None:
                self.complain(where, "[%s] after %r, no name of the table" % (inner, before[-20:]))
            elif inner != "/".join(people[owner]):
                self.complain(where, "%s [%s]: the table credits %s" %
                              (owner, inner, self.table.credit(owner)))
        unbracketed = re.sub(r"\[[^\]\n]*\]", "[]", text)
        for m in self.slashed.finditer(unbracketed) if self.slashed else ():
            self.complain(where, "%r: groups go in brackets" % m.group(0))
        for name in people:
            for m in re.finditer(r"(?<![A-Za-z])" + re.escape(name) + r"(?![A-Za-z])", text,
                                 re.IGNORECASE):
                if m.group(0) != name:
                    self.complain(where, "%r: the table writes %s" % (m.group(0), name))

    def check_sauce(self, where, sauce):
        if sauce is None:
            self.complain(where, "no SAUCE record")
            return
        author, group = sauce
        for name in author.split(" & "):
            if name not in self.table.people:
                self.complain(where, "SAUCE author %r is not in the table" % name)
                return
        want = self.table.sauce_group(author)
        if group != want:
            self.complain(where, "SAUCE group %r for %s, the table has %r" % (group, author, want))


def sauce_fields(data):
    """The title, author and group of a file's SAUCE record, or None."""
    if len(data) < 128 or data[-128:-121] != b"SAUCE00":
        return None
    rec = data[-128:]
    return tuple(rec[a:b].decode("latin-1").strip() for a, b in ((7, 42), (42, 62), (62, 82)))


def ansi_text(renderer, path):
    """The text an ANSI file shows, row by row from the top as the renderer
    draws it (cells outside ASCII as blanks), and its SAUCE record's author
    and group."""
    with open(path, "rb") as f:
        fields = sauce_fields(f.read())
    image, _ = screencheck.render(renderer, path)
    rows = (image[at:at + 2 * COLS:2] for at in range(0, len(image), 2 * COLS))
    text = "\n".join("".join(chr(b) if 32 <= b < 127 else " " for b in row).rstrip()
                     for row in rows)
    return text, fields[1:] if fields else None


def check_issue(renderer, folder, issue_six=False):
    """Every credit of the issue in FOLDER, its art drawn by RENDERER (Issue
    Six's own rules too with issue_six); the problems, one line each, their
    files named from the folder."""
    def rel(path):
        return os.path.relpath(path, folder)

    issue = manifest.load(os.path.join(folder, "issue.toml"))
    if issue.artists is None:
        return ["issue.toml: the issue names no table of artists"]
    c = Credits(Table(issue.artists), OLD_TAGS if issue_six else ())

    # The launcher's rows and the reader's menus: every item that is a
    # credit. An article's menu text is its own title or byline, checked
    # with the byline below.
    manifest_where = rel(issue.manifest)
    for sec in issue.sections:
        c.check_by("%s:%d" % (manifest_where, sec.credit_line),
                   sec.credit[3:] if sec.credit.startswith("by ") else sec.credit)
    for v in issue.volumes:
        for m in v.menus:
            for it in m.items:
                if it.kind != "article" and it.text and it.text.startswith("by "):
                    c.check_by("%s:%d" % (manifest_where, it.line), it.text[3:])

    # Every article's byline, in every volume.
    for v in issue.volumes:
        for m in v.menus:
            for it in m.items:
                if it.kind != "article" or not it.path:
                    continue
                with open(it.path, encoding="utf-8-sig") as f:
                    lines = f.read().split("\n")
                if len(lines) < 2:
                    c.complain(rel(it.path), "no author line")
                else:
                    c.check_byline(rel(it.path) + ":2", lines[1].rstrip("\r"))

    # The screens and the pieces: their text and their SAUCE records.
    arts = sorted(glob.glob(os.path.join(folder, "screens", "*.ans")) +
                  glob.glob(os.path.join(folder, "volumes", "*", "*.ans")))
    for path in arts:
        try:
            text, sauce = ansi_text(renderer, path)
        except RuntimeError as e:
            c.complain(rel(path), "cannot be drawn: %s" % e)
            continue
        c.check_text(rel(path), text)
        c.check_sauce(rel(path), sauce)
    if issue_six:
        issue_six_rules(c, issue, folder, rel)
    return c.problems


def issue_six_rules(c, issue, folder, rel):
    """Issue Six's own: its credits page as a whole describes every group of
    the table, and a section keeps one name on its launcher row and its menu
    picture (in either case, "&" or "and")."""
    credits = os.path.join(folder, "volumes", "QMR7", "m1i2.txt")
    page = open(credits, encoding="utf-8").read()
    c.check_text(rel(credits), page)
    for group in c.table.groups:
        if not re.search(r"^\s*" + re.escape(group) + r" \.+ ", page, re.M):
            c.complain(rel(credits), "the groups' list does not describe %s" % group)

    def plain(name):
        return name.lower().replace("&", "and")

    for v in issue.volumes:
        picture = issue.screens["menu_" + v.name]
        fields = sauce_fields(open(picture, "rb").read())
        title = fields[0] if fields else ""
        if plain(title) != plain("Quillmoor Six: " + v.section.title):
            c.complain(rel(picture), "titled %r, the launcher names it %r" %
                       (title, v.section.title))


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: check_credits.py RENDERER [ISSUE_DIR]", file=sys.stderr)
        return 2
    six = os.path.join(TOOLS, "..", "content")
    folder = os.path.abspath(argv[2] if len(argv) > 2 else six)
    try:
        # Issue Six is the tree's own content/, as the build decides it.
        problems = check_issue(argv[1], folder, os.path.samefile(folder, six))
    except manifest.Errors as e:
        problems = e.messages
    for p in problems:
        print(p)
    print("%d problem%s" % (len(problems), "" if len(problems) == 1 else "s"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
