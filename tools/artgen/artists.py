"""The issue's table of artists and groups (content/artists.txt): every
signature, credit and SAUCE record the generators write comes from it."""

import os
import re

TABLE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "content",
                                     "artists.txt"))

_CREDIT = re.compile(r"^([A-Za-z][A-Za-z .'-]*?)(?: \[([A-Za-z]+(?:/[A-Za-z]+)*)\])?$")


class Table:
    def __init__(self, path=TABLE):
        self.groups = {}  # name -> description, in the table's order
        self.people = {}  # name -> tuple of group names
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                where = "%s:%d" % (path, n)
                if line.startswith("group "):
                    name, _, text = line[6:].partition("|")
                    self.groups[name.strip()] = text.strip()
                    continue
                m = _CREDIT.match(line)
                if not m:
                    raise SystemExit("%s: not a credit: %r" % (where, line))
                name, groups = m.group(1), tuple((m.group(2) or "").split("/")) if m.group(2) else ()
                for g in groups:
                    if g not in self.groups:
                        raise SystemExit("%s: %s's group %s is not in the table" % (where, name, g))
                if name in self.people:
                    raise SystemExit("%s: %s twice" % (where, name))
                self.people[name] = groups

    def credit(self, name):
        """The person's full credit, "Vex [QM/Paperkite]"."""
        groups = self.groups_of(name)
        return name + (" [%s]" % "/".join(groups) if groups else "")

    def groups_of(self, name):
        if name not in self.people:
            raise SystemExit("%s is not in %s" % (name, TABLE))
        return self.people[name]

    def sauce_group(self, names):
        """The SAUCE record's group field: the groups of one person, or of two
        joined by " & ", in order and each once; empty when they have none."""
        groups = []
        for name in names.split(" & "):
            groups += [g for g in self.groups_of(name) if g not in groups]
        return "/".join(groups)


_table = None


def table():
    global _table
    if _table is None:
        _table = Table()
    return _table


def credit(name):
    return table().credit(name)


def sauce_group(names):
    return table().sauce_group(names)
