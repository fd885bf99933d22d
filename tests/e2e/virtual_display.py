#!/usr/bin/env python3
"""Runs a command on an X server of its own.

Usage: virtual_display.py WIDTHxHEIGHTxDEPTH COMMAND...

Xvfb picks a free display number itself and names it once it takes clients
(-displayfd), so two servers starting or ending at once never meet on one number, as
they can with `xvfb-run -a`, which guesses a number from the lock files of the moment.
"""

import os
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    screen, command = sys.argv[1], sys.argv[2:]
    ready, told = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", screen,
                               "-nolisten", "tcp"], pass_fds=[told],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(told)
    with os.fdopen(ready) as reader:
        number = reader.readline().strip()
    try:
        if not number.isdigit():
            print(f"Xvfb did not start (it ended with {server.wait()})", file=sys.stderr)
            return 1
        return subprocess.run(command, env=dict(os.environ, DISPLAY=f":{number}")).returncode
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
