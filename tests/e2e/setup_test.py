#!/usr/bin/env python3
"""Sharing a setup between editions in the window: File > Export Setup... of a Tovek 2005
file writes its keys as a setup; File > Import Setup... of it into a Tovek 09 file gives
the actions both editions have the same keys, and says what it changed and passed over;
Save writes them.

Usage: virtual_display.py WxHxD dbus-run-session -- setup_test.py EDITOR
"""

import json
import os
import sys

from editor_session import (EditorSession, Failure, key_file_09, key_file_2005, main,
                            read_file_while_saved, wait_until, write_file)

HEADER = 0x45415202
APPLICATION_TITLE = "Tovek 2005-08 Configure Keyboard"  # the caption of the editor's boxes
SAVE_DIALOG = "Save As"
# Tovek 2005: Pass/Switch on Q, Pause on P, Speed Burst on F. Tovek 09 calls the first one
# otherwise; Pause and Speed Burst both have.
EDITION_2005 = [(16, 0, 0), (25, 0, 5), (33, 0, 7)]
# Tovek 09: Passing/Switch Player on A, Speed Burst on S, Pause on D.
EDITION_09 = [(30, 0, 0), (31, 0, 7), (32, 0, 5)]


def exported(path):
    """The setup's JSON once the file holds all of it."""
    text = read_file_while_saved(path)
    try:
        return json.loads(text) if text else None
    except ValueError:
        return None


def test(editor):
    with EditorSession(editor, "setup") as session:
        source = os.path.join(session.folder, "Tovek 2005", "user.log")
        target = os.path.join(session.folder, "Tovek09", "user.log")
        setup = os.path.join(session.folder, "shared", "keys.json")
        os.makedirs(os.path.dirname(setup))
        write_file(source, key_file_2005(HEADER, EDITION_2005))
        write_file(target, key_file_09(HEADER, 0, EDITION_09))

        session.at("File > Export Setup... of the Tovek 2005 file")
        session.open_file(source)
        session.wait_for_keys(["Q", "P", "F"])
        session.settle()  # Export is offered at the idle moment after the Open
        session.menu_command("f", "e")
        dialog = session.wait_for_dialog(SAVE_DIALOG)
        session.choose_in_dialog(dialog, setup)
        written = wait_until("the setup written", lambda: exported(setup))
        actions = [(binding["action"], binding["scan_code"]) for binding in written["bindings"]]
        if written["edition"] != "Tovek 2005" or actions != [("Pass/Switch", 16), ("Pause", 25),
                                                             ("Speed Burst", 33)]:
            raise Failure(f"the setup written: {written}")

        session.at("File > Import Setup... of it into the Tovek 09 file")
        session.open_file(target)
        session.wait_for_keys(["A", "S", "D"])
        session.settle()
        session.menu_command("f", "i")
        session.pick_file(session.wait_for_dialog(), setup)
        session.wait_for_dialog(APPLICATION_TITLE)
        session.wait_for_state("what the import changed",
                               lambda: any(text.startswith("Imported ") and
                                           "2 keys changed: Speed Burst S \u2192 F, Pause D "
                                           "\u2192 P." in text
                                           for text in session.accessible.label_texts()), True)
        session.keys("Return")
        session.wait_for_no_dialog(APPLICATION_TITLE)
        session.wait_for_keys(["A", "F", "P"])

        session.at("Save writes the keys of the actions both editions have")
        session.settle()
        session.keys("ctrl+s")
        session.wait_for_file(target, key_file_09(HEADER, 0, [(30, 0, 0), (33, 0, 7), (25, 0, 5)]))
        session.exit_editor()


if __name__ == "__main__":
    sys.exit(main(test))
