#!/usr/bin/env python3
"""Kills tovek-keys-cli with SIGKILL at random moments while it saves a key file as large
as one may be (so that a save takes long enough to be caught in the middle),
on both of its save paths: the atomic replace (a plain file) and the rewrite in place (a
file with a second hard link). After every kill the file must be wholly the old one or
wholly the new one, every name of it the same; after a last complete save nothing of
the killed runs may be left beside it.

Usage: kill_while_saving_test.py CLI [SECONDS_PER_PATH]
"""
import fcntl
import os
import random
import signal
import struct
import subprocess
import sys
import tempfile
import time

RECORDS = 87_000  # 1,044,008 bytes, just under the 1 MiB bound
HEADER = 0x45415202


def key_file(first_code):
    words = [HEADER]
    for i in range(RECORDS):
        words += [first_code if i == 0 else 30 + i % 50, 0, i % 27]
    words.append(0)
    return struct.pack("<%dI" % len(words), *words)


def rewrite(path, data):
    # In place, so that a second hard link stays one.
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate()


def settled(path):
    # A save under way holds the file's lock until it has finished or put the old bytes
    # back, even when the program that began it was killed.
    with open(path, "rb") as f:
        fcntl.flock(f, fcntl.LOCK_EX)
        data = f.read()
        fcntl.flock(f, fcntl.LOCK_UN)
    return data


def writing_beside(process, folder):
    """Whether the program has a new file open in the folder: one that has no name yet
    shows as "FOLDER/#INODE (deleted)"."""
    fds = "/proc/%d/fd" % process.pid
    try:
        for fd in os.listdir(fds):
            if os.readlink(os.path.join(fds, fd)).startswith(os.path.join(folder, "#")):
                return True
    except OSError:
        pass  # it has just ended
    return False


def wait_for_save(process, path, folder, old_start):
    """Returns once the save has visibly begun (a temporary file beside the file, named
    or not yet, or the file's first record rewritten) or the program has ended."""
    while process.poll() is None:
        if (any(name.startswith(".tovek-") for name in os.listdir(folder)) or
                writing_beside(process, folder)):
            return
        with open(path, "rb") as f:
            if f.read(len(old_start)) != old_start:
                return
        time.sleep(0.0002)


def run_path(cli, folder, linked, seconds):
    path = os.path.join(folder, "user.log")
    old, new = key_file(31), key_file(44)
    with open(path, "wb") as f:
        f.write(old)
    names = {"user.log"}
    if linked:
        os.link(path, os.path.join(folder, "other-name"))
        names.add("other-name")
    command = [cli, "set", path, "1", "44"]

    started = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    full_run = time.monotonic() - started
    if settled(path) != new:
        sys.exit("a complete save did not write the new file")
    rewrite(path, old)

    kills = olds = news = leftovers = 0
    deadline = time.monotonic() + seconds
    while kills < 6 or time.monotonic() < deadline:
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if kills % 2 == 0:
            time.sleep(random.uniform(0.0, 1.05) * full_run)  # anywhere in the run
        else:
            wait_for_save(process, path, folder, old[:16])  # in the save itself
            time.sleep(random.uniform(0.0, 0.003))
        process.send_signal(signal.SIGKILL)
        process.wait()
        kills += 1
        data = settled(path)
        if data == old:
            olds += 1
        elif data == new:
            news += 1
            rewrite(path, old)
        else:
            sys.exit("after kill %d the file is neither the old nor the new one (%d bytes)"
                     % (kills, len(data)))
        if linked and (os.stat(path).st_nlink != 2 or
                       settled(os.path.join(folder, "other-name")) != settled(path)):
            sys.exit("after kill %d the hard link was split" % kills)
        leftovers += len(set(os.listdir(folder)) - names)

    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    left = set(os.listdir(folder)) - names
    if left:
        sys.exit("left beside the file after a complete save: %s" % sorted(left))
    if settled(path) != new:
        sys.exit("the last complete save did not write the new file")
    print("%s: %d kills over %.1f s (a full run takes %.2f s): %d left the old file, %d the "
          "new one; a killed run's temporary file was seen %d times, and removed by a later save"
          % ("in place" if linked else "atomic", kills, seconds, full_run, olds, news,
             leftovers))


def main():
    cli = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3.0
    for linked in (False, True):
        with tempfile.TemporaryDirectory(prefix="tovek-kill-") as root:
            folder = os.path.join(root, "Tovek08")
            os.mkdir(folder)
            run_path(cli, folder, linked, seconds)


if __name__ == "__main__":
    main()
