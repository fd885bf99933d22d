#!/usr/bin/env python3
"""Key names from the X server's keyboard layout, with a German (QWERTZ) layout set.

Usage: xvfb-run -a keyboard_layout_test.py EDITOR

The key file stores scan codes, so only the names follow the layout: code 21, the key
right of T, is "Z" on a German keyboard and "Y" on a US one, and code 44 the other way
round. What the list shows is compared as pictures of the window: a file with the codes
21 and 44 under German must look exactly like one with 44 and 21 under US English,
whose names are the editor's own tables. The same holds for a key captured with
`xdotool key z`, which under German presses the key that carries "z": code 21.
"""

import os
import subprocess
import sys

from editor_session import (EditorSession, Failure, TIMEOUT, key_file_2005, main, read_file,
                            run, write_file)

HEADER = 0x45415202
FIRST_ROW = (100, 92)


def test(editor):
    # Xvfb starts afresh, with its default US keymap, whenever its last client leaves:
    # a client that stays keeps the German keymap for the editor that comes next.
    # xprop prints the property once it is connected, and again on every change.
    holder = subprocess.Popen(["xprop", "-root", "-spy", "_XKB_RULES_NAMES"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        if not holder.stdout.readline():
            raise Failure("xprop could not watch the root window")
        run("setxkbmap", "de")
        if "layout:     de" not in run("setxkbmap", "-query"):
            raise Failure("setxkbmap de did not set the German layout")
        check(editor)
    finally:
        holder.terminate()
        holder.wait()


def check(editor):
    with EditorSession(editor, "keyboard-layout") as session:
        def key_file(name, codes):
            path = os.path.join(session.folder, name, "Tovek06", "user.log")
            write_file(path, key_file_2005(HEADER, [(code, 0, i) for i, code in enumerate(codes)]))
            return path

        def picture(name):
            """The window's pixels once every earlier event is handled, with the pointer
            away from it so that no hover shows."""
            session.settle()
            run("xdotool", "mousemove", "1000", "750")
            path = session.keep_picture(f"e2e-keyboard-layout-{name}")
            return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                                  capture_output=True, timeout=TIMEOUT).stdout

        german_order = key_file("a", [21, 44])
        us_order = key_file("b", [44, 21])
        same_keys = key_file("c", [44, 44])

        session.at("German: codes 21 and 44 against 44 and 21")
        session.open_file(german_order)
        german_list = picture("de-21-44")
        session.open_file(us_order)
        if picture("de-44-21") == german_list:
            raise Failure("swapping the keys of the two rows changed nothing in the list")

        session.at("German: capture the key that types z into row 2")
        session.open_file(german_order)
        session.click(*FIRST_ROW)
        session.settle()  # the details pane, and with it Alt+K, comes at the idle moment
        session.keys("Down", "alt+k", "z")
        session.click(*FIRST_ROW)  # the list takes the focus: the key goes into row 2
        session.settle()
        session.keys("ctrl+s")
        session.wait_for_file(german_order, key_file_2005(HEADER, [(21, 0, 0), (21, 0, 1)]))
        captured = picture("de-captured")

        session.at("US English, read again when the window becomes active")
        run("setxkbmap", "us")
        if picture("us-captured") == captured:
            raise Failure("the names did not follow the change to US English")
        session.open_file(us_order)
        if picture("us-44-21") != german_list:
            raise Failure("under German, code 21 is not named as code 44 (Z) is under US "
                          "English, or code 44 not as 21 (Y)")
        session.open_file(same_keys)
        session.click(*FIRST_ROW)
        if picture("us-44-44") != captured:
            raise Failure("the key captured with 'xdotool key z' under German is not "
                          "shown as Z is under US English")
        if read_file(same_keys) != key_file_2005(HEADER, [(44, 0, 0), (44, 0, 1)]):
            raise Failure("a file was written without Save")
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
