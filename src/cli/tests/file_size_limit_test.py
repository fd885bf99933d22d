#!/usr/bin/env python3
"""Runs the commands that save under a file size limit of 0 bytes (`ulimit -f 0`), with
SIGXFSZ as a shell leaves it (ending the process): each must fail with exit status 2
and a message naming the file it could not write, the backup before the save too, and
leave everything as it was: the key file, nothing beside it, no backup listed.

Usage: file_size_limit_test.py CLI
"""
import json
import os
import resource
import signal
import subprocess
import sys
import tempfile

from key_file_bytes import key_file


def limited():
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    _, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, hard))


def snapshot(folder):
    found = {}
    for base, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


# Each case: its name, the command line after the program ({file}, {out} and {setup}
# stand for the paths), whether FILE has a second name (so that it is rewritten in
# place), and the lines standard error must hold, in order ({file} and {out} again).
CREATE = 'Cannot create file "{file}". File too large'
BACKUP = ('warning: Cannot back up "{file}" in "{backups}". File too large. '
          'Saving without a backup.')
CASES = [
    ("set, replacing the file", ["set", "{file}", "1", "44"], False,
     ["tovek-keys-cli set: " + BACKUP, "tovek-keys-cli set: " + CREATE]),
    ("set, rewriting the file in place", ["set", "{file}", "1", "44"], True,
     ["tovek-keys-cli set: " + BACKUP, "tovek-keys-cli set: " + CREATE]),
    ("convert", ["convert", "{file}", "--to", "09"], False,
     ["tovek-keys-cli convert: " + BACKUP, "tovek-keys-cli convert: " + CREATE]),
    ("apply", ["apply", "{file}", "{setup}"], False,
     ["tovek-keys-cli apply: " + BACKUP, "tovek-keys-cli apply: " + CREATE]),
    ("set, to another file", ["set", "{file}", "1", "44", "-o", "{out}"], False,
     ['tovek-keys-cli set: Cannot create file "{out}". File too large']),
    ("convert, to standard output", ["convert", "{file}", "--to", "09", "-o", "-"], False,
     ["tovek-keys-cli convert: Cannot write the file to standard output"]),
]


def main():
    cli = sys.argv[1]
    failures = []
    for name, arguments, linked, expected in CASES:
        with tempfile.TemporaryDirectory(prefix="tovek-fsize-") as root:
            folder = os.path.join(root, "Tovek08")
            os.mkdir(folder)
            path = os.path.join(folder, "user.log")
            with open(path, "wb") as f:
                f.write(key_file(3, 30))
            if linked:
                os.link(path, os.path.join(folder, "other-name"))
            setup = os.path.join(root, "setup.txt")
            with open(setup, "w") as f:
                f.write("#1 = 44\n")
            data = os.path.join(root, "data")
            backups = os.path.join(data, "tovek-keys", "Backups")
            environment = dict(os.environ, XDG_DATA_HOME=data)
            names = {"file": path, "out": os.path.join(root, "out.log"), "setup": setup,
                     "backups": backups}
            before = snapshot(folder)
            with open(os.path.join(root, "stdout"), "wb") as out:
                run = subprocess.run([cli] + [a.format(**names) for a in arguments],
                                     env=environment, stdout=out, stderr=subprocess.PIPE,
                                     text=True, preexec_fn=limited, restore_signals=True,
                                     check=False)
            lines = run.stderr.splitlines()
            wanted = [line.format(**names) for line in expected]
            listed = subprocess.run([cli, "find", "--backups", "--json"], env=environment,
                                    capture_output=True, text=True, check=False)
            problems = []
            if run.returncode != 2:
                problems.append("exit status %d, not 2" % run.returncode)
            if lines != wanted:
                problems.append("standard error %r, not %r" % (lines, wanted))
            if snapshot(folder) != before:
                problems.append("the key file's folder changed")
            if os.path.exists(names["out"]):
                problems.append("OUT was left")
            if json.loads(listed.stdout)["backups"]:
                problems.append("a backup is listed")
            if os.path.isdir(backups) and os.listdir(backups):
                problems.append("the backup folder holds %s" % os.listdir(backups))
            if problems:
                failures.append("%s: %s" % (name, "; ".join(problems)))
    if failures:
        sys.exit("\n".join(failures))
    print("file size limit: %d commands failed with their file's name, writing nothing"
          % len(CASES))


if __name__ == "__main__":
    main()
