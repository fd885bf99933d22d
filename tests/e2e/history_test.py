#!/usr/bin/env python3
"""Never losing an edit, taking one back: Ctrl+O over an unsaved change asks first (Cancel
keeps the change and opens no dialog, No opens the other file unmodified), Undo of the
second of two changes from the list leaves the first to save, and Undo then Redo back to
the state saved leaves nothing to ask about when the editor closes.

Usage: virtual_display.py WxHxD dbus-run-session -- history_test.py EDITOR

What the editor did is read from the files it writes and the windows it opens, as under
wine, where nothing reads the window; on Linux each step also waits for the list's keys.
"""

import os
import sys

from editor_session import (EditorSession, Failure, key_file_2005, main, read_file,
                            write_file)

HEADER = 0x45415202
# Keys A, S, D; the extra words and actions differ so that a key in the wrong row shows.
ORIGINAL = [(30, 10, 0), (31, 11, 1), (32, 12, 2)]
OTHER = [(16, 0, 0), (17, 0, 1)]  # Q, W

FIRST_ROW = (100, 92)


def with_keys(records, *codes):
    return [(code,) + record[1:] for code, record in zip(codes, records)]


def test(editor):
    with EditorSession(editor, "history") as session:
        path = os.path.join(session.folder, "Tovek06", "user.log")
        other = os.path.join(session.folder, "Tovek08", "user.log")
        write_file(path, key_file_2005(HEADER, ORIGINAL))
        write_file(other, key_file_2005(HEADER, OTHER))

        def rebind(row, key):
            """Select `row`, press `key` in the key field, and commit it with a click on
            the first row, which takes the focus back to the list."""
            session.click(*FIRST_ROW)
            session.keys("Home", *(["Down"] * row))
            session.wait_for_selected_row(row)
            session.settle()  # the details pane, and with it Alt+K, comes at the idle moment
            session.keys("alt+k", key)
            session.wait_for_key_field(key.upper())
            session.click(*FIRST_ROW)
            session.wait_for_selected_row(0)

        session.at("open the file, give row 0 the key X and row 1 the key C")
        session.open_file(path)
        rebind(0, "x")
        rebind(1, "c")
        session.wait_for_keys(["X", "C", "D"])

        session.at("Ctrl+Z in the list takes the second change back; Ctrl+S saves the first")
        session.keys("ctrl+z")
        session.wait_for_keys(["X", "S", "D"])
        session.settle()
        session.keys("ctrl+s")
        saved = key_file_2005(HEADER, with_keys(ORIGINAL, 45, 31, 32))
        session.wait_for_file(path, saved)

        session.at("Undo, then Redo back to the state saved")
        session.keys("ctrl+z")
        session.wait_for_keys(["A", "S", "D"])
        session.wait_for_label("Unsaved changes")
        session.keys("ctrl+shift+z")
        session.wait_for_keys(["X", "S", "D"])
        session.settle()
        if session.accessible is not None and session.accessible.has("label", "Unsaved changes"):
            raise Failure("the state saved still counts as changed")

        session.at("a change, then Ctrl+O: the question comes first, and Cancel opens nothing")
        rebind(2, "f")
        session.wait_for_keys(["X", "S", "F"])
        session.keys("ctrl+o")
        session.answer_question("Escape")
        # Were a dialog open now, Ctrl+S would go to it: the save shows the change was kept.
        session.keys("ctrl+s")
        session.wait_for_file(path, key_file_2005(HEADER, with_keys(ORIGINAL, 45, 31, 33)))

        session.at("another change, then Ctrl+O: No lets it go and opens the other file")
        rebind(0, "v")
        session.wait_for_keys(["V", "S", "F"])
        session.open_file(other, answer="n")
        session.wait_for_keys(["Q", "W"])
        session.wait_for_label("Read in the 2005-08 layout")
        if read_file(path) != key_file_2005(HEADER, with_keys(ORIGINAL, 45, 31, 33)):
            raise Failure("No to saving changed the first file")

        # The file opened is unmodified: closing asks nothing, and Exit ends the editor.
        session.at("File > Exit asks nothing")
        session.exit_editor()
        if read_file(other) != key_file_2005(HEADER, OTHER):
            raise Failure("the other file was written")


if __name__ == "__main__":
    sys.exit(main(test))
