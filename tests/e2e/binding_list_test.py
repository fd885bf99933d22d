#!/usr/bin/env python3
"""The binding list with real X input: Down after an Open, End, Home, type-ahead, and the
application title as the window's icon name.

Usage: virtual_display.py WxHxD dbus-run-session -- binding_list_test.py EDITOR

Which row is selected is read back from the file: the row's key is replaced through the
key field and saved, so a wrong row shows as a wrong record. A picture of the window with
a shared key is kept as $TOVEK_E2E_SCREENSHOTS/e2e-binding-list.png.
"""

import os
import sys

from editor_session import (CAPTION, EditorSession, Failure, key_file_2005, main,
                            write_file)

APPLICATION_TITLE = "Tovek 2005-08 Configure Keyboard"
HEADER = 0x45415202
# Row 1's key is named "Y" and the Extended column of rows 2 and 5 reads "Y": typing "y"
# must find row 2 by the first column, not row 1 by its key name. Rows 3 and 4 share
# Scroll Lock; row 5 is its extended twin, a key of the same name.
ORIGINAL = [(30, 0, 0), (21, 0, 1), (157, 0, 2), (70, 0, 3), (70, 0, 4), (198, 0, 5),
            (31, 0, 6)]

FIRST_ROW = (100, 92)    # in the Action column
FIRST_KEY_CELL = (290, 92)  # the same row's Key column


def test(editor):
    with EditorSession(editor, "binding-list") as session:
        session.at("the application title is the icon name, the caption stays")
        icon_names = session.icon_names(session.window)
        if session.windows:
            # Windows keeps no icon text apart from the caption: the task bar button
            # reads the caption (wine hands it on as WM_ICON_NAME), and the program's
            # own name there comes from the version resource's description.
            expected = (CAPTION, None)
        else:
            expected = (APPLICATION_TITLE, APPLICATION_TITLE)
        if icon_names != expected:
            raise Failure(f"WM_ICON_NAME, _NET_WM_ICON_NAME are {icon_names}")
        names = session.window_names(session.window)
        if names != (CAPTION, CAPTION):
            raise Failure(f"WM_NAME, _NET_WM_NAME are {names}")

        path = os.path.join(session.folder, "Tovek06", "user.log")
        write_file(path, key_file_2005(HEADER, ORIGINAL))
        expected = list(ORIGINAL)

        def rebind_selected(key, row):
            """Give the selected row `key` through the key field, commit it with a click on
            the first row, save, and check that `row` took it."""
            session.settle()  # the details pane, and with it Alt+K, comes at the idle moment
            session.keys("alt+k", key)
            session.wait_for_key_field(key)
            session.click(*FIRST_ROW)
            session.wait_for_selected_row(0)
            session.settle()
            session.keys("ctrl+s")
            scan = {"1": 2, "2": 3, "4": 5, "5": 6}[key]
            expected[row] = (scan,) + expected[row][1:]
            session.wait_for_file(path, key_file_2005(HEADER, expected))

        session.at("the first Down after an Open selects the first row")
        session.open_file(path)
        session.keys("Down")
        session.wait_for_selected_row(0)
        rebind_selected("1", 0)

        session.at("End selects the last row")
        session.keys("End")
        session.wait_for_selected_row(6)
        rebind_selected("2", 6)

        session.at("Home selects the first row")
        session.keys("Down", "Down", "Down")
        session.wait_for_selected_row(3)
        session.keys("Home")
        session.wait_for_selected_row(0)
        rebind_selected("4", 0)

        session.at("typing a letter finds the next row by its Extended column")
        session.click(*FIRST_KEY_CELL)
        session.keys("y")
        session.wait_for_selected_row(2)
        rebind_selected("5", 2)

        session.at("a picture of the list with a shared key")
        print(f"picture: {session.keep_picture('e2e-binding-list')}")
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
