#!/usr/bin/env python3
"""Checks that a package's folder carries the licence of everything it ships, and lists
each shipped program and library with the licence files that cover it.

licenses/README.txt of the folder has a table, one row per shipped binary: its path in
the folder, then the licence files (under licenses/) that cover it, comma-separated. The
check fails when
- a program or library of the folder (an ELF file, or an .exe or .dll) has no row, or a
  row names a binary that is not there;
- a row names a licence file that is missing or empty;
- a binary contains code whose notice its row does not name: code that others wrote is
  recognised by the text it carries (MARKERS), such as zlib's copyright line;
- a licence file under licenses/ is named by no row and no other licence file.

Usage: check-licenses.py [--except NAME]... FOLDER
  --except NAME  a binary of that name is not the package's own (an uninstaller that
                 the installer wrote)
"""

import os
import re
import sys

# Text that code of others leaves in a binary it is compiled into -> what the name of
# a licence file covering that binary holds. Each is data of that code itself (a
# copyright or version line, an error text), never a name of a function, which a
# binary that only links the library holds as well.
MARKERS = [
    (rb"\[json\.exception\.", "nlohmann-json"),
    (rb" deflate 1\.\d+\.\d+ Copyright 1995-\d+ Jean-loup Gailly and Mark Adler", "zlib"),
    (rb" inflate 1\.\d+\.\d+ Copyright 1995-\d+ Mark Adler", "zlib"),
    (rb"libpng version 1\.\d+\.\d+", "libpng"),
    (b"quantifier does not follow a repeatable item", "pcre2"),
    (b"uniscribe-bug-compatible", "harfbuzz"),
]
# Files compiled by GCC carry its runtime (the exception allows any licence): the DLLs
# of the runtime itself are GPL-3.0 with that exception.
RUNTIME = {"libstdc++-6.dll": "GCC-runtime.txt", "libgcc_s_seh-1.dll": "GCC-runtime.txt",
           "libwinpthread-1.dll": "winpthreads.txt"}


class Failure(Exception):
    pass


def is_binary(path):
    with open(path, "rb") as f:
        head = f.read(4)
    if head == b"\x7fELF":
        return True
    return head[:2] == b"MZ" and path.lower().endswith((".exe", ".dll"))


def read_index(folder):
    """The table of licenses/README.txt: {binary path: [licence file, ...]}."""
    index = os.path.join(folder, "licenses", "README.txt")
    if not os.path.isfile(index):
        raise Failure("no licenses/README.txt")
    rows = {}
    in_table = False
    with open(index, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not in_table:
                in_table = line.startswith("file ") and "licence" in line
                continue
            if not line.strip():
                break
            match = re.match(r"^(\S+)\s{2,}(\S.*)$", line)
            if not match:
                raise Failure(f"licenses/README.txt: a row that reads {line!r}")
            rows[match.group(1)] = [name.strip() for name in match.group(2).split(",")]
    if not rows:
        raise Failure("licenses/README.txt has no table of the shipped files")
    return rows


def check(folder, exceptions=()):
    rows = read_index(folder)
    licenses = os.path.join(folder, "licenses")
    binaries = []
    for base, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if os.path.join(base, d) != licenses]
        for name in files:
            path = os.path.join(base, name)
            if name in exceptions:
                continue
            if os.path.isfile(path) and not os.path.islink(path) and is_binary(path):
                binaries.append(os.path.relpath(path, folder).replace(os.sep, "/"))
    problems = []
    for binary in sorted(binaries):
        if binary not in rows:
            problems.append(f"{binary}: no licence named in licenses/README.txt")
            continue
        with open(os.path.join(folder, binary), "rb") as f:
            data = f.read()
        for notice in sorted({notice for marker, notice in MARKERS if re.search(marker, data)}):
            if not any(notice in name for name in rows[binary]):
                problems.append(f"{binary} contains code of {notice}, but none of the "
                                f"licences of its row is {notice}'s")
        runtime = RUNTIME.get(os.path.basename(binary).lower())
        if runtime and runtime not in rows[binary]:
            problems.append(f"{binary}: its row does not name {runtime}")
    for binary in sorted(set(rows) - set(binaries)):
        problems.append(f"licenses/README.txt names {binary}, which is not shipped")
    named = set()
    for binary, names in rows.items():
        for name in names:
            named.add(name)
            path = os.path.join(licenses, name)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                problems.append(f"{binary}: licence file {name} is missing or empty")
    # Licence texts that another licence file refers to count as named by it.
    texts = {}
    for base, _, files in os.walk(licenses):
        for name in files:
            rel = os.path.relpath(os.path.join(base, name), licenses).replace(os.sep, "/")
            with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                texts[rel] = f.read()
    for rel in sorted(texts):
        if rel == "README.txt" or rel in named:
            continue
        if not any(os.path.basename(rel) in text for other, text in texts.items()
                   if other != rel):
            problems.append(f"licenses/{rel} covers nothing: no row or licence names it")
    if problems:
        raise Failure("\n  ".join(problems))
    width = max(len(b) for b in binaries)
    for binary in sorted(binaries):
        print(f"  {binary:<{width}}  {', '.join(rows[binary])}")
    print(f"{len(binaries)} programs and libraries, each with its licence")


def main():
    args = sys.argv[1:]
    exceptions = []
    while len(args) > 2 and args[0] == "--except":
        exceptions.append(args[1])
        args = args[2:]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        check(args[0], exceptions)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
