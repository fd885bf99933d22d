#!/usr/bin/env python3
"""The editor of a download, in its real window: started with a key file on its command
line, as the desktop's menu and "Open with" start it, it lists the file's bindings; File >
Exit ends it with status 0. The list is read through the accessibility bus.

Usage: virtual_display.py WxHxD dbus-run-session -- test-editor.py EDITOR
(EDITOR may be a wrapper that starts the editor elsewhere, such as in another root,
keeping its process)
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))

from editor_session import EditorSession, key_file_2005, main, write_file  # noqa: E402


def test(editor):
    # Under /tmp, which a root the editor runs in shares with the machine.
    files = tempfile.mkdtemp(prefix="tovek-download-", dir="/tmp")
    try:
        path = os.path.join(files, "Tovek08", "user.log")
        write_file(path, key_file_2005(0x45415202, [(30, 0, 0), (31, 0, 1), (32, 0, 2)]))
        with EditorSession(editor, "download", args=[path]) as session:
            session.at("the rows of the file named on the command line")
            session.wait_for_keys(["A", "S", "D"])
            session.exit_editor()
    finally:
        shutil.rmtree(files)


if __name__ == "__main__":
    sys.exit(main(test))
