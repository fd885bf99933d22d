#!/usr/bin/env python3
"""Key names from the X server's keyboard layout, with a German (QWERTZ) layout set.

Usage: virtual_display.py WxHxD dbus-run-session -- keyboard_layout_test.py EDITOR

The key file stores scan codes, so only the names follow the layout: code 21, the key
right of T, is "Z" on a German keyboard and "Y" on a US one, and code 44 the other way
round. `xdotool key z` under German presses the key that carries "z": code 21 is stored.

The Linux editor's list is read through the accessibility bus, and its names are read
again when the window becomes active after a layout change. Under wine, where nothing
reads the list, the list's pixels are compared: a file with the codes 21 and 44 under
German must show the same list as one with 44 and 21 under US English, each in an
editor started under its layout.
"""

import os
import subprocess
import sys

from editor_session import (EditorSession, Failure, TIMEOUT, key_file_2005, main, read_file,
                            run, write_file)

HEADER = 0x45415202
FIRST_ROW = (100, 92)
# The list, below the band bar and left of the details pane (designed at 337 pixels
# wide), in the window's own coordinates.
LIST_REGION = "330x200+2+70"


def test(editor):
    # The server keeps the German keymap between clients: it never resets
    # (virtual_display.py starts it with -noreset).
    set_layout("de")
    try:
        if editor.lower().endswith(".exe"):
            check_under_wine(editor)
        else:
            check(editor)
    finally:
        run("setxkbmap", "us")


def set_layout(layout):
    run("setxkbmap", layout)
    if f"layout:     {layout}" not in run("setxkbmap", "-query"):
        raise Failure(f"setxkbmap {layout} did not set that layout")


def key_files(folder):
    def key_file(name, codes):
        path = os.path.join(folder, name, "Tovek06", "user.log")
        write_file(path, key_file_2005(HEADER, [(code, 0, i) for i, code in enumerate(codes)]))
        return path
    return key_file("a", [21, 44]), key_file("b", [44, 21])


def capture_z_into_row_2(session, path):
    """Under German: row 2 takes the key that types z, and Save writes its code."""
    session.click(*FIRST_ROW)
    session.settle()  # the details pane, and with it Alt+K, comes at the idle moment
    session.keys("Down")
    session.wait_for_selected_row(1)
    session.keys("alt+k", "z")
    session.wait_for_key_field("Z")
    session.click(*FIRST_ROW)  # the list takes the focus: the key goes into row 2
    session.settle()
    session.keys("ctrl+s")
    session.wait_for_file(path, key_file_2005(HEADER, [(21, 0, 0), (21, 0, 1)]))


def check(editor):
    with EditorSession(editor, "keyboard-layout") as session:
        german_order, us_order = key_files(session.folder)

        session.at("German: codes 21 and 44 are Z and Y")
        session.open_file(german_order)
        session.wait_for_keys(["Z", "Y"])
        session.open_file(us_order)
        session.wait_for_keys(["Y", "Z"])

        session.at("German: capture the key that types z into row 2")
        session.open_file(german_order)
        capture_z_into_row_2(session, german_order)
        session.wait_for_keys(["Z", "Z"])
        session.wait_for_selected_row(0)

        session.at("US English, read again when the window becomes active")
        set_layout("us")
        session.settle()  # the open dialog comes and goes: the window is active again
        session.wait_for_keys(["Y", "Y"])
        session.open_file(us_order)
        session.wait_for_keys(["Z", "Y"])
        if read_file(german_order) != key_file_2005(HEADER, [(21, 0, 0), (21, 0, 1)]):
            raise Failure("a file was written without Save")
        session.exit_editor()


def check_under_wine(editor):
    # The paths are pasted: wine misses the AltGr that "\\" needs under German when
    # xdotool types them.
    def list_picture(session, name):
        """The list's pixels once every earlier event is handled, with the pointer away
        from it so that no hover shows."""
        session.settle()
        run("xdotool", "mousemove", "1500", "1100")
        path = session.keep_picture(f"e2e-keyboard-layout-{name}")
        return subprocess.run(["convert", path, "-crop", LIST_REGION, "-depth", "8", "rgb:-"],
                              check=True, capture_output=True, timeout=TIMEOUT).stdout

    with EditorSession(editor, "keyboard-layout-de") as session:
        german_order, us_order = key_files(session.folder)
        session.at("German: the list of codes 21 and 44")
        session.open_file(german_order, paste=True)
        german_list = list_picture(session, "de-21-44")
        session.open_file(us_order, paste=True)
        if list_picture(session, "de-44-21") == german_list:
            raise Failure("swapping the keys of the two rows changed nothing in the list")

        session.at("German: capture the key that types z into row 2")
        session.open_file(german_order, paste=True)
        capture_z_into_row_2(session, german_order)
        session.exit_editor()

    set_layout("us")
    with EditorSession(editor, "keyboard-layout-us") as session:
        _, us_order = key_files(session.folder)
        session.at("US English: codes 44 and 21 look as 21 and 44 did under German")
        session.open_file(us_order, paste=True)
        if list_picture(session, "us-44-21") != german_list:
            raise Failure("under German, code 21 is not named as code 44 (Z) is under US "
                          "English, or code 44 not as 21 (Y)")
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
