#!/usr/bin/env python3
"""Maps every #include of the tree to its layer and reports each one the layer table forbids.

usage: check_layers.py ROOT
Prints one line per forbidden include, FILE:LINE: ..., and exits 1 when there is any.
"""
import os
import re
import sys

# What each layer of our own code may include, besides itself (see each folder's README).
OWN = {
    "engine": {"engine"},
    "physics": {"engine", "physics"},
    "packages": {"engine", "physics", "packages"},
    "adnet": {"engine", "adnet"},
    "game": {"engine", "physics", "packages", "adnet", "game"},
    "content": {"engine", "physics", "packages", "adnet", "game", "content"},
    "frontend": {"engine", "frontend"},
}
# The outside libraries each layer may include. The C++ standard library and GLM are everyone's.
LIBRARIES = {
    "engine": {"posix"},
    "physics": {"bullet"},
    "frontend": {"sdl", "gl", "stb"},
}
# Files allowed one library more than their layer: the saved-state store reads and writes JSON.
FILE_EXCEPTIONS = [(re.compile(r"^engine/prefs[^/]*\.cpp$"), "json")]
# Layers that may include anything (the program, tests and benchmarks).
UNRESTRICTED = {"app", "tests", "bench", "fuzz"}

STD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
memory_resource mutex new numbers numeric optional ostream print queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())
POSIX = {"unistd.h", "fcntl.h", "spawn.h", "signal.h", "poll.h", "dirent.h", "errno.h", "pwd.h"}


def layer_of(path):
    """The layer of a file or include path relative to the root, or None outside every layer."""
    parts = path.split("/")
    if parts[0] == "engine":
        return "physics" if len(parts) > 2 and parts[1] == "physics" else "engine"
    if parts[0] in OWN or parts[0] in UNRESTRICTED:
        return parts[0]
    return None


def library_of(name):
    """The library an angle-bracket include belongs to, or None when it is not known."""
    first = name.split("/")[0]
    if name in STD:
        return "std"
    if name in POSIX or first == "sys":
        return "posix"
    if first == "glm":
        return "glm"
    if first in ("SDL2",) or name.startswith("SDL"):
        return "sdl"
    if first in ("epoxy", "GL", "EGL", "KHR"):
        return "gl"
    if name.startswith("stb_") or first == "stb":
        return "stb"
    if name.startswith("bt") or first in ("BulletCollision", "BulletDynamics", "LinearMath", "bullet"):
        return "bullet"
    if first == "nlohmann":
        return "json"
    if first == "CLI":
        return "cli11"
    if first in ("gtest", "gmock"):
        return "gtest"
    if first == "benchmark":
        return "benchmark"
    return None


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def check_file(root, rel):
    layer = layer_of(rel)
    if layer is None or layer in UNRESTRICTED:
        return []
    extra = {lib for pattern, lib in FILE_EXCEPTIONS if pattern.match(rel)}
    problems = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"{rel}:{number}"
            if kind == '"':
                # Quoted includes name a file from the root, or one beside the includer.
                beside = os.path.normpath(os.path.join(os.path.dirname(rel), name))
                target = beside if os.path.exists(os.path.join(root, beside)) else name
                to = layer_of(target)
                if to is None:
                    problems.append(f'{where}: "{name}" belongs to no layer')
                elif to not in OWN[layer]:
                    problems.append(f'{where}: {layer} may not include {to} ("{name}")')
                continue
            lib = library_of(name)
            if lib is None:
                problems.append(f"{where}: <{name}> is no library the layer table knows")
            elif lib not in ("std", "glm") and lib not in LIBRARIES.get(layer, set()) | extra:
                problems.append(f"{where}: {layer} may not include {lib} (<{name}>)")
    return problems


def check_tree(root):
    problems = []
    for top in ("engine", "packages", "adnet", "game", "content", "frontend"):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".cpp", ".hpp", ".h")):
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    problems.extend(check_file(root, rel))
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check_tree(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
