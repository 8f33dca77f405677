"""The text checks on small texts of their own: what they refuse and what
they let through, the record sizes and the volume tables they read.
   python3 tools/textcheck/test_textcheck.py"""

import sys
import unittest
from pathlib import Path
from types import SimpleNamespace

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import textcheck  # noqa: E402
from textcheck import Text  # noqa: E402


def poem(name, *body, title="T", author="by A"):
    return Text(name, title, author, list(body), True)


def story(name, *body):
    return Text(name, "T", "by A", list(body), False)


def refused(texts, volumes=()):
    return textcheck.refusals(texts, list(volumes))


class Repeats(unittest.TestCase):
    def test_lines_and_phrases_shared_between_texts(self):
        cases = [
            # (what, body of one text, body of the other, refused)
            ("a line in two texts, however it is written",
             ["The lamp is lit."], ["the LAMP is lit"], True),
            ("a line of two words", ["Go on."], ["go on"], False),
            ("six words, wrapped in one text and not in the other",
             ["we walked along the river", "until the lamps came on"],
             ["and along the river until the lamps", "went out"], True),
            ("five words in common", ["we walked along the river slowly"],
             ["and along the river slowly", "again"], False),
        ]
        for what, one, other, want in cases:
            with self.subTest(what):
                found = refused([poem("QMR8/m1i1", *one), poem("QMR8/m1i2", *other)])
                self.assertEqual(bool(found), want, found)

    def test_a_refrain_within_one_text_is_its_own(self):
        refrain = "It's when it stops that wakes you."
        self.assertEqual(refused([poem("QMR9/m1i7", refrain, "and then", refrain),
                                  poem("QMR9/m1i8", "something else entirely")]), [])


class Counts(unittest.TestCase):
    def count(self, texts, name):
        return {n: hits for n, _, hits in textcheck.motif_counts(texts)}[name]

    def test_a_motif_counts_texts_up_to_its_bound(self):
        bound = {n: b for n, _, b, _ in textcheck.MOTIFS}["vicar"]
        names = ["Ann", "Bob", "Cal", "Dot", "Eve"][:bound]
        texts = [poem(f"QMR9/m1i{i}", f"{n} saw the vicar.", "The vicar.")
                 for i, n in enumerate(names)]
        texts.append(poem("QMR9/m2i1", "a vicarage garden"))
        self.assertEqual(len(self.count(texts, "vicar")), bound)
        self.assertEqual(refused(texts), [])
        texts.append(poem("QMR9/m2i2", "and the vicar's bicycle"))
        self.assertEqual(len(refused(texts)), 1)

    def test_the_title_counts_for_a_motif(self):
        self.assertEqual(self.count([poem("QMR8/m3i5", "it comes", title="Night Bus")], "bus"),
                         ["QMR8/m3i5"])

    def test_relatives_of_every_kind_in_poems_only(self):
        texts = [poem("QMR10/m1i1", "My sister's coat."), poem("QMR10/m1i2", "her husband"),
                 poem("QMR10/m1i3", "our kids asleep"), poem("QMR10/m1i4", "my son, sir"),
                 poem("QMR10/m1i5", "the children at the gate", "and Brother Malone"),
                 poem("QMR10/m1i6", "a sonnet for the season"),
                 story("QMR7/m4i1", "My mother said so.")]
        self.assertEqual(self.count(texts, "relatives"),
                         ["QMR10/m1i1", "QMR10/m1i2", "QMR10/m1i3", "QMR10/m1i4"])

    def test_an_image_belongs_to_one_text(self):
        once = [poem("QMR8/m1i7", "The bus, lit like an aquarium.", "An aquarium again."),
                poem("QMR8/m3i5", "The bus comes like a rumour.")]
        self.assertEqual(refused(once), [])
        twice = once[:1] + [poem("QMR8/m3i5", "The night bus comes like a lit aquarium.")]
        self.assertEqual(len(refused(twice)), 1)


def volume():
    """A volume as the manifest reads it: two menus, three pinned articles."""
    item = lambda n, at, text: SimpleNamespace(number=n, kind="article", at=at, text=text)
    return SimpleNamespace(name="QMR8", maxlines=200, menus=[
        SimpleNamespace(number=1, longest=33, items=[
            item(1, 0, "Editorial: The Lamps of Issue Six"), item(2, 40, "Carrier Tone, 2 AM")]),
        SimpleNamespace(number=2, longest=14, items=[item(1, 90, "by Nightjar [Ashfall]")]),
    ])


class Records(unittest.TestCase):
    def test_the_volume_table_and_its_slots(self):
        v = textcheck.Volume(volume())
        self.assertEqual((v.name, v.maxlines, v.counts, v.longest), ("QMR8", 200, [2, 1], [33, 14]))
        self.assertEqual(v.slots, [(1, 1, "Article", 0, "Editorial: The Lamps of Issue Six"),
                                   (1, 2, "Article", 40, "Carrier Tone, 2 AM"),
                                   (2, 1, "Article", 90, "by Nightjar [Ashfall]")])
        texts = [Text("QMR8/m1i1", "The Lamps of Issue Six", "by M", ["x" * 5], True),
                 Text("QMR8/m1i2", "Carrier Tone, 2AM", "by M", [], True),
                 Text("QMR8/m2i1", "Churring", "by Nightjar", [], True)]
        rows = textcheck.budget([v], texts)
        self.assertEqual([(r["size"], r["slot"]) for r in rows], [(36, 40), (24, 50), (22, None)])
        self.assertEqual(len(refused(texts, [v])), 2)  # the title, the credit

    def test_record_size_of_a_source(self):
        lines = textcheck.source_lines("\ufeffAb\r\nby C\r\n\r\nx\r\n\tyz\r\n")
        t = Text("QMR8/m1i1", lines[0], lines[1], lines[3:], True)
        # "Ab" marker, "by C" marker, "x" CR LF, tab "yz" CR LF, marker.
        self.assertEqual(textcheck.record_size(t), 3 + 5 + 3 + 5 + 1)
        self.assertEqual(textcheck.columns("\tyz"), 7)


if __name__ == "__main__":
    unittest.main()
