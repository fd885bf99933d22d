#!/usr/bin/env python3
"""The editor at 200 %: the window and its contents scale, and a picture is kept.

Usage: virtual_display.py WxHxD dbus-run-session -- high_dpi_test.py EDITOR
The picture goes to $TOVEK_E2E_SCREENSHOTS/e2e-high-dpi.png for a look at the glyphs.
The Windows editor runs as on a Windows desktop set to 200 % (192 dots per inch, which
wine keeps where Windows does); the Linux one with Qt's scale factor.
"""

import contextlib
import os
import re
import sys

from editor_session import (EditorSession, Failure, is_windows_program, key_file_2005, main,
                            run, wait_until, write_file)

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"


def geometry(window):
    info = run("xwininfo", "-id", window)
    width = int(re.search(r"Width: (\d+)", info).group(1))
    height = int(re.search(r"Height: (\d+)", info).group(1))
    return width, height


def set_log_pixels():
    """True once the value is set. `wine reg` now and then ends with a failure and says
    nothing when the last test's program has only just ended; a moment later it works."""
    try:
        run("wine", "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
            "192", "/f")
        return True
    except Failure:
        return False


@contextlib.contextmanager
def windows_desktop_at_200_percent():
    wait_until("the desktop's dots per inch set to 192", set_log_pixels)
    try:
        yield {}
    finally:
        run("wine", "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f")


@contextlib.contextmanager
def qt_scale_factor_2():
    yield {"QT_SCALE_FACTOR": "2"}


def test(editor):
    at_200_percent = (windows_desktop_at_200_percent if is_windows_program(editor)
                      else qt_scale_factor_2)
    with at_200_percent() as env, EditorSession(editor, "high-dpi", env) as session:
        session.at("the window is twice its designed size")
        width, height = geometry(session.window)
        # Designed as 632 x 426 at 100 %.
        if not (width >= 2 * 632 and height >= 2 * 426 - 4):
            raise Failure(f"window is {width} x {height} at 200 %")

        session.at("a file listed, a row selected")
        path = os.path.join(session.folder, "Tovek 2005", "user.log")
        write_file(path, key_file_2005(0x45415202, [(57, 0, 0), (45, 0, 1), (157, 0, 7)]))
        session.open_file(path)
        session.click(200, 184)  # the first row, at twice its place at 100 %
        session.settle()

        print(f"picture at 200 %: {session.keep_picture('e2e-high-dpi')}")
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
