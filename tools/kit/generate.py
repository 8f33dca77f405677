"""Writes what the build derives from an issue's manifest into one folder:

    issue.cmake             the build's lists: volumes, programs, files, sources
    layout/NAME.txt         each volume's records, for the packer
    issue/NAME.h            each volume's table set (its offsets come from the
                            packer's issue/NAME.offsets.inc)
    issue/volumes.h         every table set, in the order they ship
    issue/sources.h         every item's source, for the tests
    issue/launch.h          the opener's launch table
    issue/names.h           the issue's name, farewell, song and viewer
    contents.json           the issue as a visit meets it, for the visit tests

    python3 tools/kit/generate.py MANIFEST OUTDIR [--draft]

A file is rewritten only when its text changes. On any problem in the
manifest nothing is written and each problem is printed with its file and
line."""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest  # noqa: E402

HEAD = "generated from %s by tools/kit/generate.py: do not edit"


def c_string(text):
    """A C++ string literal of the text in code page 437."""
    out = '"'
    for b in text.encode("cp437"):
        if b in (34, 92):
            out += "\\" + chr(b)
        elif 32 <= b < 127:
            out += chr(b)
        else:
            out += "\\%03o" % b
    return out + '"'


def cmake_list(values):
    """CMake quoted arguments, one a value, each taken as it stands."""
    def quoted(v):
        return '"%s"' % "".join("\\" + c if c in '\\"$' else c for c in str(v))

    return " ".join(quoted(v) for v in values)


KIND = {"article": "ItemKind::Article", "ansi": "ItemKind::Ansi", "picture": "ItemKind::Picture"}


def volume_header(issue, v, head):
    n = len(v.menus)
    kinds, texts, pictures = [], [], ["{nullptr, nullptr}"] * 8
    for m in v.menus:
        row_k = [KIND.get(it.kind, "ItemKind::None") for it in m.items]
        row_t = [c_string(it.text or "") for it in m.items]
        row_k += ["ItemKind::None"] * (8 - len(row_k))
        row_t += ['""'] * (8 - len(row_t))
        kinds.append("    {%s}," % ", ".join(row_k))
        texts.append("    {%s}," % ", ".join(row_t))
        for it in m.items:
            if it.kind == "picture":
                pictures[it.number - 1] = "{%s, %s}" % (c_string(it.file), c_string(it.mode))
    lines = [
        "// " + head,
        "// The %s volume's table set (program file %s, data file %s)." %
        (v.name, v.section.program, v.datafile),
        "#pragma once",
        "",
        '#include "reader/volumes/table.h"',
        "",
        "inline constexpr Volume %s = {" % v.name,
        "    .MENUS = %d," % n,
        "    .MAXLINES = %d," % v.maxlines,
        "    .datafile1 = %s," % c_string(v.datafile),
        "    .ProgramFile = %s," % c_string(v.section.program),
        "    .ANSI_LOWRES_ONLY = %s," % ("true" if v.pieces_lowres else "false"),
        "    .TBNormF = %d," % v.tb_normal,
        "    .TBNormB = 0,",
        "    .TBHighF = %d," % v.tb_current,
        "    .TBHighB = 0,",
        "    .TBStrings = {%s}," % ", ".join(c_string(m.heading) for m in v.menus),
        "    .TBLOCX = {%s}," % ", ".join(str(m.column) for m in v.menus),
        "    .NumSelect = {%s}," % ", ".join(str(len(m.items)) for m in v.menus),
        "    .LongestItem = {%s}," % ", ".join(str(m.longest) for m in v.menus),
        "    .SELStrings = {",
        *texts,
        "    },",
        "    .TextOff = {",
        '#include "issue/%s.offsets.inc"' % v.name,
        "    },",
        "    .Kinds = {",
        *kinds,
        "    },",
        "    .PictureMenu = %d," % v.picture_menu,
        "    .Pictures = {%s}," % ", ".join(pictures),
        "};",
    ]
    return "\n".join(lines) + "\n"


def volumes_header(issue, head):
    lines = ["// " + head, "// Every table set of the issue, in the order they ship.", "#pragma once",
             ""]
    lines += ['#include "issue/%s.h"' % v.name for v in issue.volumes]
    lines += ["", "inline constexpr const Volume* VOLUMES[] = {%s};" %
              ", ".join("&" + v.name for v in issue.volumes)]
    return "\n".join(lines) + "\n"


def sources_header(issue, head):
    lines = ["// " + head,
             "// Where each item of the issue comes from, for the checks of what ships.",
             "#pragma once", "", '#include "reader/volumes/table.h"', "",
             "struct ItemSource {",
             "  const char* volume;",
             "  int menu, item, article;",
             "  ItemKind kind;",
             "  const char* path;  // the text or piece; for a picture, its file as shipped",
             "  const char* text;  // as the menu shows it",
             "};", "",
             "inline constexpr ItemSource ITEM_SOURCES[] = {"]
    for v in issue.volumes:
        for m in v.menus:
            for it in m.items:
                path = it.path if it.kind != "picture" else it.file
                lines.append("    {%s, %d, %d, %d, %s, %s, %s}," %
                             (c_string(v.name), it.menu, it.number, it.article, KIND[it.kind],
                              c_string(path.replace("\\", "/")), c_string(it.text or "")))
    lines.append("};")
    return "\n".join(lines) + "\n"


def launch_header(issue, head):
    lines = ["// " + head, "// The launcher's entries: the issue's table of contents.", "#pragma once",
             "", '#include "opener/PMAIN.h"', "",
             "inline constexpr int LAUNCH_ENTRIES = %d;" % len(issue.sections),
             "inline constexpr LaunchEntry LaunchTable[LAUNCH_ENTRIES] = {"]
    for s in issue.sections:
        lines.append("    {%s, %d, '%d', %s}," % (c_string(manifest.launch_row(s)), 14 + s.entry,
                                                 s.digit,
                                                 c_string(s.program)))
    lines.append("};")
    return "\n".join(lines) + "\n"


def names_header(issue, head):
    banner = "\u25a0\u2219\u00b7 %s\n\u25a0\u2219\u00b7 %s" % (issue.name, issue.number)
    lines = ["// " + head, "// What the programs call the issue and its shared files.",
             "#pragma once", "",
             "inline constexpr const char* ISSUE_BANNER = %s;" % c_string(banner),
             "inline constexpr const char* ISSUE_FAREWELL = %s;" % c_string(issue.farewell + "\n"),
             "inline constexpr const char* ISSUE_SONG = %s;" % c_string(issue.song),
             "inline constexpr const char* ISSUE_VIEWER = %s;" % c_string(issue.viewer)]
    return "\n".join(lines) + "\n"


def piece_rows(v, item):
    """The rows a piece may draw on: those above the prompt of its mode."""
    return 24 if v.pieces_lowres or item.menu <= 2 else 49


def layout(issue, v, head):
    lines = ["# " + head,
             "# volume NAME MAXLINES, then a record a line: article, menu, item, kind, offset",
             "# (- for the packer's choice), rows a piece may draw on, source, where the",
             "# manifest names it.",
             "volume %s %d" % (v.name, v.maxlines)]
    where = os.path.relpath(issue.manifest, issue.root)  # messages name files from the folder
    for m in v.menus:
        for it in m.items:
            if it.kind in ("article", "ansi"):
                lines.append("\t".join([str(it.article), str(it.menu), str(it.number), it.kind,
                                        "-" if it.at is None else str(it.at),
                                        str(piece_rows(v, it)), it.path,
                                        "%s:%d" % (where, it.line)]))
    return "\n".join(lines) + "\n"


def issue_cmake(issue, head, configure_inputs):
    def name_of(program):
        stem, _, ext = program.partition(".")
        return stem, "." + ext if ext else ""

    lines = ["# " + head,
             "set(QM_ISSUE_MANIFEST %s)" % cmake_list([issue.manifest]),
             "set(QM_ISSUE_ROOT %s)" % cmake_list([issue.root]),
             "set(QM_ISSUE_TITLE %s)" % cmake_list(["%s, %s" % (issue.name, issue.number)]),
             "set(QM_ISSUE_INSTALL %s)" % issue.install,
             "set(QM_ISSUE_COMMAND %s)" % issue.command,
             "set(QM_VOLUMES %s)" % " ".join(v.name for v in issue.volumes),
             "set(QM_SONG %s)" % issue.song,
             "set(QM_SONG_SOURCES %s)" % cmake_list(issue.song_sources),
             "set(QM_VIEWER %s)" % issue.viewer,
             "set(QM_ARTISTS %s)" % cmake_list([issue.artists]),
             "set(QM_SCREENS_DIR %s)" % cmake_list([os.path.join(issue.root, "screens")])]
    programs = ["opener:opener"]
    for v in issue.volumes:
        stem, ext = name_of(v.section.program)
        lines.append("set(QM_PROGRAM_%s %s)" % (v.name, stem))
        lines.append("set(QM_PROGRAM_SUFFIX_%s %s)" % (v.name, cmake_list([ext])))
        lines.append("set(QM_SOURCES_%s %s)" % (v.name, cmake_list(
            it.path for m in v.menus for it in m.items if it.path)))
        programs.append("reader_%s:%s" % (stem, v.section.program))
    programs.append("qmr0:%s" % issue.viewer)
    lines.append("set(QM_PROGRAMS %s)" % " ".join(programs))
    lines.append("set(QM_PICTURES %s)" % " ".join(p.file for p in issue.pictures))
    lines.append("set(QM_PICTURE_SOURCES %s)" % cmake_list(
        "%s=%s" % (p.file, p.source) for p in issue.pictures if p.source))
    lines.append("set(QM_ISSUE_CONFIGURE_INPUTS %s)" % cmake_list(configure_inputs))
    return "\n".join(lines) + "\n"


def contents_json(issue, head):
    """The issue as its visitors meet it, for the tests that visit it."""
    def title_of(it):
        if it.kind == "picture":
            return it.title
        if it.kind != "article" or not it.path or not os.path.isfile(it.path):
            return None
        with open(it.path, encoding="utf-8-sig") as f:
            return f.readline().rstrip("\r\n")

    return json.dumps({
        "comment": head,
        "banner": [issue.name, issue.number],
        "farewell": issue.farewell,
        "sections": [{
            "title": s.title,
            "row": manifest.launch_row(s),
            "digit": str(s.digit),
            "program": s.program,
            "datafile": v.datafile,
            "maxlines": v.maxlines,
            "menus": [{
                "heading": m.heading,
                "items": [dict({"kind": it.kind, "text": it.text, "title": title_of(it),
                                "file": it.file if it.kind == "picture" else None},
                               **({"artist": it.artist} if it.kind == "picture" else {}))
                          for it in m.items],
            } for m in v.menus],
        } for s in issue.sections for v in issue.volumes if v.section is s],
    }, indent=1, ensure_ascii=False) + "\n"


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path + ".part", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".part", path)


def outputs(issue):
    """Every file's text, by its path under the output folder."""
    head = HEAD % os.path.relpath(issue.manifest)
    # What configure reads: a change to any of them makes the lists again.
    inputs = [issue.manifest] + [it.path for v in issue.volumes for m in v.menus
                                 for it in m.items if it.kind == "article" and it.path]
    files = {"issue.cmake": issue_cmake(issue, head, inputs),
             "issue/volumes.h": volumes_header(issue, head),
             "issue/sources.h": sources_header(issue, head),
             "issue/launch.h": launch_header(issue, head),
             "issue/names.h": names_header(issue, head),
             "contents.json": contents_json(issue, head)}
    for v in issue.volumes:
        files["issue/%s.h" % v.name] = volume_header(issue, v, head)
        files["layout/%s.txt" % v.name] = layout(issue, v, head)
    return files


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 2:
        print("usage: generate.py MANIFEST OUTDIR [--draft]", file=sys.stderr)
        return 2
    try:
        issue = manifest.load(args[0], draft="--draft" in argv)
    except manifest.Errors as e:
        for m in e.messages:
            print("error: " + m, file=sys.stderr)
        return 1
    for w in issue.warnings:
        print("warning: " + w, file=sys.stderr)
    for rel, text in outputs(issue).items():
        write_if_changed(os.path.join(args[1], rel), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
