#!/usr/bin/env python3
"""Opening without the open dialog: a key file named on the command line (as the desktop
and "Open with" start the editor), one the start page found in the home, opened with
Enter, and files dropped on the window as a file manager drops them (xdnd-drop, the
X drag-and-drop protocol xdotool does not speak).

Usage: virtual_display.py WxHxD dbus-run-session -- open_file_test.py EDITOR
"""

import os
import subprocess
import sys
import tempfile

from editor_session import (TIMEOUT, EditorSession, Failure, key_file_09, key_file_2005, main,
                            read_file, wait_until, write_file)

HEADER = 0x45415202


def opens_the_file_named(editor, files):
    path = os.path.join(files, "Tovek08", "user.log")
    write_file(path, key_file_2005(HEADER, [(30, 0, 0), (31, 0, 1), (32, 0, 2)]))
    with EditorSession(editor, "open-argument", args=[path]) as session:
        session.at("the rows of the file named on the command line")
        session.wait_for_keys(["A", "S", "D"])
        session.exit_editor()


def opens_a_file_found_in_the_home(editor, files):
    home = os.path.join(files, "home")
    prefix = os.path.join(home, ".wine")
    # Rookie Mode off: a box set from the file would count as a change.
    write_file(os.path.join(prefix, "drive_c", "Program Files", "Maker", "Tovek09", "user.log"),
               key_file_09(HEADER, 0, [(44, 0, 0), (45, 0, 1)]))
    # Wine's prefix in a home of the test's own, as the search looks for it there.
    environment = {"HOME": home, "WINEPREFIX": prefix}
    with EditorSession(editor, "open-found", extra_env=environment) as session:
        accessible = session.accessible
        session.at("the start page lists the file found")
        found = wait_until("the list of key files found",
                           lambda: accessible.named("list", "Key files found"))
        expected = ["Tovek 09 \u2014 Wine prefix ~/.wine"]
        session.wait_for_state("the files found", lambda: accessible.child_names(found),
                               expected)
        print(f"the start page: {session.keep_picture('e2e-start-page')}")
        session.at("Enter opens it")
        session.wait_for_state("the list of files found to have the focus",
                               lambda: accessible.is_focused(found), True)
        session.keys("Return")
        session.wait_for_keys(["Z", "X"])
        session.exit_editor()


def drop(session, path):
    """Drops `path` on the list, as a file manager would."""
    helper = os.environ.get("TOVEK_E2E_XDND_DROP")
    if not helper:
        raise Failure("TOVEK_E2E_XDND_DROP names no xdnd-drop program")
    done = subprocess.run([helper, session.window, "150", "200", path], capture_output=True,
                          text=True, timeout=TIMEOUT)
    if done.returncode != 0:
        raise Failure(f"the drop failed ({done.returncode}): {done.stderr.strip()}")


def opens_dropped_files(editor, files):
    first = os.path.join(files, "dropped", "Tovek08", "user.log")
    second = os.path.join(files, "dropped", "Tovek 2005", "user.log")
    first_bytes = key_file_2005(HEADER, [(30, 0, 0), (31, 0, 1)])
    write_file(first, first_bytes)
    write_file(second, key_file_2005(HEADER, [(16, 0, 0), (17, 0, 1), (18, 0, 2)]))
    with EditorSession(editor, "open-dropped") as session:
        session.at("a file dropped on the start page opens")
        drop(session, first)
        session.wait_for_keys(["A", "S"])

        session.at("a change, then another file dropped: the editor asks first")
        session.keys("alt+l", "Home")
        session.wait_for_selected_row(0)
        session.settle()
        session.keys("alt+k", "x")
        session.wait_for_key_field("X")
        session.keys("alt+l")
        session.wait_for_keys(["X", "S"])
        drop(session, second)
        session.wait_for_dialog("Confirm")
        session.keys("n")
        session.wait_for_no_dialog("Confirm")
        session.wait_for_keys(["Q", "W", "E"])
        if read_file(first) != first_bytes:
            raise Failure("No to saving changed the first file")
        session.exit_editor()


def test(editor):
    if editor.lower().endswith(".exe"):
        raise Failure("reads the window through the accessibility bus: Linux only")
    with tempfile.TemporaryDirectory(prefix="tovek-e2e-open-") as files:
        opens_the_file_named(editor, files)
        opens_a_file_found_in_the_home(editor, files)
        opens_dropped_files(editor, files)


if __name__ == "__main__":
    sys.exit(main(test))
