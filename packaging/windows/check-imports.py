#!/usr/bin/env python3
"""Checks that a Windows program folder is self-contained: every DLL that one of its
executables or DLLs (plugins included) imports is either in the folder or part of
Windows itself. Exits 1 and names what is missing otherwise.

Usage: check-imports.py FOLDER
"""

import os
import re
import subprocess
import sys

OBJDUMP = "x86_64-w64-mingw32-objdump"

# DLLs every supported Windows (10 and later) has.
SYSTEM = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "d3d11.dll", "d3d9.dll", "dwmapi.dll",
    "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "mpr.dll", "netapi32.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll",
    "winmm.dll", "ws2_32.dll", "wtsapi32.dll", "authz.dll", "shcore.dll", "d2d1.dll",
    "bcrypt.dll", "crypt32.dll", "secur32.dll", "iphlpapi.dll", "dnsapi.dll", "opengl32.dll",
}


def imports(path):
    output = subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True,
                            check=True).stdout
    return [name.lower() for name in re.findall(r"DLL Name: (\S+)", output)]


def main():
    folder = sys.argv[1]
    binaries = []
    for directory, _, files in os.walk(folder):
        binaries += [os.path.join(directory, f) for f in files
                     if f.lower().endswith((".exe", ".dll"))]
    present = {f.lower() for f in os.listdir(folder)}
    missing = []
    for binary in sorted(binaries):
        for dll in imports(binary):
            if dll in present or dll in SYSTEM or dll.startswith(("api-ms-win-", "ext-ms-")):
                continue
            missing.append(f"{os.path.relpath(binary, folder)} needs {dll}")
    if missing:
        print("not in the folder and not part of Windows:\n  " + "\n  ".join(missing),
              file=sys.stderr)
        return 1
    print(f"{len(binaries)} programs and DLLs: every import is there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
