#!/usr/bin/env python3
"""The editor's real window: its title, Ctrl+O, and "All Files" in the open dialog.

Usage: virtual_display.py WxHxD dbus-run-session -- smoke_test.py EDITOR
"""

import os
import sys

from editor_session import (CAPTION, EditorSession, Failure, key_file_2005, main,
                            read_file, read_file_while_saved, wait_until, write_file)

ORIGINAL = key_file_2005(0x45415202, [(30, 0, 0), (31, 0, 1)])


def test(editor):
    with EditorSession(editor, "smoke") as session:
        session.at("the window's title")
        # The X server's copy, which the task bar and window list show; Qt appends the
        # application's display name to it when one is set.
        names = session.window_names(session.window)
        if names != (CAPTION, CAPTION):
            raise Failure(f"WM_NAME, _NET_WM_NAME are {names}, expected {CAPTION!r} twice")

        # A key file named without a dot next to the usual one: "All Files (*.*)" must
        # list it, and the usual filter must not.
        folder = os.path.join(session.folder, "Tovek06")
        dotless = os.path.join(folder, "user")
        usual = os.path.join(folder, "user.log")
        write_file(dotless, ORIGINAL)
        write_file(usual, ORIGINAL)

        session.at("Ctrl+O opens the open dialog")
        session.keys("ctrl+o")
        dialog = session.wait_for_dialog()

        session.at("go to the folder and pick 'All Files (*.*)'")
        session.type(session.native_path(folder + "/"))
        session.keys("Return")
        # The file type list follows the file name box, which has the focus.
        session.keys("Tab", "Down")

        session.at("open the first file of the list")
        # Into the list's empty part, then its first entry: "user" sorts before
        # "user.log", and only a list that shows it opens it; were the focus anywhere
        # else, Enter would open nothing. The folder is read in the background, and
        # until its files are listed the keys are given again.
        for _ in range(5):
            try:
                session.click(300, 250, dialog)
                session.keys("Home", "Return")
                wait_until("the dialog to open the file",
                           lambda: not session.dialogs(), timeout=4)
                break
            except Failure:
                if not session.dialogs():
                    break
        session.wait_for_no_dialog()

        session.at("rebind the first row and save")
        session.click(100, 92)  # a row; rows are as high as the font makes them
        session.settle()
        session.keys("Home")  # the first one
        session.wait_for_selected_row(0)
        session.settle()
        session.keys("alt+k", "x")
        session.wait_for_key_field("X")
        session.click(100, 92)  # the key leaves the field: committed
        session.settle()
        session.keys("ctrl+s")
        def changed(path):
            return read_file_while_saved(path) not in (None, ORIGINAL)
        wait_until("a file to be saved", lambda: changed(dotless) or changed(usual))
        if read_file(usual) != ORIGINAL:
            raise Failure("user.log was opened and saved instead of 'user'")
        session.wait_for_file(dotless, key_file_2005(0x45415202, [(45, 0, 0), (31, 0, 1)]))

        session.at("File > Exit")
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
