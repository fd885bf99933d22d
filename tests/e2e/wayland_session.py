"""Drives the real editor under a Wayland compositor (sway), as a user would.

The editor runs on Qt's Wayland platform in the session that wayland_display.py starts.
Keys and clicks go through wayvnc (rfb_input.py), so they reach the editor as the
compositor's key and pointer events; the windows on screen are read from sway's tree
(swaymsg), and what the editor shows through the accessibility bus, as under X.
"""

import json
import os
import subprocess
import sys

from editor_session import Accessible, EditorSession, Failure, run, wait_until
from rfb_input import RfbInput


def sway(*args):
    return run("swaymsg", "-s", os.environ["SWAYSOCK"], *args)


def windows_in_tree():
    """Every window sway manages, tiled or floating: (con id, pid, title, focused, the
    place of its content on the screen as (x, y))."""
    tree = json.loads(sway("-t", "get_tree", "-r"))
    found = []

    def walk(node):
        if node.get("pid") is not None:
            rect, inner = node["rect"], node["window_rect"]
            found.append((str(node["id"]), node["pid"], node.get("name"), node["focused"],
                          (rect["x"] + inner["x"], rect["y"] + inner["y"])))
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)
    walk(tree)
    return found


class WaylandEditorSession(EditorSession):
    """The editor started in the current Wayland session; closed again on leaving."""

    def __enter__(self):
        env = dict(os.environ)
        env["QT_QPA_PLATFORM"] = "wayland"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("QT_IM_MODULE", None)
        env["XDG_DATA_HOME"] = os.path.join(self.folder, "data")
        env["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
        env.update(self.extra_env)
        self.vnc = RfbInput(os.environ["TOVEK_E2E_VNC"])
        self.log = open(os.path.join(self.folder, "editor.log"), "w+")
        self.process = subprocess.Popen([self.editor, *self.args], env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        try:
            self.window = wait_until("the editor's window", self.started_window)[0]
            self.known_windows = set()
            self.accessible = Accessible(self.process.pid)
            self.focus_editor()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, kind, error, trace):
        try:
            return super().__exit__(kind, error, trace)
        finally:
            self.vnc.close()

    def screenshot(self):
        # No picture of a headless output: the windows sway shows tell where it stood.
        print(f"failed at step '{self.step}'; sway's windows: {windows_in_tree()}",
              file=sys.stderr)

    def visible_windows(self, title):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise Failure(f"the editor ended with {self.process.returncode}: {self.log.read()}")
        return [con for con, pid, name, _, _ in windows_in_tree()
                if pid == self.process.pid and (title is None or name == title)]

    def popups(self):
        # Menus, completions and tool tips are popups of their window, which sway does
        # not list; a window of the editor's own besides the main one is a dialog.
        return [w for w in self.visible_windows(None) if w != self.window]

    def focus(self, window):
        sway(f"[con_id={window}] focus")
        wait_until("the window to have the keyboard", lambda: any(
            con == window and focused for con, _, _, focused, _ in windows_in_tree()))

    def keys(self, *keys):
        for key in keys:
            self.vnc.key(key)

    def type(self, text):
        self.vnc.type(text)

    def click(self, x, y, window=None):
        """A click at (x, y) in the window's content (by default the editor's)."""
        window = window or self.window
        # Two clicks at one place within the double-click time make a double click.
        if (x, y, window) == self.last_click:
            x += 8
        self.last_click = (x, y, window)
        place = next((origin for con, _, _, _, origin in windows_in_tree() if con == window),
                     None)
        if place is None:
            raise Failure(f"window {window} is not on screen")
        self.vnc.click(place[0] + x, place[1] + y)

    def click_row(self, row):
        """A click on the list's row `row`, where the accessibility bus says it is."""
        atspi = self.accessible.atspi
        cell = atspi.Table.get_accessible_at(self.accessible.table, row, 1)
        box = atspi.Component.get_extents(cell, atspi.CoordType.WINDOW)
        self.click(box.x + box.width // 2, box.y + box.height // 2)


def main(test):
    """Runs `test(editor)` with the editor's path from the command line."""
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} EDITOR", file=sys.stderr)
        return 2
    if not os.environ.get("WAYLAND_DISPLAY") or not os.environ.get("TOVEK_E2E_VNC"):
        print("needs a Wayland session; run it under wayland_display.py", file=sys.stderr)
        return 2
    try:
        test(sys.argv[1])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0

