#!/usr/bin/env python3
"""Key names from the compositor's keymap, and keys captured by their scan codes, with
the editor on Qt's Wayland platform and a German (QWERTZ) keyboard.

Usage: wayland_display.py de dbus-run-session -- wayland_keyboard_test.py EDITOR

Under Wayland the keyboard's layout is what the compositor's keymap says, and neither an
X server nor the system's settings: the editor runs with XKB_DEFAULT_LAYOUT=fr, which
would name code 44 "W". Code 21, the key right of T, is "Z" on a German keyboard and "Y"
on a US one, and code 44 the other way round. A key pressed through wayvnc's keyboard
is saved as its scan code: the one that types z under German (21), and right Ctrl, an
extended key (157). Then the layout is switched as a player switches it: with a new
keymap (of US English and German), then within that keymap (swaymsg ...
xkb_switch_layout, which a compositor tells the focused window alone); the list follows
each switch while the window stays active.
"""

import os
import sys

from editor_session import Failure, key_file_2005, read_file, write_file
from wayland_session import WaylandEditorSession, main, sway

HEADER = 0x45415202


def switch_keyboard(*setting):
    sway("input", "type:keyboard", *setting)


def test(editor):
    # XKB_DEFAULT_LAYOUT names the layout of a system without a keymap to ask; the
    # compositor's keymap comes first.
    session = WaylandEditorSession(editor, "wayland-keyboard", extra_env={
        "XKB_DEFAULT_LAYOUT": "fr", "XKB_DEFAULT_VARIANT": ""})
    path = os.path.join(session.folder, "Tovek06", "user.log")
    write_file(path, key_file_2005(HEADER, [(21, 0, 0), (44, 0, 1)]))
    # Opened from the command line, before the compositor's keymap has come.
    session.args = [path]
    with session:
        session.at("German keymap: codes 21 and 44 are Z and Y")
        session.wait_for_keys(["Z", "Y"])

        session.at("the key that types z into row 2, right Ctrl into row 1")
        session.click_row(0)
        session.settle()  # the details pane, and with it Alt+K, comes at the idle moment
        for row, key, name in [(1, "z", "Z"), (0, "Control_R", "Ctrl")]:
            session.click_row(0)
            session.keys("Home", *(["Down"] * row))
            session.wait_for_selected_row(row)
            session.keys("alt+k", key)
            session.wait_for_key_field(name)
            # The list takes the focus: the key goes into the row selected.
            session.click_row(0)
            session.wait_for_selected_row(0)
        session.wait_for_keys(["Ctrl", "Z"])
        session.settle()
        session.keys("ctrl+s")
        session.wait_for_file(path, key_file_2005(HEADER, [(157, 0, 0), (21, 0, 1)]))

        # wayvnc's keyboard sets its own layout, the first, with every key it presses:
        # no key is pressed from here on.
        session.at("a new keymap, US English and German: the first layout's names")
        # Quoted: sway would take the comma for the end of its command.
        switch_keyboard("xkb_layout", '"us,de"')
        session.wait_for_keys(["Ctrl", "Y"])

        session.at("German made the active layout of that keymap: code 21 is Z again")
        switch_keyboard("xkb_switch_layout", "1")
        session.wait_for_keys(["Ctrl", "Z"])
        if read_file(path) != key_file_2005(HEADER, [(157, 0, 0), (21, 0, 1)]):
            raise Failure("a file was written without Save")
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
