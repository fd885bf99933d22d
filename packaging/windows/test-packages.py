#!/usr/bin/env python3
"""The Windows downloads, tried as a player would, under wine on an X display:

- their sizes are reported, and fail the test above the goals (SIZE_GOALS_MB);
- README.txt, the players' guide, is in both and is plain text for Notepad, and names
  the licenses folder, which holds the licence of every program and DLL
  (packaging/check-licenses.py);
- no program or DLL in them carries debugging information (they are stripped);
- the ZIP, unzipped into a folder whose name has spaces: the command line answers and
  the editor's window appears;
- the installer, silent, once per user and once for all users: the files, the Start
  menu entry and the uninstall entry are there, the installed editor's window appears;
  the uninstaller, silent, leaves none of them behind.

Usage: test-packages.py PACKAGE-DIR   (with DISPLAY set; uses a wine prefix of its own)
"""

import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

CAPTION = "Tovek 2005-09 Configure Keyboard"
APP_NAME = "Tovek Configure Keyboard"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\org.tovekkeys.ConfigureKeyboard"
TIMEOUT = 60
MB = 1024 * 1024
# The largest each download may be, in MB.
SIZE_GOALS_MB = {"*-windows-x64.zip": 11, "*-windows-x64-setup.exe": 9}


class Failure(Exception):
    pass


class Wine:
    def __init__(self, prefix):
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEARCH="win64",
                        WINEDLLOVERRIDES="mscoree=;mshtml=")
        self.env.pop("WINEPATH", None)  # the packages bring their own DLLs
        self.env.pop("QT_QPA_PLATFORM", None)
        self.prefix = prefix

    def run(self, *args, check=True):
        result = subprocess.run(["wine", *args], env=self.env, capture_output=True, text=True,
                                timeout=TIMEOUT)
        if check and result.returncode != 0:
            raise Failure(f"wine {' '.join(args)} ended with {result.returncode}: "
                          f"{result.stdout}{result.stderr}")
        return result.stdout

    def wait(self):
        """Until every program of the prefix has ended (the uninstaller copies itself to
        a temporary folder and goes on from there)."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=TIMEOUT)

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def registry_has(self, root, key):
        result = subprocess.run(["wine", "reg", "query", f"{root}\\{key}"], env=self.env,
                                capture_output=True, text=True, timeout=TIMEOUT)
        return result.returncode == 0

    def editor_window_appears(self, exe):
        """Starts the editor, waits for its window with the exact caption, ends it."""
        process = subprocess.Popen(["wine", exe], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + TIMEOUT
        try:
            while time.monotonic() < deadline:
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                        f"^{CAPTION}$"], capture_output=True, text=True)
                if found.stdout.strip():
                    return
                if process.poll() is not None:
                    raise Failure(f"{exe} ended with {process.returncode} before its window")
                time.sleep(0.2)
            raise Failure(f"no window of {exe} within {TIMEOUT} s")
        finally:
            subprocess.run(["wineserver", "-k"], env=self.env)
            process.wait(timeout=TIMEOUT)


def package(package_dir, pattern):
    found = glob.glob(os.path.join(package_dir, pattern))
    if len(found) != 1:
        raise Failure(f"expected one {pattern} in {package_dir}, found {found}")
    return found[0]


def check_sizes(package_dir):
    """Prints each download's size; what is too large, or an empty text."""
    too_large = []
    for pattern, goal in SIZE_GOALS_MB.items():
        path = package(package_dir, pattern)
        size = os.path.getsize(path) / MB
        print(f"{os.path.basename(path)}: {size:.1f} MB (at most {goal} MB)")
        if size > goal:
            too_large.append(f"{os.path.basename(path)} is {size:.1f} MB, more than {goal} MB")
    return "; ".join(too_large)


def check_guide(data, where):
    """README.txt is the players' guide as Notepad shows it: ASCII (an older Notepad reads
    a file without a byte order mark in the ANSI code page), CRLF line ends (an older one
    shows LF-only text as one line), and no Markdown."""
    if not data.strip():
        raise Failure(f"{where}: README.txt is empty")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError as error:
        raise Failure(f"{where}: README.txt is not ASCII at byte {error.start}") from None
    if text.count("\n") != text.count("\r\n") or text.count("\r") != text.count("\r\n"):
        raise Failure(f"{where}: README.txt has line ends other than CRLF")
    for number, line in enumerate(text.split("\r\n"), start=1):
        if line.lstrip().startswith("#") or "|---" in line:
            raise Failure(f"{where}: README.txt line {number} is Markdown: {line!r}")


def check_licenses(folder, where, *exceptions):
    """The licenses folder, named in README.txt, covers every program and DLL."""
    with open(os.path.join(folder, "README.txt"), "rb") as f:
        if not re.search(rb"\blicenses\b", f.read()):
            raise Failure(f"{where}: README.txt does not name the licenses folder")
    check = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-licenses.py")
    arguments = [a for name in exceptions for a in ("--except", name)]
    result = subprocess.run([sys.executable, check, *arguments, folder], capture_output=True,
                            text=True, timeout=TIMEOUT)
    if result.returncode != 0:
        raise Failure(f"{where}: {result.stdout}{result.stderr}")
    print(f"{where}: the licences\n{result.stdout}", end="")


def section_names(data):
    """The names of a PE file's sections. A name longer than eight characters (as
    ".debug_info") is "/<offset>" into the string table after the COFF symbols."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    _, sections, _, symbols_at, symbols, optional_size, _ = struct.unpack_from(
        "<HHIIIHH", data, header + 4)
    table = header + 24 + optional_size
    strings = symbols_at + 18 * symbols
    names = []
    for i in range(sections):
        name = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0")
        if name.startswith(b"/") and symbols_at:
            start = strings + int(name[1:])
            name = data[start:data.index(b"\0", start)]
        names.append(name.decode("ascii", "replace"))
    return names


def check_stripped(folder, where):
    """Every .exe and .dll under `folder` is stripped: no .debug_* sections, which the
    compiler's runtime and Qt's DLLs bring along and which nearly double the downloads."""
    for base, _, files in os.walk(folder):
        for name in files:
            # The uninstaller is NSIS's own stub, not a file of the build.
            if not name.lower().endswith((".exe", ".dll")) or name == "uninstall.exe":
                continue
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                data = f.read()
            try:
                debug = [s for s in section_names(data) if s.startswith(".debug")]
            except (ValueError, struct.error) as error:
                raise Failure(f"{where}: {os.path.relpath(path, folder)} is no PE file: "
                              f"{error}") from None
            if debug:
                raise Failure(f"{where}: {os.path.relpath(path, folder)} is not stripped: "
                              f"{', '.join(debug)}")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def test_zip(wine, package_dir, work):
    archive = package(package_dir, "*-windows-x64.zip")
    target = os.path.join(work, "Games and Tools")
    with zipfile.ZipFile(archive) as z:
        z.extractall(target)
    folder = glob.glob(os.path.join(target, "tovek-keys-*"))[0]
    guide = os.path.join(folder, "README.txt")
    if not os.path.isfile(guide):
        raise Failure("the ZIP holds no README.txt beside the programs")
    with open(guide, "rb") as f:
        check_guide(f.read(), "ZIP")
    check_stripped(folder, "ZIP")
    check_licenses(folder, "ZIP")
    usage = wine.run(windows_path(os.path.join(folder, "tovek-keys-cli.exe")), "--help")
    if "Usage: tovek-keys-cli" not in usage:
        raise Failure(f"the unzipped command line printed {usage!r}")
    wine.editor_window_appears(windows_path(os.path.join(folder, "tovek-keys.exe")))
    print(f"ZIP: {os.path.basename(archive)} unzipped into '{target}' starts")


def test_installer(wine, package_dir, mode):
    setup = package(package_dir, "*-windows-x64-setup.exe")
    wine.run(windows_path(setup), "/S", f"/{mode}")
    wine.wait()
    if mode == "CurrentUser":
        # wine names the profile after the Unix user.
        user = [u for u in os.listdir(wine.drive_c("users")) if u != "Public"][0]
        folder = wine.drive_c("users", user, "AppData", "Local", "Programs", APP_NAME)
        menu = wine.drive_c("users", user, "AppData", "Roaming", "Microsoft", "Windows",
                            "Start Menu", "Programs", f"{APP_NAME}.lnk")
        root = "HKCU"
    else:
        folder = wine.drive_c("Program Files", APP_NAME)
        menu = wine.drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                            f"{APP_NAME}.lnk")
        root = "HKLM"
    for path in (os.path.join(folder, "tovek-keys.exe"), os.path.join(folder, "tovek-keys-cli.exe"),
                 os.path.join(folder, "platforms", "qwindows.dll"),
                 os.path.join(folder, "README.txt"), os.path.join(folder, "uninstall.exe"), menu):
        if not os.path.exists(path):
            raise Failure(f"{mode}: {path} is missing after the install")
    with open(os.path.join(folder, "README.txt"), "rb") as f:
        check_guide(f.read(), f"installer, {mode}")
    check_stripped(folder, f"installer, {mode}")
    # The uninstaller is NSIS's, written by the installer.
    check_licenses(folder, f"installer, {mode}", "uninstall.exe")
    if not wine.registry_has(root, UNINSTALL_KEY):
        raise Failure(f"{mode}: no uninstall entry under {root}")
    wine.editor_window_appears(windows_path(os.path.join(folder, "tovek-keys.exe")))

    wine.run(windows_path(os.path.join(folder, "uninstall.exe")), "/S", f"/{mode}")
    wine.wait()
    left = [p for p in (folder, menu) if os.path.exists(p)]
    if left:
        raise Failure(f"{mode}: left behind after the uninstall: {left}")
    if wine.registry_has(root, UNINSTALL_KEY):
        raise Failure(f"{mode}: the uninstall entry is still there")
    print(f"installer, {mode}: installs, starts, uninstalls leaving nothing")


def main():
    if len(sys.argv) != 2 or not os.environ.get("DISPLAY"):
        print(__doc__, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="tovek-packages-")
    try:
        package_dir = os.path.abspath(sys.argv[1])
        # Reported now, failed at the end: whether they work is worth knowing either way.
        too_large = check_sizes(package_dir)
        # One prefix for all: each step leaves it as it found it, which the uninstall
        # steps check.
        wine = Wine(os.path.join(work, "prefix"))
        wine.run("wineboot", check=False)
        test_zip(wine, package_dir, work)
        for mode in ("CurrentUser", "AllUsers"):
            test_installer(wine, package_dir, mode)
        if too_large:
            raise Failure(too_large)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("Windows packages: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
