#!/usr/bin/env python3
"""Rebinding keys in the real window with real X key events, then saving and converting.

Usage: virtual_display.py WxHxD dbus-run-session -- key_capture_test.py EDITOR

The X server gives every key event its real keycode, so this is where the scan codes
the game needs are checked end to end: right Ctrl must be saved as 157 and the
numeric-pad Enter as 156, both extended.
"""

import os
import sys

from editor_session import (EditorSession, Failure, key_file_09, key_file_2005, main,
                            read_file, write_file)

HEADER = 0x45415202
# Keys A, S, D, Space, W; Extra and the action differ per row so that a key written into
# the wrong row shows.
ORIGINAL = [(30, 10, 0), (31, 11, 1), (32, 12, 2), (57, 13, 3), (17, 14, 4)]

# Where to click in the editor's window: the first row of the list, and the controls of
# the band bar. The other rows are reached with Down from the first.
FIRST_ROW = (100, 92)
EDITION_LIST = (110, 14)
ROOKIE_MODE = (225, 14)  # on its caption


def test(editor):
    with EditorSession(editor, "key-capture") as session:
        path = os.path.join(session.folder, "Tovek06", "user.log")
        write_file(path, key_file_2005(HEADER, ORIGINAL))

        session.at("open the key file through the open dialog")
        session.open_file(path)
        session.click(*FIRST_ROW)
        session.settle()  # the details pane, and with it Alt+K, comes at the idle moment

        def rebind(row, *keys):
            """Select `row`, go to the key field with Alt+K, press `keys` there, then click
            the first row: the list takes the focus, which commits into `row`."""
            session.click(*FIRST_ROW)
            # Rows are as high as the font makes them: Home finds the first one.
            session.keys("Home", *(["Down"] * row))
            session.wait_for_selected_row(row)
            session.keys("alt+k")
            session.keys(*keys)
            session.click(*FIRST_ROW)
            session.wait_for_selected_row(0)

        session.at("right Ctrl into row 1")
        rebind(1, "Control_R")
        session.at("numeric-pad Enter into row 0")
        rebind(0, "KP_Enter")
        # Tab is captured, not a move to the next control: the letter after it lands in
        # the field too, and the key released last wins.
        session.at("Tab, then a letter, into row 2")
        rebind(2, "Tab", "q")
        session.at("a letter, then Tab, into row 3")
        rebind(3, "q", "Tab")
        # Ctrl+O and Ctrl+S are keys like any other here: no dialog, no save, and the
        # field ends with S (xdotool lets go of Ctrl first).
        session.at("Ctrl+O and Ctrl+S into row 4")
        rebind(4, "ctrl+o", "ctrl+s")

        session.at("nothing was saved from the key field")
        session.settle()
        if read_file(path) != key_file_2005(HEADER, ORIGINAL):
            raise Failure("the file was written before Save")

        session.at("save")
        session.keys("ctrl+s")
        rebound = [(156, 10, 0), (157, 11, 1), (16, 12, 2), (15, 13, 3), (31, 14, 4)]
        session.wait_for_file(path, key_file_2005(HEADER, rebound))

        session.at("convert to the Tovek 09 layout")
        session.click(*EDITION_LIST)
        session.keys("End", "Return")  # the last entry, "Tovek 09"
        session.wait_for_no_popup()
        session.click(*ROOKIE_MODE)  # a change, so that Save is offered
        session.settle()
        session.keys("ctrl+s")
        session.wait_for_file(path, key_file_09(HEADER, 1, rebound))

        # Alt+F works from the key field too. The menu takes the focus for a while, but
        # that is no move to another control: the key held in the field is not committed,
        # so nothing asks about unsaved changes and the editor ends.
        session.at("File > Exit with a key held in the key field")
        session.click(*FIRST_ROW)
        session.keys("alt+k", "Control_R")
        session.exit_editor()
        if read_file(path) != key_file_09(HEADER, 1, rebound):
            raise Failure("the key held in the field was saved")


if __name__ == "__main__":
    sys.exit(main(test))
