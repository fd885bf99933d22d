#!/usr/bin/env python3
"""The Windows command line on a console, under wine: what a player reads in a console
window, in the code pages 437 (a console's default) and 65001 (UTF-8), on standard output
and standard error, for a key file in a folder whose name is not ASCII; and the bytes that
go to a file instead.

wine gives a program a console of its own when it starts on a terminal: here a pseudo
terminal of the test's own, wide enough that nothing wraps, whose console shows what the
program writes to it as the Unix side's UTF-8. Such a console reads bytes written to it
in its code page, as Windows does ("├Âlg├Âtz" for "Ölgötz" in 437), which cmd's type shows
first: the test would pass for a program that wrote UTF-8 to no console at all.

Usage: windows_console_test.py CLI.exe WINE
"""

import fcntl
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
from pathlib import Path

CLI, WINE = sys.argv[1], sys.argv[2]
NAME = "\u00d6lg\u00f6tz"  # Ölgötz
MOJIBAKE_437 = "\u251c\u00fblg\u251c\u2562tz"  # its UTF-8 bytes read in code page 437
TIMEOUT = 120


def windows_path(path):
    """A Unix path as wine names it on drive Z:."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


CSI = re.compile(r"\x1b\[([0-9;?]*)([@-~])")
OSC = re.compile(r"\x1b\][^\x07\x1b]*(\x07|\x1b\\)")


def screen(data):
    """The lines a terminal shows for what the console sent it: wine's console moves the
    cursor over blanks and erases lines rather than writing them."""
    text = data.decode("utf-8", errors="replace")
    lines = [[]]
    row = column = 0
    i = 0
    while i < len(text):
        c = text[i]
        match = CSI.match(text, i) if c == "\x1b" else None
        title = OSC.match(text, i) if c == "\x1b" else None
        if match:
            params, final = match.groups()
            count = int(params) if params.isdigit() else 1
            if final == "C":
                column += count
            elif final == "D":
                column = max(0, column - count)
            elif final == "K":
                del lines[row][column:]
            elif final == "H":
                numbers = [int(n) if n.isdigit() else 1 for n in (params.split(";") + ["1"])[:2]]
                row, column = numbers[0] - 1, numbers[1] - 1
            i = match.end()
            continue
        if title:
            i = title.end()
            continue
        if c == "\r":
            column = 0
        elif c == "\n":
            row += 1
        elif c == "\b":
            column = max(0, column - 1)
        elif c >= " ":
            while len(lines) <= row:
                lines.append([])
            line = lines[row]
            line.extend(" " * (column + 1 - len(line)))
            line[column] = c
            column += 1
        i += 1
    return ["".join(line).rstrip() for line in lines]


END = re.compile(r"^TOVEK-END (\d+)$")


def on_console(code_page, commands, scratch, env):
    """Runs `commands`, lines of a batch file, in cmd on a console of `code_page`; the
    exit status of the last and the lines the console showed. The batch file is ASCII:
    cmd reads it in the console's code page, so names come in environment variables. Its
    last line says so on the console: all that came before is on the screen then, though
    the terminal stays open while a service of wine's that started with it holds on to it."""
    batch = scratch / "run.bat"
    batch.write_bytes("\r\n".join(
        ["@echo off", f"chcp {code_page} >nul", *commands, "set TOVEK_STATUS=%ERRORLEVEL%",
         "echo TOVEK-END %TOVEK_STATUS%", "exit /b %TOVEK_STATUS%", ""]).encode())
    master, terminal = os.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 250, 0, 0))
    process = subprocess.Popen(
        [WINE, "cmd", "/c", windows_path(batch)],
        stdin=terminal, stdout=terminal, stderr=terminal, cwd=scratch,
        env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", **env),
        start_new_session=True)
    os.close(terminal)
    data = b""
    status = None
    deadline = time.monotonic() + TIMEOUT
    try:
        while status is None and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], deadline - time.monotonic())
            if not ready:
                break
            try:
                chunk = os.read(master, 65536)
            except OSError:  # every writer is gone
                chunk = b""
            if not chunk:
                break
            data += chunk
            ends = [END.match(line) for line in screen(data)]
            status = next((int(m.group(1)) for m in ends if m), None)
        process.wait(timeout=max(1, deadline - time.monotonic()))
    finally:
        os.close(master)
        if process.poll() is None:
            process.kill()
    lines = [line for line in screen(data) if not END.match(line)]
    if status is None:
        lines.append(f"(no end on the console within {TIMEOUT} s)")
        status = -1
    return status, lines


failures = []


def check(what, condition, shown):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}\n" + "\n".join("  | " + line for line in shown))


def main():
    scratch = Path(tempfile.mkdtemp(prefix="tovek-console-"))
    try:
        return check_console(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_console(scratch):
    folder = scratch / "Spiele" / NAME / "Tovek09"
    folder.mkdir(parents=True)
    # A Tovek 09 file: header, Rookie Mode, one binding (S), trailer.
    key_file = folder / "user.log"
    key_file.write_bytes(struct.pack("<7I", 0x45415202, 1, 31, 0, 0, 1, 0))
    missing = scratch / "Spiele" / NAME / "Tovek08" / "user.log"
    # find looks under Program Files: here the scratch folder, and nowhere else of the
    # prefix's own.
    programs = scratch / "Programme"
    (programs / "Hersteller" / NAME / "Tovek09").mkdir(parents=True)
    (programs / "Hersteller" / NAME / "Tovek09" / "user.log").write_bytes(key_file.read_bytes())
    utf8_text = scratch / "text.txt"
    utf8_text.write_bytes(f"{NAME}\r\n".encode())
    out, err = scratch / "out.txt", scratch / "err.txt"
    env = {
        "TOVEK_CLI": windows_path(CLI),
        "TOVEK_KEY_FILE": windows_path(key_file),
        "TOVEK_MISSING": windows_path(missing),
        "TOVEK_PROGRAMS": windows_path(programs),
        "TOVEK_NOWHERE": windows_path(scratch / "nowhere"),
        "TOVEK_TEXT": windows_path(utf8_text),
        "TOVEK_OUT": windows_path(out),
        "TOVEK_ERR": windows_path(err),
    }
    # find looks under Program Files, here the scratch folder, and nowhere else of the
    # user's. (Windows, and wine, give each new process ProgramFiles afresh.)
    places = ["set ProgramW6432=%TOVEK_PROGRAMS%", "set ProgramFiles(x86)=%TOVEK_NOWHERE%",
              "set LOCALAPPDATA=%TOVEK_NOWHERE%", "set USERPROFILE=%TOVEK_NOWHERE%"]

    file_line = f"File:        {env['TOVEK_KEY_FILE']}"
    error_line = (f'tovek-keys-cli show: Cannot open file "{env["TOVEK_MISSING"]}". '
                  "No such file or directory")
    for code_page in (437, 65001):
        print(f"-- code page {code_page}")
        # The console reads bytes in its code page: cmd's type writes the file's bytes.
        _, lines = on_console(code_page, ['type "%TOVEK_TEXT%"'], scratch, env)
        control = MOJIBAKE_437 if code_page == 437 else NAME
        check(f"{code_page}: a console that reads bytes in its code page",
              control in lines, lines)

        status, lines = on_console(code_page, ['"%TOVEK_CLI%" show "%TOVEK_KEY_FILE%"'],
                                   scratch, env)
        check(f"{code_page}: show's File line on standard output",
              status == 0 and file_line in lines, lines)

        status, lines = on_console(code_page, ['"%TOVEK_CLI%" show "%TOVEK_MISSING%"'],
                                   scratch, env)
        check(f"{code_page}: the error on standard error",
              status == 2 and error_line in lines, lines)

        status, lines = on_console(code_page, [*places, '"%TOVEK_CLI%" find'], scratch, env)
        place = f"Place:   Tovek 09 \u2014 {env['TOVEK_PROGRAMS']}"
        check(f"{code_page}: find's place with its dash",
              status == 0 and place in lines and any(NAME in line for line in lines), lines)

        # A file gets the UTF-8 bytes, whatever the console's code page.
        for leftover in (out, err):
            leftover.unlink(missing_ok=True)
        status, lines = on_console(
            code_page, ['"%TOVEK_CLI%" show "%TOVEK_KEY_FILE%" >"%TOVEK_OUT%"',
                        '"%TOVEK_CLI%" show "%TOVEK_MISSING%" 2>"%TOVEK_ERR%"'], scratch, env)
        written = out.read_bytes() if out.exists() else b""
        check(f"{code_page}: standard output to a file is UTF-8",
              (file_line + "\n").encode() in written, [repr(written[:200])])
        written = err.read_bytes() if err.exists() else b""
        check(f"{code_page}: standard error to a file is UTF-8",
              error_line.encode() in written, [repr(written[:200])])
        check(f"{code_page}: nothing of it on the console",
              not any(NAME in line for line in lines), lines)

    if failures:
        print(f"{len(failures)} of the console checks failed")
        return 1
    print("console: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
