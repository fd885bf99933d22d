#!/usr/bin/env python3
"""The Windows editor under wine, in its real window, with real X key events.

Usage: windows_test.py EDITOR.exe   (on an X display, with WINEPREFIX and WINEPATH set)

wine turns each X key event into the Windows key messages a player's keyboard gives,
scan code and extended flag included, so the keys whose codes Windows spells its own
way are checked here end to end: right Ctrl (157) and the numeric-pad Enter (156) are
extended, Num Lock comes extended (197), Pause plain (69) and Print Screen as the
extended numeric-pad "*" (183). The file is opened by a path with backslashes, as the
Windows open dialog gives it, from a folder named "Tovek09": the 09 layout is read and
written, and written again elsewhere through the system's Save As dialog.
"""

import os
import sys

from editor_session import (CAPTION, EditorSession, Failure, key_file_09, main, read_file,
                            wait_until, write_file)

HEADER = 0x45415202
# Keys A, S, D, F, G; Extra and the action differ per row so that a key written into the
# wrong row shows.
ORIGINAL = [(30, 10, 0), (31, 11, 1), (32, 12, 2), (33, 13, 3), (34, 14, 4)]
REBOUND = [(157, 10, 0), (156, 11, 1), (197, 12, 2), (69, 13, 3), (183, 14, 4)]
KEYS = ["Control_R", "KP_Enter", "Num_Lock", "Pause", "Print"]

FIRST_ROW = (100, 92)


def test(editor):
    with EditorSession(editor, "windows") as session:
        session.at("the window's caption")
        names = session.window_names(session.window)
        if names != (CAPTION, CAPTION):
            raise Failure(f"WM_NAME, _NET_WM_NAME are {names}, expected {CAPTION!r} twice")

        path = os.path.join(session.folder, "Tovek09", "user.log")
        write_file(path, key_file_09(HEADER, 0, ORIGINAL))

        session.at("Ctrl+O, and the path typed with backslashes")
        session.open_file(path)
        session.click(*FIRST_ROW)
        session.settle()

        for row, key in enumerate(KEYS):
            session.at(f"{key} into row {row}")
            # Rows are as high as the font makes them: Home finds the first one.
            session.click(*FIRST_ROW)
            session.keys("Home", *(["Down"] * row), "alt+k", key)
            session.click(*FIRST_ROW)

        session.at("save in the 09 layout")
        session.settle()
        if read_file(path) != key_file_09(HEADER, 0, ORIGINAL):
            raise Failure("the file was written before Save")
        session.keys("ctrl+s")
        session.wait_for_file(path, key_file_09(HEADER, 0, REBOUND))

        session.at("File > Save As, into another folder, through the system's dialog")
        copy = os.path.join(session.folder, "Saved", "user.log")
        os.makedirs(os.path.dirname(copy))
        # Under wine the menu is a window of its own: "a" once it is there, and the
        # dialog is the window that comes after it.
        session.keys("alt+f")
        menu = wait_until("the File menu", session.dialogs)
        session.keys("a")
        wait_until("the File menu to close", lambda: menu[0] not in session.dialogs())
        session.wait_for_dialog()
        # The name box holds "user.log" (wine leaves it unselected): the path replaces it.
        session.keys("End", "shift+Home")
        session.type(session.native_path(copy))
        session.keys("Return")
        session.wait_for_no_dialog()
        session.wait_for_file(copy, key_file_09(HEADER, 0, REBOUND))

        session.at("File > Exit")
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
