#!/usr/bin/env python3
"""What an editor would refuse in the issue's texts, and how much room each
text has left in its record.

    tools/textcheck/textcheck.py [ROOT]            prints each refusal; fails on one
    tools/textcheck/textcheck.py [ROOT] --counts   every count against its bound, and the
                                                   texts behind it
    tools/textcheck/textcheck.py [ROOT] --budget   per text: the bytes and body lines left
                                                   in its record's slot, its widest line,
                                                   its title against the menu

A text is an article source, content/volumes/QMRn/m<menu>i<item>.txt: a title,
an author line, an empty line and the body. A poem is a text of any volume but
the house's own (QMR7: the front matter and the stories), less the backroom's
note (QMR22 m1i1).

Refused:
  - a body line of three words or more that another text has too;
  - a run of six words, however the lines wrap, that another text has too;
  - a motif in more texts than its bound (MOTIFS; the relatives count poems);
  - an image that belongs to one text (IMAGES) found in a second;
  - a record whose title is not its menu item (where the item is longer than
    the record's field, the field holds the item's part after its colon), or
    a backroom credit that is not its poem's author line.
Words are compared in lower case, without punctuation; titles and author lines
count for the motifs and images, not for the shared lines and phrases.

The record limits come from the issue's manifest (content/issue.toml): a
record ends where the record after it in the file begins, the pager keeps
MAXLINES body lines of 80 columns, the title and author fields hold 31
characters, and each menu's longest item keeps its length (LongestItem).
"""

import re
import signal
import sys
from collections import defaultdict
from pathlib import Path

LINE_WORDS = 3  # the shortest line that may not be repeated in another text
PHRASE_WORDS = 6  # the shortest run of words that may not be shared
FIELD = 31  # the title and author fields of a record
COLUMNS = 80  # what the pager shows of a line
TAB = 5  # the columns a tab advances

# Kin, of every kind: a poem names a relative when it has one of these words.
KIN = {
    "parent": r"(mother|mum|mummy|mam|mama|father|dad|daddy|papa)",
    "grandparent": r"(nan|nana|nanna|gran|granny|grandma|grandmother|grandad|granddad|grandpa"
    r"|grandfather|grandparent)",
    "sibling": r"(brother|sister)",
    "child": r"(son|daughter|grandson|granddaughter|grandchild|grandchildren|stepson"
    r"|stepdaughter)",
    "spouse": r"(husband|wife|wives|widow|widower|fiance|fiancee)",
    "aunt, uncle, cousin": r"(aunt|auntie|aunty|uncle|cousin|niece|nephew|in-law|in-laws"
    r"|stepfather|stepmother)",
}
KIN_CHILDREN = r"|\b(my|our|your|his|her|their) (kids|children|youngest|eldest)\b"


def kin(word_group):
    return r"\b" + word_group + r"(s|'s|s')?\b"


# What a real issue of some 160 poems and a dozen other texts would carry: a
# thing of every day (tea, the bus) in about one text of twelve; a marked
# place or thing (a launderette, a lighthouse, a vicar) in three or four at
# most, the stories' own included; a set phrase of the scene (NO CARRIER)
# three times. A relative is named in no more than a fifth of the poems, and
# no one kind of relative in more than ten. Each row: the name, the
# pattern, the most texts, and whether only poems are counted.
MOTIFS = [
    ("tea", r"\btea\b", 14, False),
    ("bus", r"\bbus(es)?\b", 12, False),
    ("laundromat", r"\blaund(romat|erette|rette)s?\b", 4, False),
    ("bakery", r"\bbaker(y|ies)\b", 4, False),
    ("NO CARRIER", r"\bno carrier\b", 3, False),
    ("lighthouse", r"\blighthouses?\b", 3, False),
    ("automated lighthouse", r"\blighthouse\b.*\bautomat|\bautomat.*\blighthouse\b", 2, False),
    ("gasworks", r"\bgas ?works\b|\bgasometers?\b", 2, False),
    ("vicar", r"\bvicars?\b", 2, False),
    ("dressing gown", r"\bdressing[ -]gowns?\b", 2, False),
    ("holding its breath", r"\bhold(s|ing)? (its|their|her|his|our) breath\b|\bheld breath\b",
     2, False),
    ("Whitby", r"\bwhitby\b", 2, False),
    ("Aberdeen", r"\baberdeen\b", 2, False),
    ("a relative's advice", r"\b(my|your|his|her|our) (sister|brother|mother|mum|daughter|son"
     r"|friend)('s)? says,? (i should|you should|you can|buy|take|get|give|go|stop)\b", 1, False),
    ("relatives", "|".join(kin(k) for k in KIN.values()) + KIN_CHILDREN, 32, True),
] + [("relatives: " + name, kin(words) + (KIN_CHILDREN if name == "child" else ""), 10, True)
     for name, words in KIN.items()]

# Images that belong to one text: each may be found in one text only.
IMAGES = [
    ("a language I don't have", r"\blanguage (i|he|she|we|they) (don't|doesn't) have\b"),
    ("lit like an aquarium", r"\baquarium\b"),
    ("the bill in a brown envelope", r"\bbrown envelope\b"),
    ("the winter of '47", r"\bwinter of '?(19)?47\b"),
    ("the blue cup", r"\bblue (cup|mug)\b|\bblue one with the chip\b"),
    ("not sad, or past it", r"\bnot sad,? or\b"),
    ("Delancey", r"\bdelancey\b"),
    ("like a rosary", r"\brosary\b"),
    ("lit from underneath", r"\blit (\w+ )?from underneath\b"),
    ("the colour of boiled sweets", r"\bboiled sweets\b"),
    ("like a monk copying", r"\bmonks? (at their )?copying\b"),
    ("careful as a jeweller", r"\bjeweller\b"),
    ("a clock that lost its hands", r"\bclock that('s| has)? lost\b"),
    ("warm as bread", r"\bwarm as (a loaf|bread)\b"),
    ("a ship's engine", r"\bship's engine\b"),
    ("the same four bars", r"\bsame four (bars|notes)\b"),
    ("a heart going like", r"\bheart going like\b"),
    ("the fog horn's grieving cow", r"\bcow (in grief|with a broken heart)\b"),
    ("the closedown's white dot", r"\bwhite dot\b"),
    ("a board in Leeds", r"\bboard in leeds\b"),
    ("the whole valley", r"\bwhole valley\b"),
]

NOT_POEMS = {"QMR22/m1i1"}


class Text:
    """One article source: where it is, its four parts, and whether it is a poem."""

    def __init__(self, name, title, author, body, poem):
        self.name, self.title, self.author, self.body, self.poem = name, title, author, body, poem

    def flat(self):
        """The title and body as one line of lower-case words and stops. A
        title before a name (Brother Malone, Sister Agnes) names no relative."""
        text = " ".join([self.title] + self.body)
        return normal(re.sub(r"\b(Brother|Sister|Father|Mother) (?=[A-Z][a-z])", "title ", text))


def normal(text):
    return re.sub(r"\s+", " ", text.replace("\u2019", "'").replace("\u2018", "'")).lower()


def words(text):
    return re.findall(r"[a-z0-9\u00c0-\u024f]+(?:'[a-z]+)?", normal(text))


def source_lines(raw):
    """A source's lines as the packer reads them: no byte order mark, no CR,
    no empty line after the last line end."""
    text = raw.removeprefix("\ufeff")
    lines = [line.removesuffix("\r") for line in text.split("\n")]
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def read_text(path, name):
    lines = source_lines(path.read_text(encoding="utf-8"))
    lines += [""] * (3 - len(lines))
    poem = not name.startswith("QMR7/") and name not in NOT_POEMS
    return Text(name, lines[0], lines[1], lines[3:], poem)


def in_issue_order(path):
    """Volumes by number, then menus and items."""
    return (int(path.parent.name[3:]) if path.parent.name[3:].isdigit() else 0,
            [int(n) for n in re.findall(r"\d+", path.stem)])


def read_texts(root):
    return [read_text(p, f"{p.parent.name}/{p.stem}")
            for p in sorted((root / "content" / "volumes").glob("QMR*/*.txt"), key=in_issue_order)]


def shared(texts, keys):
    """The keys (of keys(text), a set per text) found in two texts or more,
    each with its texts."""
    where = defaultdict(list)
    for t in texts:
        for key in keys(t):
            where[key].append(t.name)
    return {k: v for k, v in where.items() if len(v) > 1}


def body_lines(t):
    return {" ".join(w) for w in map(words, t.body) if len(w) >= LINE_WORDS}


def phrases(t):
    flat = [w for line in t.body for w in words(line)]
    return {" ".join(flat[i:i + PHRASE_WORDS]) for i in range(len(flat) - PHRASE_WORDS + 1)}


def motif_counts(texts):
    """Per motif: its bound and the texts that carry it."""
    out = []
    for name, pattern, bound, poems_only in MOTIFS:
        rx = re.compile(pattern)
        hits = [t.name for t in texts if (t.poem or not poems_only) and rx.search(t.flat())]
        out.append((name, bound, hits))
    return out


def image_counts(texts):
    return [(name, [t.name for t in texts if re.search(pattern, t.flat())])
            for name, pattern in IMAGES]


# The volume tables, as the issue's manifest gives them.

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "kit"))
import manifest  # noqa: E402

KIND = {"article": "Article", "ansi": "Ansi", "picture": "Picture"}


class Volume:
    """What the checks need of one volume of the manifest."""

    def __init__(self, v):
        self.name = v.name
        self.maxlines = v.maxlines
        self.counts = [len(m.items) for m in v.menus]
        self.longest = [m.longest for m in v.menus]
        # Every item in article order: (menu, item, kind, offset, menu text);
        # the offset is None where the packer lays the records out itself.
        self.slots = [(m.number, it.number, KIND.get(it.kind, "None"), it.at, it.text or "")
                      for m in v.menus for it in m.items]


def read_volumes(root):
    try:
        issue = manifest.load(str(root / "content" / "issue.toml"))
    except manifest.Errors as e:
        raise SystemExit(str(e))
    return [Volume(v) for v in issue.volumes]


def record_size(t):
    """The bytes of the text's record: title, author and body, each field
    ended by a marker, every body line by CR LF."""
    return len(t.title) + 1 + len(t.author) + 1 + sum(len(line) + 2 for line in t.body) + 1


def columns(line):
    col = 0
    for c in line:
        col += TAB if c == "\t" else 1
    return col


def title_problem(t, item):
    """Why the record's title or author line disagrees with its menu item, or None."""
    if item.startswith("by "):
        if t.author != item:
            return f"the menu credits {item!r}, the author line is {t.author!r}"
        return None
    want = item
    if len(item) > FIELD and ": " in item:
        want = item.split(": ", 1)[1]
    if t.title != want:
        return f"the menu calls it {item!r}, its title is {t.title!r}" + (
            f" (the field holds {want!r})" if want != item else "")
    return None


def budget(volumes, texts):
    """Per article slot: its text and what is left of its record's room."""
    by_name = {t.name: t for t in texts}
    out = []
    for v in volumes:
        starts = sorted({s[3] for s in v.slots if s[2] in ("Article", "Ansi") and s[3] is not None})
        for menu, item, kind, offset, label in v.slots:
            if kind != "Article":
                continue
            t = by_name.get(f"{v.name}/m{menu}i{item}")
            later = [o for o in starts if offset is not None and o > offset]
            out.append({
                "volume": v, "menu": menu, "item": item, "label": label, "text": t,
                "size": record_size(t) if t else None,
                "slot": later[0] - offset if later else None,
            })
    return out


def refusals(texts, volumes):
    """Everything an editor would send back, one line each."""
    out = []
    for line, where in sorted(shared(texts, body_lines).items()):
        out.append(f"line {line!r} is in {', '.join(where)}")
    for phrase, where in sorted(shared(texts, phrases).items()):
        out.append(f"phrase {phrase!r} is in {', '.join(where)}")
    for name, bound, hits in motif_counts(texts):
        if len(hits) > bound:
            out.append(f"motif {name}: {len(hits)} texts, the bound is {bound}: {' '.join(hits)}")
    for name, hits in image_counts(texts):
        if len(hits) > 1:
            out.append(f"image {name!r} belongs to one text, it is in {' '.join(hits)}")
    for row in budget(volumes, texts):
        t = row["text"]
        if t is None:
            continue
        why = title_problem(t, row["label"])
        if why:
            out.append(f"title {t.name}: {why}")
    return out


def report_counts(texts, volumes):
    poems = sum(t.poem for t in texts)
    print(f"texts {len(texts)}, poems {poems}")
    print(f"lines of {LINE_WORDS}+ words in two texts or more: {len(shared(texts, body_lines))}")
    print(f"runs of {PHRASE_WORDS} words in two texts or more: {len(shared(texts, phrases))}")
    for name, bound, hits in motif_counts(texts):
        mark = "  OVER" if len(hits) > bound else ""
        print(f"  {name:30} {len(hits):3} of at most {bound:3}{mark}  {' '.join(hits)}")
    for name, hits in image_counts(texts):
        mark = "  TWICE" if len(hits) > 1 else ""
        print(f"  {name:30} {len(hits):3} of at most   1{mark}  {' '.join(hits)}")


def report_budget(volumes, texts):
    for row in budget(volumes, texts):
        v, t = row["volume"], row["text"]
        where = f"{v.name}/m{row['menu']}i{row['item']}"
        if t is None:
            print(f"{where:11} missing")
            continue
        room = (f"{row['size']:5} of {row['slot']:5} bytes, {row['slot'] - row['size']:5} left"
                if row["slot"] is not None else f"{row['size']:5} bytes, the file's last record")
        lines = len(t.body)
        widest = max((columns(line) for line in t.body), default=0)
        longest = v.longest[row["menu"] - 1]
        label = row["label"]
        sets = "sets the box" if len(label) == longest else f"box {longest}"
        flags = []
        if row["slot"] is not None and row["size"] > row["slot"]:
            flags.append("OVER THE SLOT")
        if lines > v.maxlines:
            flags.append("TOO MANY LINES")
        if widest > COLUMNS:
            flags.append("TOO WIDE")
        if len(t.title) > FIELD or len(t.author) > FIELD:
            flags.append("FIELD TOO LONG")
        if len(label) > longest:
            flags.append("ITEM LONGER THAN THE BOX")
        print(f"{where:11} {room}; {lines:3} lines, {v.maxlines - lines:3} left; widest {widest:2};"
              f" item {len(label):2} ({sets}) {label!r}" + "".join("  " + f for f in flags))


def main(argv):
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    args = [a for a in argv if not a.startswith("--")]
    root = Path(args[0] if args else Path(__file__).resolve().parents[2])
    texts = read_texts(root)
    volumes = read_volumes(root)
    if "--counts" in argv:
        report_counts(texts, volumes)
        return 0
    if "--budget" in argv:
        report_budget(volumes, texts)
        return 0
    found = refusals(texts, volumes)
    for line in found:
        print(line)
    print(f"{len(found)} refusal{'' if len(found) == 1 else 's'} in {len(texts)} texts")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
