#!/usr/bin/env python3
"""A Tovek 09 file opened from a folder that names no edition, read again as Tovek 09
from the notice above the list, then rebound and saved with the keyboard alone.

Usage: virtual_display.py WxHxD dbus-run-session -- key_file_notice_test.py EDITOR

Read without an edition, a 09 file is taken in the 2005-08 layout: its Rookie Mode word
becomes the first key and every record is shifted a word. Only after the notice's button
(Alt+O) has read it in the 09 layout does a save give the game back its own file.
"""

import os
import sys

from editor_session import EditorSession, Failure, key_file_09, main, read_file, write_file

HEADER = 0x45415202
ORIGINAL = [(30, 10, 0), (31, 11, 1), (32, 12, 2)]  # A, S, D


def test(editor):
    with EditorSession(editor, "key-file-notice") as session:
        path = os.path.join(session.folder, "My Games", "user.log")
        original = key_file_09(HEADER, 1, ORIGINAL)
        write_file(path, original)

        session.at("open a Tovek 09 file from a folder that names no edition")
        session.open_file(path)
        session.settle()
        print(f"the notice: {session.keep_picture('e2e-key-file-notice')}")

        session.at("the notice's button opens it again as Tovek 09")
        session.keys("alt+o")
        session.wait_for_keys(["A", "S", "D"])
        session.settle()

        # From here on no mouse: the list, a row, the key field, a key, back to the list.
        session.at("select the second row from the keyboard")
        session.keys("alt+l", "Down", "Down")
        session.wait_for_selected_row(1)
        session.settle()  # the details pane, and with it Alt+K, comes at the idle moment
        session.at("Alt+K, right Ctrl, Alt+L")
        session.keys("alt+k", "Control_R", "alt+l")
        session.settle()  # Save is offered at the idle moment after the change
        if read_file(path) != original:
            raise Failure("the file was written before Save")

        session.at("Ctrl+S saves the file in the 09 layout")
        session.keys("ctrl+s")
        session.wait_for_file(path, key_file_09(HEADER, 1, [(30, 10, 0), (157, 11, 1),
                                                            (32, 12, 2)]))
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
