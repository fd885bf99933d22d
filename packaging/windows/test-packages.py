#!/usr/bin/env python3
"""The Windows downloads, tried as a player would, under wine on an X display:

- the ZIP, unzipped into a folder whose name has spaces: the command line answers and
  the editor's window appears;
- the installer, silent, once per user and once for all users: the files, the Start
  menu entry and the uninstall entry are there, the installed editor's window appears;
  the uninstaller, silent, leaves none of them behind.

Usage: test-packages.py PACKAGE-DIR   (with DISPLAY set; uses a wine prefix of its own)
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

CAPTION = "Tovek 2005-09 Configure Keyboard"
APP_NAME = "Tovek Configure Keyboard"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\org.tovekkeys.ConfigureKeyboard"
TIMEOUT = 60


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


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def test_zip(wine, package_dir, work):
    archive = glob.glob(os.path.join(package_dir, "*-windows-x64.zip"))[0]
    target = os.path.join(work, "Games and Tools")
    with zipfile.ZipFile(archive) as z:
        z.extractall(target)
    folder = glob.glob(os.path.join(target, "tovek-keys-*"))[0]
    usage = wine.run(windows_path(os.path.join(folder, "tovek-keys-cli.exe")), "--help")
    if "Usage: tovek-keys-cli" not in usage:
        raise Failure(f"the unzipped command line printed {usage!r}")
    wine.editor_window_appears(windows_path(os.path.join(folder, "tovek-keys.exe")))
    print(f"ZIP: {os.path.basename(archive)} unzipped into '{target}' starts")


def test_installer(wine, package_dir, mode):
    setup = glob.glob(os.path.join(package_dir, "*-setup.exe"))[0]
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
                 os.path.join(folder, "uninstall.exe"), menu):
        if not os.path.exists(path):
            raise Failure(f"{mode}: {path} is missing after the install")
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
        # One prefix for all: each step leaves it as it found it, which the uninstall
        # steps check.
        wine = Wine(os.path.join(work, "prefix"))
        wine.run("wineboot", check=False)
        test_zip(wine, package_dir, work)
        for mode in ("CurrentUser", "AllUsers"):
            test_installer(wine, package_dir, mode)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("Windows packages: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
