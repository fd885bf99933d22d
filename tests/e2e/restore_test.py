#!/usr/bin/env python3
"""Putting a backup back: a save keeps the file as it was among the backups; File >
Restore Backup... lists it and puts it back into the window, and Save then writes the
backup's bytes. The status bar names a backup's copy by the file it came from.

Usage: virtual_display.py WxHxD dbus-run-session -- restore_test.py EDITOR
"""

import os
import sys

from editor_session import EditorSession, key_file_09, main, write_file

HEADER = 0x45415202
ORIGINAL = [(30, 0, 0), (31, 0, 1), (32, 0, 2)]  # A, S, D; Rookie Mode on
FIRST_ROW = (100, 92)
RESTORE_DIALOG = "Restore Backup"


def test(editor):
    with EditorSession(editor, "restore") as session:
        path = os.path.join(session.folder, "Tovek09", "user.log")
        original = key_file_09(HEADER, 1, ORIGINAL)
        write_file(path, original)

        session.at("open the file, give row 0 the key X, save: the file as it was is kept")
        session.open_file(path)
        session.click(*FIRST_ROW)
        session.keys("Home")
        session.wait_for_selected_row(0)
        session.settle()
        session.keys("alt+k", "x")
        session.wait_for_key_field("X")
        session.click(*FIRST_ROW)
        session.wait_for_keys(["X", "S", "D"])
        session.settle()
        session.keys("ctrl+s")
        session.wait_for_file(path, key_file_09(HEADER, 1, [(45, 0, 0)] + ORIGINAL[1:]))

        session.at("File > Restore Backup..., Enter takes the newest")
        session.menu_command("f", "b")
        session.wait_for_dialog(RESTORE_DIALOG)
        session.wait_for_state(
            "what the backup changes",
            lambda: session.accessible.has("label", "Backups of " + path + ", newest first. "
                                           "The one you choose replaces the bindings and "
                                           "Rookie Mode (Edit > Undo takes it back); Save "
                                           "writes it."), True)
        session.keys("Return")
        session.wait_for_no_dialog(RESTORE_DIALOG)
        session.wait_for_keys(["A", "S", "D"])
        session.wait_for_label("Unsaved changes")

        session.at("Save writes the backup's bytes")
        session.settle()
        session.keys("ctrl+s")
        session.wait_for_file(path, original)
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
