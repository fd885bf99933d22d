"""Keys and clicks through a VNC server (RFB 3.8), as a VNC viewer sends them.

The Wayland tests drive the editor through wayvnc: each key is sent as an X keysym,
which wayvnc turns into the key code that types it in its keyboard layout (`wayvnc -k`),
and presses through a virtual keyboard of the compositor's seat; a click is a pointer
event at a place on the screen. Nothing is read back but the server's greeting.
"""

import socket
import struct

# Keysyms of the keys named as xdotool names them. Any other single character is sent
# as the keysym of its own: Latin-1 characters are their code points.
KEYSYMS = {
    "BackSpace": 0xFF08, "Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B,
    "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
    "Page_Up": 0xFF55, "Page_Down": 0xFF56, "End": 0xFF57, "Insert": 0xFF63,
    "Delete": 0xFFFF, "KP_Enter": 0xFF8D, "F1": 0xFFBE, "F10": 0xFFC7,
    "Shift_L": 0xFFE1, "Shift_R": 0xFFE2, "Control_L": 0xFFE3, "Control_R": 0xFFE4,
    "Alt_L": 0xFFE9, "Alt_R": 0xFFEA,
}
MODIFIERS = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L"}

KEY_EVENT = 4
POINTER_EVENT = 5
SECURITY_NONE = 1
LEFT_BUTTON = 1


class RfbError(Exception):
    pass


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and ord(name) < 0x100:
        return ord(name)
    raise RfbError(f"no keysym known for {name!r}")


class RfbInput:
    """A VNC session on a Unix socket (`wayvnc -u`), without authentication."""

    def __init__(self, path, timeout=30.0):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(timeout)
        self.socket.connect(path)
        version = self._read(12)
        if not version.startswith(b"RFB 003."):
            raise RfbError(f"not a VNC server: {version!r}")
        self.socket.sendall(b"RFB 003.008\n")
        count = self._read(1)[0]
        if count == 0:
            reason = self._read(struct.unpack(">I", self._read(4))[0])
            raise RfbError(f"the server refused the session: {reason!r}")
        if SECURITY_NONE not in self._read(count):
            raise RfbError("the server asks for authentication")
        self.socket.sendall(bytes([SECURITY_NONE]))
        if struct.unpack(">I", self._read(4))[0] != 0:
            raise RfbError("the server refused the session")
        self.socket.sendall(b"\1")  # shared: other viewers may stay
        init = self._read(24)
        self.width, self.height = struct.unpack(">HH", init[:4])
        self._read(struct.unpack(">I", init[20:24])[0])  # the desktop's name

    def _read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.socket.recv(size - len(data))
            if not chunk:
                raise RfbError("the server closed the session")
            data += chunk
        return data

    def close(self):
        self.socket.close()

    def key_event(self, name, down):
        self.socket.sendall(struct.pack(">BBxxI", KEY_EVENT, 1 if down else 0, keysym(name)))

    def key(self, combination):
        """Presses and releases a key, with modifiers held as xdotool writes them:
        "ctrl+o", "alt+k", "Down", "z"."""
        *modifiers, key = combination.split("+")
        held = [MODIFIERS[m.lower()] for m in modifiers]
        for name in held:
            self.key_event(name, True)
        self.key_event(key, True)
        self.key_event(key, False)
        for name in reversed(held):
            self.key_event(name, False)

    def type(self, text):
        """Types `text` one character at a time, each as its keysym."""
        for character in text:
            self.key_event(character, True)
            self.key_event(character, False)

    def click(self, x, y):
        """A click of the left button at (x, y) on the screen."""
        self.socket.sendall(struct.pack(">BBHH", POINTER_EVENT, 0, x, y))
        self.socket.sendall(struct.pack(">BBHH", POINTER_EVENT, LEFT_BUTTON, x, y))
        self.socket.sendall(struct.pack(">BBHH", POINTER_EVENT, 0, x, y))
