#!/usr/bin/env python3
"""Holds each script class's reflection table against the class itself.

usage: check_reflection.py ROOT [FOLDER...]   (folders default to game)

For every `class NAME : public Script<NAME>`, and every session block (a struct with a
`class_name`), it reads the data members of the body and the entries of NAME's reflect()
(`.field("x", &NAME::y)`, `.member("x", &NAME::y)` and `fields.push_back({"x", ...})`), and
reports, one line each as FILE:LINE: ...,
  - an entry whose name is not the member it reads (`.field("Lock", &gui::Locked)`);
  - an entry for a member the class does not have (a pushed entry may read anything);
  - a public data member the table leaves out, unless its comment says `not reflected: WHY`.
Exits 1 when there is anything to report.
"""
import os
import re
import sys

CLASS = re.compile(r"^class\s+(\w+)\s*:\s*public\s+Script<\s*(\w+)\s*>")
FIELD = re.compile(r'\.(?:field|member)\(\s*"(\w+)"\s*,\s*&(\w+)::(\w+)\s*\)')
# A session block: a struct with a class_name, whose inline reflect() lists its members.
BLOCK = re.compile(r"^struct\s+(\w+)\s*\{")
CUSTOM = re.compile(r'fields\.push_back\(\s*(?:\{\s*|\w+\(\s*)"(\w+)"')
EXEMPT = "not reflected:"  # in the member's comment
NOT_DATA = ("static", "using", "friend", "typedef", "enum", "struct", "class", "template", "constexpr", "inline")


def without_nested(text, open_ch, close_ch):
    """Drops what lies between open_ch and close_ch, nesting included."""
    out, depth = [], 0
    for ch in text:
        if ch == open_ch:
            depth += 1
        elif ch == close_ch and depth:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def declared_names(decl):
    """The names a member declaration declares (several for `Ref<T> a, b;`), none for functions."""
    decl = decl.strip().rstrip(";").strip()
    if not decl or decl.split()[0] in NOT_DATA:
        return []
    flat = without_nested(decl, "<", ">")
    if "(" in without_nested(without_nested(flat, "{", "}"), "[", "]").split("=")[0] or "operator" in flat:
        return []
    names = []
    for part in without_nested(flat, "{", "}").split(","):
        part = part.split("=")[0].strip()
        m = re.search(r"(\w+)\s*(\[[^\]]*\])?$", part)
        if m:
            names.append(m.group(1))
    return names


def class_body(lines, start, public=False):
    """Line range of the class opening at lines[start], and its data members as
    (name, line number, public, exempt)."""
    members, depth, pending = [], 0, ""
    for number in range(start, len(lines)):
        raw = lines[number]
        code = raw.split("//")[0]
        stripped = code.strip()
        if number > start and depth == 1 and stripped:
            if re.match(r"^(public|private|protected)\s*:", stripped):
                public = stripped.startswith("public")
            else:
                pending += " " + stripped
                if pending.rstrip().endswith(";"):
                    for name in declared_names(pending):
                        members.append((name, number + 1, public, EXEMPT in raw.partition("//")[2]))
                    pending = ""
        depth += code.count("{") - code.count("}")
        if depth > 1 or (number > start and depth == 1 and stripped.endswith(("{", "}"))):
            pending = ""
        if number > start and depth <= 0 and "}" in code:
            return (start, number), members
    return (start, len(lines) - 1), members


def braced_from(text, index):
    """The text from index to the brace that closes the first brace after it."""
    open_at = text.find("{", index)
    depth = 0
    for k in range(open_at, len(text)):
        if text[k] == "{":
            depth += 1
        elif text[k] == "}":
            depth -= 1
            if depth == 0:
                return text[index : k + 1]
    return text[index:]


def table_entries(root, rel_files, cls, header, body_range):
    """(name, member or None, file, line) for each entry of cls's reflect()."""
    entries = []
    for rel in rel_files:
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        starts = [m.start() for m in re.finditer(r"\b%s::reflect\(\)\s*\{" % cls, text)]
        if rel == header:
            lines = text.split("\n")
            first = sum(len(l) + 1 for l in lines[: body_range[0]])
            last = sum(len(l) + 1 for l in lines[: body_range[1] + 1])
            starts += [first + m.start() for m in re.finditer(r"static \w+ reflect\([^)]*\)\s*\{", text[first:last])]
        for start in starts:
            region = braced_from(text, start)
            line_of = lambda offset: text.count("\n", 0, start + offset) + 1
            for m in FIELD.finditer(region):
                if m.group(2) == cls:
                    entries.append((m.group(1), m.group(3), rel, line_of(m.start())))
            for m in CUSTOM.finditer(region):
                entries.append((m.group(1), None, rel, line_of(m.start())))
    return entries


def sources_under(root, folders):
    found = []
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".hpp", ".cpp")):
                    found.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return found


def check(root, folders):
    problems = []
    sources = sources_under(root, folders)
    for rel in (s for s in sources if s.endswith(".hpp")):
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            lines = f.read().split("\n")
        for index, line in enumerate(lines):
            m = CLASS.match(line)
            block = BLOCK.match(line)
            if m and m.group(1) == m.group(2):
                cls = m.group(1)
                body_range, members = class_body(lines, index)
            elif block:
                cls = block.group(1)
                body_range, members = class_body(lines, index, public=True)
                if not any("class_name" in l for l in lines[body_range[0] : body_range[1] + 1]):
                    continue
            else:
                continue
            near = [s for s in sources if os.path.dirname(s) == os.path.dirname(rel)]
            entries = table_entries(root, near, cls, rel, body_range)
            every = {name for name, _, _, _ in members}
            listed = {e[0] for e in entries}
            for name, member, where, number in entries:
                if member is not None and name != member:
                    problems.append(f'{where}:{number}: {cls} lists "{name}" for member {member}')
                elif member is not None and member not in every:
                    problems.append(f"{where}:{number}: {cls} lists {member}, which is no member of it")
            for name, number, public, exempt in members:
                if public and name not in listed and not exempt:
                    problems.append(f"{rel}:{number}: {cls}.{name} is missing from its reflection table")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2:] or ["game"])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
