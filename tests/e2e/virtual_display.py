#!/usr/bin/env python3
"""Runs a command on an X server of its own.

Usage: virtual_display.py WIDTHxHEIGHTxDEPTH COMMAND...

Xvfb picks a free display number itself and names it once it takes clients
(-displayfd), so two servers starting or ending at once never meet on one number, as
they can with `xvfb-run -a`, which guesses a number from the lock files of the moment.
The command starts only once the server has opened an X connection as a client's library
opens one; a server that does not is replaced (and its log shown) rather than handed to a
test that would fail for it.
"""

import os
import socket
import subprocess
import sys
import tempfile
import time

ATTEMPTS = 3
CONNECT_TIMEOUT = 20  # seconds


def start_server(screen):
    """An Xvfb process, the display number it names (or "") and its log."""
    ready, told = os.pipe()
    log = tempfile.TemporaryFile()
    # -noreset: an X server starts afresh whenever its last client leaves, and a client
    # that connects during that moment is turned away ("could not connect to display").
    # A test's short-lived clients (xdotool, xprop) make such moments all the time.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", screen,
                               "-nolisten", "tcp", "-noreset"], pass_fds=[told],
                              stdout=subprocess.DEVNULL, stderr=log)
    os.close(told)
    with os.fdopen(ready) as reader:
        number = reader.readline().strip()
    return server, number, log


# An X connection's opening: little-endian, protocol 11.0, no authorisation.
CONNECTION_SETUP = b"l\0\x0b\0\0\0\0\0\0\0\0\0"


def accepts_connection(number):
    """Whether the server on `number` opens an X connection, as a client's library
    does; otherwise why not, for the log."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        client.settimeout(CONNECT_TIMEOUT)
        try:
            client.connect(f"/tmp/.X11-unix/X{number}")
            client.sendall(CONNECTION_SETUP)
            reply = client.recv(4096)
        except OSError as error:
            return False, str(error)
    if reply[:1] == b"\1":
        return True, ""
    return False, f"the server answered {reply[:64]!r}"


def takes_clients(server, number, log):
    deadline = time.monotonic() + CONNECT_TIMEOUT
    why = "it ended"
    while time.monotonic() < deadline and server.poll() is None:
        accepted, why = accepts_connection(number)
        if accepted:
            return True
        time.sleep(0.05)
    log.write(f"no connection: {why}\n".encode())
    return False


def stop(server, log):
    server.terminate()
    server.wait()
    log.close()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    screen, command = sys.argv[1], sys.argv[2:]
    for attempt in range(1, ATTEMPTS + 1):
        server, number, log = start_server(screen)
        if number.isdigit() and takes_clients(server, number, log):
            break
        state = "ended with %s" % server.returncode if server.poll() is not None else "running"
        log.seek(0)
        print(f"virtual_display: Xvfb (display {number or 'none'}, {state}) took no client "
              f"(attempt {attempt} of {ATTEMPTS}):\n{log.read().decode(errors='replace')}",
              file=sys.stderr)
        stop(server, log)
    else:
        return 1
    try:
        return subprocess.run(command, env=dict(os.environ, DISPLAY=f":{number}")).returncode
    finally:
        stop(server, log)


if __name__ == "__main__":
    sys.exit(main())
