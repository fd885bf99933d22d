#!/usr/bin/env python3
"""A save run in another PID namespace, as in a container, Flatpak or Steam's runtime,
must leave alone the temporary file a save outside it is writing, although the process
id in that file's name is nobody's inside; a temporary file nobody holds it removes.

Usage: pid_namespace_save_test.py CLI
Exits 77 (skipped) where unshare cannot make a PID namespace.
"""
import fcntl
import os
import subprocess
import sys
import tempfile

from key_file_bytes import key_file, read

SKIPPED = 77
UNSHARE = ["unshare", "--pid", "--fork", "--mount-proc"]


def main():
    cli = sys.argv[1]
    try:
        probe = subprocess.run(UNSHARE + ["true"], capture_output=True, text=True)
    except FileNotFoundError:
        print("skipped: there is no unshare")
        return SKIPPED
    if probe.returncode != 0:
        print("skipped: unshare cannot make a PID namespace here (it needs root or user "
              "namespaces): " + probe.stderr.strip())
        return SKIPPED

    with tempfile.TemporaryDirectory(prefix="tovek-pid-namespace-") as root:
        folder = os.path.join(root, "Tovek08")
        os.mkdir(folder)
        path = os.path.join(folder, "user.log")
        with open(path, "wb") as f:
            f.write(key_file(3, 31))
        # Named as an earlier version named them, by this process's id, which the
        # namespace does not know.
        held = os.path.join(folder, ".tovek-%d-1" % os.getpid())
        left = os.path.join(folder, ".tovek-%d-2" % os.getpid())
        for name in (held, left):
            with open(name, "wb") as f:
                f.write(b"half a save")
        with open(held, "rb") as holder:
            fcntl.flock(holder, fcntl.LOCK_EX)
            run = subprocess.run(UNSHARE + [cli, "set", path, "1", "44"],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit("the save in the namespace failed: " + run.stderr)
            if not os.path.exists(held):
                sys.exit("the save in the namespace removed a temporary file in use")
            if os.path.exists(left):
                sys.exit("the save in the namespace left a temporary file nobody holds")
            if read(path) != key_file(3, 44):
                sys.exit("the save in the namespace did not write the file")
        # Let go, it is left behind like any other.
        subprocess.run(UNSHARE + [cli, "set", path, "1", "45"], check=True,
                       stdout=subprocess.DEVNULL)
        if os.path.exists(held):
            sys.exit("a temporary file nobody holds any more was not removed")
    print("a save in another PID namespace kept the temporary file in use and removed the "
          "one nobody held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
