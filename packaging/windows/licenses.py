#!/usr/bin/env python3
"""Writes the licenses folder of a Windows program folder: the licence of every program
and DLL in it, and licenses/README.txt naming the ones of each file.

- ours (tovek-keys.txt) and nlohmann/json's, compiled into the programs;
- Qt's notice (Qt.txt): the version and the exact Debian source it was built from, how it
  was built and how to use the programs with a Qt of one's own; the LGPL-3.0 and GPL-3.0
  texts; and in Qt-third-party/ the notice of each piece of others' code that the build
  compiles into Qt's DLLs, from the source's own qt_attribution.json files;
- the GCC runtime's (GPL-3.0 with the GCC Runtime Library Exception), winpthreads' and
  mingw-w64's (its start-up code is in every program and DLL built with it).

Usage: licenses.py FOLDER QT_PREFIX NOTICES VERSION
  QT_PREFIX  Qt for Windows (scripts/windows-qt), whose .complete names its sources
  NOTICES    the sources' notices (scripts/windows-notices)
  VERSION    the programs' version
"""

import glob
import json
import os
import shutil
import sys
import textwrap

# Others' code that Qt's DLLs contain, by the Id of its qt_attribution.json entry. This
# Qt is built with its own copies of zlib, PCRE2, double-conversion, HarfBuzz, libpng and
# md4c (scripts/windows-qt turns the system_* features off), without FreeType, JPEG,
# networking, D-Bus, OpenGL or Vulkan, and for x86-64 (no ARM NEON code from pixman).
QT_BUNDLED = {
    "Qt6Core.dll": ["zlib", "pcre2", "pcre2-sljit", "doubleconversion", "blake2", "easing",
                    "md4", "md5", "sha1", "rfc6234", "sha3_endian", "sha3_keccak", "tinycbor",
                    "siphash", "unicode-character-database", "unicode-cldr"],
    "Qt6Gui.dll": ["harfbuzz-ng", "libpng", "md4c", "icc-sRGB-color-profile", "grayraster",
                   "smooth-scaling-algorithm", "xserverhelper", "aglfn"],
}
QT_PLUGIN_FOLDERS = ("platforms", "styles", "imageformats", "iconengines")
COMMON_LICENSES = "/usr/share/common-licenses"


class Failure(Exception):
    pass


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # CRLF, as Notepad shows it.
    with open(path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)


def attributions(notices):
    """Every qt_attribution.json entry of the Qt source: {Id: (entry, its folder)}."""
    found = {}
    for path in glob.glob(os.path.join(notices, "qtbase", "**", "qt_attribution.json"),
                          recursive=True):
        entries = json.loads(read(path), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            found[entry["Id"]] = (entry, os.path.dirname(path))
    return found


def third_party_notice(entry, folder, dll):
    lines = [f"{entry['Name']}" + (f" {entry['Version']}" if entry.get("Version") else ""),
             "", f"In {dll}, from Qt's source: {entry.get('QtUsage', '').strip()}"]
    if entry.get("Homepage"):
        lines.append(f"Home page: {entry['Homepage']}")
    lines += ["", f"Copyright: {entry.get('Copyright', '').strip()}",
              f"Licence: {entry.get('License', '').strip()}"
              + (f" ({entry['LicenseId']})" if entry.get("LicenseId") else "")]
    if entry.get("LicenseFile"):
        lines += ["", read(os.path.join(folder, entry["LicenseFile"])).strip()]
    return "\n".join(lines) + "\n"


def qt_notice(qt_sources, version, third_party):
    qt_base = qt_sources.get("qt6-base", "?")
    qt_svg = qt_sources.get("qt6-svg", "none")
    snapshot = "https://snapshot.debian.org/package/qt6-base/" + qt_base.replace("+", "%2B") + "/"
    svg = ("" if qt_svg == "none" else
           f" and qt6-svg, version {qt_svg} (Qt6Svg.dll and the SVG plugins)")
    about = textwrap.fill(
        f"The Qt DLLs of this folder (Qt6*.dll) and its Qt plugins (the folders "
        f"{', '.join(QT_PLUGIN_FOLDERS)}) are Qt {qt_base.split('+')[0].split('-')[0]} for "
        "64-bit Windows, under the GNU Lesser General Public License version 3 "
        "(LGPL-3.0.txt), which adds to the GNU General Public License version 3 "
        "(GPL-3.0.txt). Qt contains code of others: its notices are in Qt-third-party/ "
        f"({', '.join(third_party)}).", width=84, break_on_hyphens=False)
    return f"""Qt
==

{about}

The source
----------
They were built, unchanged but for one line, from Debian's source package qt6-base,
version {qt_base}{svg}, with mingw-w64 (Debian 12's g++-mingw-w64-x86-64-posix). On Debian:

  apt-get source qt6-base={qt_base}

and every version Debian published is kept at
{snapshot}

The build is made by scripts/windows-qt in the source of Tovek Configure Keyboard
(tovek-keys-{version}.tar.gz, published with each release), which fetches that source,
names every configure option, and makes the one change: in
src/plugins/platforms/windows/qwindowsintegration.cpp the line
"#if QT_CONFIG(directwrite3)" reads "#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)",
as this build leaves Direct2D out.

Using the programs with a Qt of your own
----------------------------------------
The programs load Qt's DLLs from their own folder when they start. Change Qt's source as
you like, build it with scripts/windows-qt (on Debian 12, or with the same configure
options elsewhere), and put its Qt6*.dll and plugins in place of those here. To build the
programs themselves against it, scripts/cross-windows builds them from the source, and
scripts/windows-package makes this folder, its ZIP and its installer.
"""


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    folder, qt_prefix, notices, version = sys.argv[1:]
    licenses = os.path.join(folder, "licenses")
    shutil.rmtree(licenses, ignore_errors=True)
    os.makedirs(licenses)
    sources = dict(line.split(None, 1) for line in
                   read(os.path.join(qt_prefix, ".complete")).split("\n") if line.strip())
    sources = {name: value.strip() for name, value in sources.items()}

    notice_sources = dict(line.split(None, 1) for line in
                          read(os.path.join(notices, ".complete")).split("\n") if line.strip())
    source_dir = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    shutil.copyfile(os.path.join(source_dir, "LICENSE"), os.path.join(licenses, "tovek-keys.txt"))
    write(os.path.join(licenses, "nlohmann-json.txt"),
          read("/usr/share/doc/nlohmann-json3-dev/copyright"))
    write(os.path.join(licenses, "LGPL-3.0.txt"), read(os.path.join(COMMON_LICENSES, "LGPL-3")))
    write(os.path.join(licenses, "GPL-3.0.txt"), read(os.path.join(COMMON_LICENSES, "GPL-3")))
    write(os.path.join(licenses, "GCC-runtime.txt"),
          "libstdc++-6.dll and libgcc_s_seh-1.dll are the runtime of GCC, the compiler, under\n"
          "the GNU General Public License version 3 (GPL-3.0.txt) with the GCC Runtime\n"
          "Library Exception, version 3.1, whose text is below, in Debian's notice of its\n"
          "mingw-w64 build of GCC.\n\n"
          + read("/usr/share/doc/gcc-mingw-w64-base/copyright"))
    write(os.path.join(licenses, "winpthreads.txt"),
          "libwinpthread-1.dll is winpthreads, the POSIX threads of mingw-w64 "
          f"{notice_sources.get('mingw-w64', '').strip()}:\n\n"
          + read(os.path.join(notices, "winpthreads", "COPYING")))
    write(os.path.join(licenses, "mingw-w64.txt"),
          "Every program and DLL here holds start-up code of mingw-w64, under the licence\n"
          "below (Debian's notice of its mingw-w64 package).\n\n"
          + read("/usr/share/doc/mingw-w64-x86-64-dev/copyright"))

    if notice_sources.get("qt6-base", "").strip() != sources.get("qt6-base"):
        raise Failure(f"the notices are of qt6-base {notice_sources.get('qt6-base')}, "
                      f"Qt was built from {sources.get('qt6-base')}")
    known = attributions(notices)
    third_party = {}
    for dll, ids in QT_BUNDLED.items():
        for entry_id in ids:
            if entry_id not in known:
                raise Failure(f"Qt's source has no qt_attribution.json entry {entry_id}")
            entry, entry_folder = known[entry_id]
            name = f"Qt-third-party/{entry_id}.txt"
            write(os.path.join(licenses, name), third_party_notice(entry, entry_folder, dll))
            third_party.setdefault(dll, []).append(name)
    write(os.path.join(licenses, "Qt.txt"),
          qt_notice(sources, version, [i for ids in QT_BUNDLED.values() for i in ids]))

    rows = []
    for base, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if os.path.join(base, d) != licenses)
        for name in sorted(files):
            if not name.lower().endswith((".exe", ".dll")):
                continue
            rel = os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/")
            lower = name.lower()
            if lower.startswith("tovek-keys"):
                covered = ["tovek-keys.txt", "nlohmann-json.txt", "mingw-w64.txt"]
            elif lower.startswith("qt6") or rel.split("/")[0] in QT_PLUGIN_FOLDERS:
                covered = (["Qt.txt", "LGPL-3.0.txt", "GPL-3.0.txt"] + third_party.get(name, [])
                           + ["mingw-w64.txt"])
            elif lower in ("libstdc++-6.dll", "libgcc_s_seh-1.dll"):
                covered = ["GCC-runtime.txt", "GPL-3.0.txt"]
            elif lower == "libwinpthread-1.dll":
                covered = ["winpthreads.txt"]
            else:
                raise Failure(f"{rel}: no licence is known for it; name its licence in "
                              "packaging/windows/licenses.py")
            rows.append((rel, covered))
    width = max(len(rel) for rel, _ in rows) + 2
    table = "\n".join(f"{rel:<{width}}{', '.join(covered)}" for rel, covered in rows)
    write(os.path.join(licenses, "README.txt"), f"""Licences of the files in this folder
====================================

Tovek Configure Keyboard (tovek-keys.exe, tovek-keys-cli.exe) is under the MIT licence:
tovek-keys.txt (LICENSE.txt beside the programs is the same). The programs contain
nlohmann/json (MIT): nlohmann-json.txt.

The Qt DLLs and plugins are under the LGPL version 3: Qt.txt tells from which source
they were built, where it is and how to use the programs with a Qt of your own. The
notices of the code of others in Qt are in Qt-third-party/.

The other DLLs are the runtime of the compiler: GCC's (GCC-runtime.txt) and
winpthreads (winpthreads.txt).

{"file":<{width}}licence (in licenses/)
{table}
""")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"licenses.py: {failure}", file=sys.stderr)
        sys.exit(1)
