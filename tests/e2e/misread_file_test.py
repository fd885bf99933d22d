#!/usr/bin/env python3
"""A Tovek 09 file read in the 2005-08 layout, its notice ignored: Save asks first.

Usage: virtual_display.py WxHxD dbus-run-session -- misread_file_test.py EDITOR

The file lies in a folder that names no edition, so it is read in the 2005-08 layout and
the notice offers the 09 one. The player ignores it, rebinds a row and saves: the editor
asks whether to save it in the 2005-08 layout anyway. No leaves the file byte for byte as
it was; Yes writes it, after keeping it as it was in the player's backups, which the open
dialog then lists in its side bar as "Backups" (read through the accessibility bus; wine
shows no side bar places of a program's own).
"""

import glob
import os
import sys

from editor_session import (EditorSession, Failure, key_file_09, main, read_file,
                            read_file_while_saved, wait_until, write_file)

HEADER = 0x45415202
QUESTION = "Confirm"


def test(editor):
    with EditorSession(editor, "misread-file") as session:
        path = os.path.join(session.folder, "My Games", "user.log")
        original = key_file_09(HEADER, 1, [(30, 10, 0), (31, 11, 1), (32, 12, 2)])
        write_file(path, original)

        if session.windows:
            # The prefix's, which the other tests' editors share.
            data = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*", "AppData",
                                "Local")
        else:
            data = os.path.join(session.folder, "data")
        backups = os.path.join(data, "tovek-keys", "Backups", "*", "My Games", "user.log")
        earlier = set(glob.glob(backups))

        session.at("open a Tovek 09 file from a folder that names no edition")
        session.open_file(path)
        session.settle()

        session.at("ignore the notice and rebind the first row")
        session.keys("alt+l", "Down")
        session.wait_for_selected_row(0)
        session.settle()  # the details pane, and with it Alt+K, comes at the idle moment
        session.keys("alt+k", "Control_R")
        session.wait_for_key_field("Ctrl")
        session.keys("alt+l")  # the key leaves the field: committed
        session.wait_for_state("the first row's key", lambda: session.accessible.rows()[0][2],
                               "Ctrl")
        session.settle()  # Save is offered at the idle moment after the change

        session.at("Ctrl+S asks; No writes nothing")
        session.keys("ctrl+s")
        session.wait_for_dialog(QUESTION)
        session.keys("n")
        session.wait_for_no_dialog(QUESTION)
        session.settle()
        if read_file(path) != original:
            raise Failure("No to the question changed the file")

        session.at("Ctrl+S again; Yes saves, keeping the file as it was")
        session.keys("ctrl+s")
        session.wait_for_dialog(QUESTION)
        session.keys("y")
        session.wait_for_no_dialog(QUESTION)
        wait_until("the file to be saved",
                   lambda: read_file_while_saved(path) not in (None, original))
        kept = sorted(set(glob.glob(backups)) - earlier)
        if [read_file(backup) for backup in kept] != [original]:
            raise Failure(f"expected one backup holding the file as it was, found {kept}")

        if not session.windows:
            session.at("the open dialog lists the backups in its side bar")
            session.keys("ctrl+o")
            session.wait_for_dialog()
            wait_until("a 'Backups' place in the dialog's side bar",
                       lambda: session.accessible.has("list item", "Backups"))
            session.keys("Escape")
            session.wait_for_no_dialog()
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
