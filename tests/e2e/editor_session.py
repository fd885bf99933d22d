"""Drives the real editor on an X display with xdotool, as a user would.

Shared by the real-window tests. Every wait polls with a deadline instead of sleeping
for a fixed time, so a slow machine only makes the tests slower, not flaky.

The editor is either the Linux program or the Windows one (a path ending in ".exe"),
which runs under wine: its windows are X windows too, and X key events reach it as
Windows key messages with scan codes, through wine's user32.

What the Linux editor shows is read as a screen reader reads it, through the
accessibility bus (AT-SPI): the list's rows, the selected row, the key field's text. The
tests run under dbus-run-session, whose bus starts the accessibility bus on demand.
wine has no such bridge: there the tests read the files the editor writes and the
windows it opens.
"""

import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time

CAPTION = "Tovek 2005-09 Configure Keyboard"
OPEN_DIALOG = "Open"
QUESTION = "Confirm"  # "Do you want to save changes?" and the editor's other questions
TIMEOUT = 60.0  # seconds for anything that should take well under one: generous, as a
# busy machine can hold up a key for half a minute (seen with the accessibility bus on)

# For the wine processes a test starts: their errors (a DLL not found, the shared user data
# not mapped) into the report that a failure shows, the rest of wine's chatter left out.
WINEDEBUG_ERRORS = "-all,err+all"


class Failure(Exception):
    pass


def key_file_2005(header, records):
    """A key file in the layout of the 2005-08 editions, byte by byte."""
    data = struct.pack("<I", header)
    for record in records:
        data += struct.pack("<III", *record)
    return data + struct.pack("<I", 0)


def key_file_09(header, rookie, records):
    data = struct.pack("<II", header, rookie)
    for record in records:
        data += struct.pack("<III", *record)
    return data + struct.pack("<II", 1, 0)


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def read_file(path):
    with open(path, "rb") as file:
        return file.read()


def read_file_while_saved(path):
    """The file's bytes, or None while a save has it away: under wine, ReplaceFileW leaves
    no file by that name for a moment."""
    try:
        return read_file(path)
    except OSError:
        return None


def run(*args, env=None):
    result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT, env=env)
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed with {result.returncode}: "
                      f"{(result.stderr + result.stdout).strip()}")
    return result.stdout


def wait_until(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def is_windows_program(editor):
    return editor.lower().endswith(".exe")


class Accessible:
    """The Linux editor's window as the accessibility bus shows it. Nothing is cached:
    every read asks the editor."""

    def __init__(self, pid):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.atspi = Atspi
        self.glib = GLib
        self.app = wait_until("the editor on the accessibility bus", lambda: self._find_app(pid))
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.table = wait_until("the list on the accessibility bus",
                                lambda: self._named(Atspi.Role.TABLE, "Key bindings"))
        self.key_edit = wait_until("the key field on the accessibility bus",
                                   lambda: self._named(Atspi.Role.TEXT, "New key"))

    @staticmethod
    def _children(node):
        for index in range(node.get_child_count()):
            child = node.get_child_at_index(index)
            if child is not None:
                yield child

    def _find_app(self, pid):
        return next((app for app in self._children(self.atspi.get_desktop(0))
                     if app.get_process_id() == pid), None)

    def _find(self, matches, node=None, depth=0):
        """The first control below `node` (the editor) for which `matches` is true; the
        list's cells are not searched. A control that goes while it is looked at (a
        dialog's list refilled, the dialog closed) is passed over."""
        try:
            children = list(self._children(node or self.app))
        except self.glib.Error:
            return None
        for child in children:
            try:
                if matches(child):
                    return child
                descend = depth < 16 and child.get_role() != self.atspi.Role.TABLE
            except self.glib.Error:
                continue
            if descend:
                found = self._find(matches, child, depth + 1)
                if found is not None:
                    return found
        return None

    def _named(self, role, name):
        return self._find(lambda node: node.get_role() == role and node.get_name() == name)

    def has(self, role_name, name):
        """Whether any of the editor's windows (its dialogs too) shows a control of this
        role ("list item", "push button", ...) and name."""
        return self._find(lambda node: node.get_role_name() == role_name and
                          node.get_name() == name) is not None

    def shows(self, name):
        """Whether any control of the editor's windows, of whatever role, has this name:
        a dialog's list items among them."""
        return self._find(lambda node: node.get_name() == name) is not None

    def label_texts(self):
        """The texts of every label of the editor's windows, its boxes' among them."""
        found = []

        def label(node):
            if node.get_role() == self.atspi.Role.LABEL:
                found.append(node.get_name())
            return False
        self._find(label)
        return found

    def has_text(self, text):
        """Whether a text field of the editor's windows holds exactly `text`."""
        return self._find(lambda node: node.get_role() == self.atspi.Role.TEXT and
                          self.atspi.Text.get_text(node, 0, -1) == text) is not None

    def rows(self):
        """The list's rows, each a tuple of its cells' texts."""
        table = self.atspi.Table
        return [tuple(table.get_accessible_at(self.table, row, column).get_name()
                      for column in range(table.get_n_columns(self.table)))
                for row in range(table.get_n_rows(self.table))]

    def named(self, role_name, name):
        """The first control of this role ("list", ...) and name, or None."""
        return self._find(lambda node: node.get_role_name() == role_name and
                          node.get_name() == name)

    def child_names(self, node):
        return [child.get_name() for child in self._children(node)]

    def is_focused(self, node):
        return node.get_state_set().contains(self.atspi.StateType.FOCUSED)

    def selected_rows(self):
        return list(self.atspi.Table.get_selected_rows(self.table))

    def key_field_text(self):
        return self.atspi.Text.get_text(self.key_edit, 0, -1)


class EditorSession:
    """The editor started on the current display; closed again on leaving the block."""

    def __init__(self, editor, name, extra_env=None, args=()):
        self.editor = editor
        self.windows = is_windows_program(editor)
        self.name = name
        self.extra_env = extra_env or {}
        self.args = list(args)  # the editor's command line, after the program
        self.screenshot_dir = os.environ.get("TOVEK_E2E_SCREENSHOTS", os.getcwd())
        self.process = None
        self.window = None
        self.accessible = None
        self.last_click = None
        self.work = tempfile.TemporaryDirectory(prefix="tovek-e2e-")
        self.step = "start"
        self.started = time.monotonic()

    @property
    def folder(self):
        return self.work.name

    def __enter__(self):
        env = dict(os.environ)
        if self.windows:
            # Qt for Windows has one platform of its own; wine draws it on the display.
            env.pop("QT_QPA_PLATFORM", None)
            command = ["wine", self.editor, *self.args]
            env["WINEDEBUG"] = WINEDEBUG_ERRORS
        else:
            # The unit tests run offscreen; this one needs the real display.
            env["QT_QPA_PLATFORM"] = "xcb"
            # Qt speaks to the accessibility bus without a screen reader running too.
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            command = [self.editor, *self.args]
        # An input method of the desktop running the tests would sit between xdotool and
        # the file dialog's name box.
        env.pop("QT_IM_MODULE", None)
        # The backups of the files the test saves go to its scratch folder.
        env["XDG_DATA_HOME"] = os.path.join(self.folder, "data")
        # Qt's file dialog starts as its settings say (side bar, size): from none, each time.
        env["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
        env.update(self.extra_env)
        self.log = open(os.path.join(self.folder, "editor.log"), "w+")
        self.process = subprocess.Popen(command, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        try:
            self.window = wait_until("the editor's window", self.started_window)[0]
            # wine's own windows (its desktop, the editor's helpers): none is a dialog.
            self.known_windows = set(self.visible_windows(None)) if self.windows else set()
            self.accessible = None if self.windows else Accessible(self.process.pid)
            self.focus_editor()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def started_window(self):
        if self.process.poll() is not None:
            raise Failure(f"the editor ended with {self.process.returncode} before its window")
        return self.visible_windows(CAPTION)

    def __exit__(self, kind, error, trace):
        try:
            if error is not None:
                self.screenshot()
                self.log.seek(0)
                output = self.log.read().strip()
                if output:
                    print("the editor's output:\n" + output[-4000:], file=sys.stderr)
        finally:
            self.stop()
            self.log.close()
            self.work.cleanup()
        return False

    def stop(self):
        if self.process is None or self.process.poll() is not None:
            return
        if self.windows and self.window:
            # wine runs the program in a process of its own, which owns the window.
            pid = run("xdotool", "getwindowpid", self.window).strip()
            if pid.isdigit():
                os.kill(int(pid), signal.SIGTERM)
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def screenshot(self):
        os.makedirs(self.screenshot_dir, exist_ok=True)
        path = os.path.join(self.screenshot_dir, f"e2e-failure-{self.name}.png")
        subprocess.run(["import", "-window", "root", path], timeout=TIMEOUT, check=False)
        print(f"failed at step '{self.step}'; screenshot: {path}", file=sys.stderr)

    def keep_picture(self, name):
        """Saves a picture of the editor's window as <screenshot dir>/<name>.png, for a
        look at what the test saw; returns its path."""
        os.makedirs(self.screenshot_dir, exist_ok=True)
        path = os.path.join(self.screenshot_dir, f"{name}.png")
        subprocess.run(["import", "-window", self.window, path], timeout=TIMEOUT, check=True)
        return path

    def at(self, step):
        """Names the step the test is in, for the failure report."""
        self.step = step
        print(f"-- {time.monotonic() - self.started:5.1f} s  {step}", flush=True)

    # Windows

    def visible_windows(self, title):
        """Mapped windows of the editor whose title is exactly `title`."""
        if self.process.poll() is not None:
            self.log.seek(0)
            raise Failure(f"the editor ended with {self.process.returncode}: {self.log.read()}")
        # Under wine the windows belong to wine's process of the program, not to the one
        # started here; the display is the test's own, so the title alone tells them.
        owner = [] if self.windows else ["--pid", str(self.process.pid)]
        pattern = ".*" if title is None else "^" + re.escape(title) + "$"
        result = subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", *owner, "--name", pattern],
            capture_output=True, text=True, timeout=TIMEOUT)
        return result.stdout.split()

    def text_properties(self, window, *properties):
        """Text properties of a window as the X server holds them; None where unset."""
        output = run("xprop", "-id", window, *properties)
        values = {}
        for line in output.splitlines():
            match = re.match(r'^(\w+)\([A-Z0-9_]+\) = "(.*)"$', line)
            if match:
                values[match.group(1)] = match.group(2)
        return tuple(values.get(name) for name in properties)

    def window_names(self, window):
        """The title as the X server holds it: (WM_NAME, _NET_WM_NAME)."""
        return self.text_properties(window, "WM_NAME", "_NET_WM_NAME")

    def icon_names(self, window):
        """What task bars and icon boxes show: (WM_ICON_NAME, _NET_WM_ICON_NAME)."""
        return self.text_properties(window, "WM_ICON_NAME", "_NET_WM_ICON_NAME")

    def focus(self, window):
        # There is no window manager under plain Xvfb: the test hands out the focus.
        run("xdotool", "windowfocus", "--sync", window)
        if self.windows:
            # wine makes the window the active one a moment after the X server gave it
            # the focus, and keys that come before go nowhere: wait until wine says so.
            self.wine_helper("wait-active", window, str(int(TIMEOUT) - 5))

    def wine_helper(self, *args):
        env = dict(os.environ, WINEDEBUG=WINEDEBUG_ERRORS)
        run("wine", os.environ["TOVEK_E2E_WINE_HELPER"], *args, env=env)

    def focus_editor(self):
        self.focus(self.window)

    def dialogs(self, title=OPEN_DIALOG):
        """The dialogs on screen. wine shows the Windows open dialog without a title:
        there, every window that came after the editor's is one."""
        if self.windows:
            return [w for w in self.visible_windows(None) if w not in self.known_windows]
        return self.visible_windows(title)

    def is_tool_tip(self, window):
        result = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"],
                                capture_output=True, text=True, timeout=TIMEOUT)
        return "_NET_WM_WINDOW_TYPE_TOOLTIP" in result.stdout

    def popups(self):
        """The editor's windows on screen but the main one (and wine's own); tool tips,
        which come and go with the pointer and take no keys, are left out."""
        return [w for w in self.visible_windows(None)
                if w != self.window and w not in self.known_windows and not self.is_tool_tip(w)]

    def wait_for_no_popup(self):
        """Until no window of the editor's is on screen but the main one: a click right
        after a list's popup was told to close can go to the popup."""
        wait_until("the editor's popups to close", lambda: not self.popups())

    def wait_for_dialog(self, title=OPEN_DIALOG):
        dialog = wait_until(f"the '{title}' dialog", lambda: self.dialogs(title))[0]
        self.focus(dialog)
        return dialog

    def wait_for_no_dialog(self, title=OPEN_DIALOG):
        wait_until(f"the '{title}' dialog to close", lambda: not self.dialogs(title))
        # The open dialog's list of completions outlives the dialog by a moment, and until
        # it goes, its keyboard grab takes the keys meant for the editor.
        self.wait_for_no_popup()
        # The focus goes nowhere when a window closes without a window manager.
        self.focus_editor()

    # Input

    def keys(self, *keys):
        run("xdotool", "key", *keys)

    def type(self, text):
        run("xdotool", "type", "--delay", "20", text)

    def click(self, x, y, window=None):
        # Two clicks at one place within the double-click time make a double click, which
        # the list takes as activating the row under it, not as selecting it (whatever
        # keys came between): a click where the last one was lands a few pixels beside it,
        # beyond the double-click distance (X: 5, Windows: 4).
        window = window or self.window
        if (x, y, window) == self.last_click:
            x += 8
        self.last_click = (x, y, window)
        # No --sync: it waits for a motion that never comes when the pointer is there already.
        run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    # What the Linux editor shows, waited for through the accessibility bus

    # Under wine nothing reads the window: these return at once there, and the file the
    # editor writes next is what tells whether the step did what it should.

    def wait_for_state(self, what, probe, expected):
        """Waits until `probe()` gives `expected`; a time-out names both."""
        if self.accessible is None:
            return
        seen = []

        def matches():
            seen[:] = [probe()]
            return seen[0] == expected
        try:
            wait_until(what, matches)
        except Failure:
            raise Failure(f"timed out waiting for {what}: expected {expected!r}, "
                          f"the editor shows {seen[0]!r}") from None

    def wait_for_keys(self, names):
        """Until the list's Key column reads `names`, row by row."""
        self.wait_for_state("the list's keys",
                            lambda: [row[2] for row in self.accessible.rows()], list(names))

    def wait_for_selected_row(self, row):
        self.wait_for_state("the selected row", lambda: self.accessible.selected_rows(), [row])

    def wait_for_key_field(self, text):
        self.wait_for_state("the key field's text", lambda: self.accessible.key_field_text(),
                            text)

    # Editor

    def native_path(self, path):
        """The path as the editor's own system writes it: under wine, on drive Z:."""
        return "Z:" + path.replace("/", "\\") if self.windows else path

    def answer_question(self, key, dialog_follows=False):
        """Answers the question on screen ("Do you want to save changes?") with `key`:
        "y", "n" or "Escape" (Cancel). With `dialog_follows` the answer opens a dialog
        (File > Open's), which is then to be waited for; else the editor gets the keys
        again."""
        question = self.wait_for_dialog(QUESTION)
        self.keys(key)
        # Under wine the dialogs have no titles to tell them apart: the question's window
        # going is the answer taken.
        wait_until("the question to close", lambda: question not in self.visible_windows(None))
        if not dialog_follows:
            self.wait_for_no_dialog(QUESTION)

    def open_file(self, path, paste=False, answer=None):
        """Open through the dialog: Ctrl+O, the path, Enter. With `paste` (wine only), the
        path is pasted rather than typed, for a layout whose "\\" needs AltGr. With unsaved
        changes the editor asks about them first: `answer` is the key that answers."""
        self.keys("ctrl+o")
        if answer is not None:
            self.answer_question(answer, dialog_follows=True)
        self.pick_file(self.wait_for_dialog(), path, paste)
        # The open dialog's list of completions outlives it by a moment, and until it goes,
        # its keyboard grab takes the keys meant for the editor.
        self.wait_for_no_popup()
        self.focus_editor()

    def pick_file(self, dialog, path, paste=False):
        """Picks the file `path` in the open dialog `dialog` (File > Open, Import Setup):
        its path, and Enter; until the dialog has gone."""
        if paste:
            self.wine_helper("set-clipboard", self.native_path(path))
            self.keys("ctrl+v")
        elif self.windows:
            self.type(self.native_path(path))
        else:
            # Qt's dialog starts in the folder of the file open. A whole path typed there,
            # to a file of the name of one in that folder, went to the path's folder
            # instead of opening the file while a client read the accessibility bus: the
            # folder first, then the name, as a player picks them, once the dialog lists
            # the folder's files (the name box completes from that list as it comes in).
            folder, name = os.path.split(path)
            self.type(folder + "/")
            self.keys("Return")
            self.wait_for_state(f"the dialog to list {name}",
                                lambda: self.accessible.shows(name), True)
            self.type(name)
            self.close_completions(dialog, name)
        self.keys("Return")
        # Enter may first close the file name completion; then the dialog needs another.
        try:
            wait_until("the dialog to take the file",
                       lambda: dialog not in self.visible_windows(None), timeout=3)
        except Failure:
            self.keys("Return")
        wait_until("the dialog to close", lambda: dialog not in self.visible_windows(None))

    def choose_in_dialog(self, dialog, path):
        """Names `path` in a file dialog whose name box holds a name already (Save As,
        Export Setup): the path typed over it, then Enter, and Enter once more where the
        first one only took an entry of the box's list of completions."""
        self.keys("End", "shift+Home")
        self.type(self.native_path(path))
        if not self.windows:
            self.close_completions(dialog, path)
        self.keys("Return")
        try:
            wait_until("the dialog to take the file",
                       lambda: dialog not in self.visible_windows(None), timeout=3)
        except Failure:
            self.keys("Return")
        wait_until("the dialog to close", lambda: dialog not in self.visible_windows(None))
        self.wait_for_no_popup()
        self.focus_editor()

    def close_completions(self, dialog, typed):
        """Closes the list of completions that the file dialog's name box may have opened
        over the dialog as `typed` was typed: Enter would take the entry it offers instead
        of the name. Every key has been handled once the box holds the whole name, and the
        list is open by then or not at all; Escape closes it alone. (wine's dialog has
        none of Qt's lists.)"""
        if self.accessible is None:
            return
        self.wait_for_state("the name typed in the dialog",
                            lambda: self.accessible.has_text(typed), True)

        def completions():
            return [window for window in self.popups() if window != dialog]
        if completions():
            self.keys("Escape")
            wait_until("the list of completions to close", lambda: not completions())

    def settle(self):
        """Waits until the editor has handled every earlier event and been idle since,
        so that Save is offered and the details pane is shown as they should be: opens
        the open dialog with Ctrl+O and cancels it; with unsaved changes the question
        about them comes first, and Escape answers it Cancel, which opens no dialog. Not
        from the key field, which takes Ctrl+O as a key."""
        self.keys("ctrl+o")
        dialog, title = wait_until("the open dialog, or the question before it",
                                   self._open_dialog_or_question)
        self.focus(dialog)
        self.keys("Escape")
        self.wait_for_no_dialog(title)

    def _open_dialog_or_question(self):
        # Under wine neither has a title to tell them apart: any new window will do.
        for title in (OPEN_DIALOG, QUESTION):
            found = self.dialogs(title)
            if found:
                return found[0], title
        return None

    def menu_command(self, menu_key, item_key):
        """A menu's command from the keyboard: Alt and the menu's letter, then the
        command's letter once the menu shows (under wine it is a window of its own)."""
        self.keys("alt+" + menu_key)
        menu = wait_until("the menu", self.popups)
        self.keys(item_key)
        wait_until("the menu to close", lambda: menu[0] not in self.popups())

    def wait_for_label(self, text):
        """Until a label of the editor reads `text` (the status bar's among them)."""
        self.wait_for_state(f"a label reading {text!r}",
                            lambda: self.accessible.has("label", text), True)

    def exit_editor(self):
        """File > Exit from the keyboard; the editor must end on its own, with code 0."""
        self.keys("alt+f", "x")
        try:
            code = self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the editor did not end after File > Exit") from None
        if code != 0:
            self.log.seek(0)
            raise Failure(f"the editor ended with {code}:\n{self.log.read()}")

    def wait_for_file(self, path, expected):
        def written():
            return read_file_while_saved(path) == expected
        try:
            wait_until(f"{path} to hold the expected bytes", written)
        except Failure:
            actual = read_file(path) if os.path.exists(path) else b"(missing)"
            raise Failure(f"{path}:\n  expected {expected.hex(' ', 4)}\n"
                          f"  actual   {actual.hex(' ', 4)}") from None


def main(test):
    """Runs `test(editor)` with the editor's path from the command line."""
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} EDITOR", file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("needs an X display; run it under virtual_display.py", file=sys.stderr)
        return 2
    started = time.monotonic()
    try:
        test(sys.argv[1])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0
