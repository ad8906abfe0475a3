#!/usr/bin/env python3
"""Finds mutable state that outlives an Engine: class-wide or function-local `static` variables
and namespace-scope variables that are not constant. Such state belongs in a session block
(engine/session.hpp), which lives exactly as long as its engine.

usage: check_no_statics.py ROOT [FOLDER...]   (folders default to engine, packages, adnet, game)
Prints FILE:LINE: ... for each one and exits 1 when there is any.
"""
import os
import re
import sys

CONSTANT = re.compile(r"\b(const|constexpr|constinit)\b")
STATIC = re.compile(r"^\s*static\s+(?:inline\s+)?(.*)$")
# A declaration at column 0 that ends in `;` (after `namespace {` or at namespace scope).
TOP_LEVEL = re.compile(r"^(?!\s)(?!(?:using|namespace|template|typedef|extern|class|struct|enum|friend|return|#|//|\}))\S.*;$")


def without_templates(text):
    out, depth = [], 0
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">" and depth:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def is_function(decl):
    head = without_templates(decl).split("=")[0].split("{")[0]
    return "(" in head


def check(root, folders):
    problems = []
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".cpp", ".hpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8") as f:
                    in_raw = False  # inside a raw string (shader source), which is text, not code
                    for number, raw in enumerate(f, 1):
                        if in_raw:
                            in_raw = ')"' not in raw
                            continue
                        if 'R"(' in raw and ')"' not in raw.split('R"(', 1)[1]:
                            in_raw = True
                        code = raw.split("//")[0].rstrip()
                        m = STATIC.match(code)
                        if m and not CONSTANT.search(m.group(1)) and not is_function(m.group(1)) and code.endswith(";"):
                            problems.append(f"{rel}:{number}: mutable static state: {code.strip()}")
                        elif TOP_LEVEL.match(code) and not CONSTANT.search(code) and not is_function(code):
                            problems.append(f"{rel}:{number}: mutable namespace-scope state: {code.strip()}")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2:] or ["engine", "packages", "adnet", "game"])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
