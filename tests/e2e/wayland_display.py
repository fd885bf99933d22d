#!/usr/bin/env python3
"""Runs a command in a Wayland session of its own: sway on its headless backend, with a
keyboard of the given xkb layout that a VNC viewer types on.

Usage: wayland_display.py LAYOUT COMMAND...

sway draws with pixman, so no GPU is needed, and runs no X server (`xwayland disable`):
a client of it is a Wayland client or nothing. Its seat gets its keyboard from wayvnc
(`wayvnc -k LAYOUT`), which turns the keysyms of a VNC viewer's key events into the key
codes of that layout and presses them through a virtual keyboard, and the pointer from
wayvnc too; wayvnc listens on a Unix socket.

sway refuses to run as root, and CI runs as root: there sway and wayvnc run as the user
"nobody", in a runtime folder of their own that only that user may enter; root's
clients reach their sockets all the same. The command runs as the caller, with

  WAYLAND_DISPLAY   the absolute path of sway's socket
  SWAYSOCK          sway's IPC socket, for swaymsg (e.g. to switch the keyboard's layout)
  TOVEK_E2E_VNC     wayvnc's socket
  XDG_RUNTIME_DIR   a runtime folder of the command's own

and without DISPLAY. The command starts only once sway lists wayvnc's keyboard.
"""

import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

START_TIMEOUT = 30  # seconds
UNPRIVILEGED_USER = "nobody"

SWAY_CONFIG = """\
xwayland disable
output HEADLESS-1 resolution 1024x768
default_border none
default_floating_border none
"""


class SessionError(Exception):
    pass


def private_folder(prefix, owner=None):
    if owner is None:
        return tempfile.mkdtemp(prefix=prefix)
    # In /tmp, which every user may enter, whatever TMPDIR names for the caller.
    folder = tempfile.mkdtemp(prefix=prefix, dir="/tmp")
    os.chown(folder, owner.pw_uid, owner.pw_gid)
    return folder


def as_user(owner, command):
    """`command` run as `owner`, or as the caller when there is none."""
    if owner is None:
        return command
    return ["setpriv", f"--reuid={owner.pw_uid}", f"--regid={owner.pw_gid}",
            "--clear-groups", "--", *command]


def wait_until(what, probe, processes, logs):
    deadline = time.monotonic() + START_TIMEOUT
    while True:
        value = probe()
        if value:
            return value
        for process in processes:
            if process.poll() is not None:
                raise SessionError(f"{what}: {process.args[-3:]} ended with "
                                   f"{process.returncode}\n{read_logs(logs)}")
        if time.monotonic() > deadline:
            raise SessionError(f"timed out waiting for {what}\n{read_logs(logs)}")
        time.sleep(0.05)


def read_logs(logs):
    text = ""
    for name, log in logs.items():
        log.seek(0)
        text += f"--- {name}:\n{log.read().decode(errors='replace')[-4000:]}\n"
    return text


def keyboards(swaysock):
    result = subprocess.run(["swaymsg", "-s", swaysock, "-t", "get_inputs", "-r"],
                            capture_output=True, text=True, timeout=START_TIMEOUT)
    if result.returncode != 0:
        return []
    return [device for device in json.loads(result.stdout) if device.get("type") == "keyboard"]


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    layout, command = sys.argv[1], sys.argv[2:]
    owner = pwd.getpwnam(UNPRIVILEGED_USER) if os.geteuid() == 0 else None
    session = private_folder("tovek-sway-", owner)
    runtime = private_folder("tovek-wayland-client-")
    processes = []
    logs = {}
    try:
        config = os.path.join(session, "sway.conf")
        with open(config, "w") as file:
            file.write(SWAY_CONFIG)
        if owner is not None:
            os.chown(config, owner.pw_uid, owner.pw_gid)
        swaysock = os.path.join(session, "sway-ipc.sock")
        vnc = os.path.join(session, "vnc.sock")
        server_env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": session,
            "XDG_RUNTIME_DIR": session,
            "SWAYSOCK": swaysock,
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
        }
        for name in ("sway", "wayvnc"):
            logs[name] = tempfile.TemporaryFile()
        # The socket's name is sway's choice; it takes the first free one.
        sway = subprocess.Popen(as_user(owner, ["sway", "-c", config]), env=server_env,
                                stdin=subprocess.DEVNULL, stdout=logs["sway"],
                                stderr=subprocess.STDOUT)
        processes.append(sway)

        def sway_socket():
            names = [n for n in os.listdir(session) if n.startswith("wayland-") and
                     not n.endswith(".lock")]
            return names[0] if names and os.path.exists(swaysock) else None
        display = os.path.join(session, wait_until("sway's sockets", sway_socket,
                                                   processes, logs))

        wayvnc = subprocess.Popen(
            as_user(owner, ["wayvnc", "-u", "-k", layout, vnc]),
            env=dict(server_env, WAYLAND_DISPLAY=os.path.basename(display)),
            stdin=subprocess.DEVNULL, stdout=logs["wayvnc"], stderr=subprocess.STDOUT)
        processes.append(wayvnc)
        wait_until("wayvnc's keyboard", lambda: os.path.exists(vnc) and keyboards(swaysock),
                   processes, logs)

        env = dict(os.environ, WAYLAND_DISPLAY=display, SWAYSOCK=swaysock,
                   TOVEK_E2E_VNC=vnc, XDG_RUNTIME_DIR=runtime)
        env.pop("DISPLAY", None)
        return subprocess.run(command, env=env).returncode
    except SessionError as error:
        print(f"wayland_display: {error}", file=sys.stderr)
        return 1
    finally:
        for process in reversed(processes):
            stop(process)
        for log in logs.values():
            log.close()
        shutil.rmtree(session, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
