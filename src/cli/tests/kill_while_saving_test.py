#!/usr/bin/env python3
"""Kills tovek-keys-cli with SIGKILL at random moments while it backs up and saves a key
file, on both of its save paths: the atomic replace (a plain file, as large as a key file
may be, so that a save takes long enough to be caught in the middle) and the rewrite in
place (a file of real size with a second hard link). After every kill the file must read
wholly old or wholly new, by every name, and the backups listed must be whole copies;
after a last complete save nothing of the killed runs may be left beside the file.

Usage: kill_while_saving_test.py CLI [SECONDS_PER_PATH]
"""
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

from key_file_bytes import key_file, read


def rewrite(path, data):
    # In place, so that a second hard link stays one.
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate()


def reads_as(cli, path, environment):
    """The file as the program reads it (a save a kill cut short reads as that save left
    it to be, and the read finishes it), written back in the layout it was read in."""
    run = subprocess.run([cli, "convert", path, "--to", "08", "-o", "-"], env=environment,
                         capture_output=True, check=False)
    if run.returncode != 0:
        sys.exit("the file cannot be read back: " + run.stderr.decode(errors="replace"))
    return run.stdout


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


def wait_for_save(process, path, folder, old):
    """Returns once the save has visibly begun (a temporary file beside the file, named
    or not yet, or the file itself changed) or the program has ended."""
    while process.poll() is None:
        if (any(name.startswith(".tovek-") for name in os.listdir(folder)) or
                writing_beside(process, folder) or os.path.getsize(path) != len(old)):
            return
        with open(path, "rb") as f:
            if f.read(16) != old[:16]:
                return
        time.sleep(0.0002)


def check_backups(cli, environment, old, new):
    listed = subprocess.run([cli, "find", "--backups", "--json"], env=environment,
                            capture_output=True, text=True, check=False)
    backups = json.loads(listed.stdout)["backups"]
    for backup in backups:
        if read(backup["file"]) not in (old, new) or not backup["source"]:
            sys.exit("a backup listed is not a whole copy: %s" % backup["file"])
    return len(backups)


def run_path(cli, root, linked, seconds):
    folder = os.path.join(root, "Tovek08")
    os.mkdir(folder)
    environment = dict(os.environ, XDG_DATA_HOME=os.path.join(root, "data"))
    path = os.path.join(folder, "user.log")
    records = 31 if linked else 87_000  # 1,044,008 bytes, just under the 1 MiB bound
    old, new = key_file(records, 31), key_file(records, 44)
    with open(path, "wb") as f:
        f.write(old)
    names = {"user.log"}
    if linked:
        os.link(path, os.path.join(folder, "other-name"))
        names.add("other-name")
    command = [cli, "set", path, "1", "44"]

    started = time.monotonic()
    subprocess.run(command, env=environment, check=True, stdout=subprocess.DEVNULL)
    full_run = time.monotonic() - started
    if read(path) != new:
        sys.exit("a complete save did not write the new file")
    rewrite(path, old)

    kills = olds = news = leftovers = 0
    deadline = time.monotonic() + seconds
    while kills < 6 or time.monotonic() < deadline:
        process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        if kills % 2 == 0:
            time.sleep(random.uniform(0.0, 1.05) * full_run)  # anywhere in the run
        else:
            wait_for_save(process, path, folder, old)  # in the save itself
            time.sleep(random.uniform(0.0, 0.003))
        process.send_signal(signal.SIGKILL)
        process.wait()
        kills += 1
        leftovers += len(set(os.listdir(folder)) - names)
        data = reads_as(cli, path, environment)
        if data not in (old, new):
            sys.exit("after kill %d the file is neither the old nor the new one (%d bytes)"
                     % (kills, len(data)))
        if read(path) != data:
            sys.exit("after kill %d reading the file did not finish its save" % kills)
        if linked and (os.stat(path).st_nlink != 2 or
                       read(os.path.join(folder, "other-name")) != data):
            sys.exit("after kill %d the hard link was split" % kills)
        if data == old:
            olds += 1
        else:
            news += 1
            rewrite(path, old)

    backups = check_backups(cli, environment, old, new)
    subprocess.run(command, env=environment, check=True, stdout=subprocess.DEVNULL)
    left = set(os.listdir(folder)) - names
    if left:
        sys.exit("left beside the file after a complete save: %s" % sorted(left))
    if read(path) != new:
        sys.exit("the last complete save did not write the new file")
    print("%s: %d kills over %.1f s (a full run takes %.3f s): %d left the old file, %d the "
          "new one; a killed run's temporary file was seen %d times, and removed by a later "
          "save; %d whole backups listed"
          % ("in place" if linked else "atomic", kills, seconds, full_run, olds, news,
             leftovers, backups))


def main():
    cli = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3.0
    for linked in (False, True):
        with tempfile.TemporaryDirectory(prefix="tovek-kill-") as root:
            run_path(cli, root, linked, seconds)


if __name__ == "__main__":
    main()
