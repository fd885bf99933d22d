#!/usr/bin/env bash
# Usage: check-windows-resources.sh PROGRAM.exe VERSION ICO MANIFEST
# Checks what the linker put into the Windows editor: the manifest (byte for byte the
# one in data/), the icon group with every size of the .ico, and the version block with
# the project's version.
set -euo pipefail
exe=$1 version=$2 ico=$3 manifest=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$exe: $*" >&2; exit 1; }

wrestool -x --raw -t 24 -n 1 "$exe" >"$work/manifest" || true
[ -s "$work/manifest" ] || fail "no manifest (resource type 24, id 1)"
cmp -s "$work/manifest" "$manifest" || fail "the manifest differs from $manifest"
grep -q 'level="asInvoker"' "$work/manifest" || fail "the manifest asks for elevation"
grep -q 'Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$work/manifest" \
  || fail "the manifest does not ask for common controls 6"

wrestool -x -t 14 "$exe" >"$work/icon.ico" || true
[ -s "$work/icon.ico" ] || fail "no icon group (resource type 14)"
# The sizes of an .ico's images, from its directory: width and height bytes, 0 = 256.
sizes() {
  python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<H", data, 4)[0]
sizes = sorted({(data[6 + 16 * i] or 256, data[7 + 16 * i] or 256) for i in range(count)})
print(" ".join(f"{w}x{h}" for w, h in sizes))' "$1"
}
[ "$(sizes "$work/icon.ico")" = "$(sizes "$ico")" ] \
  || fail "icon sizes $(sizes "$work/icon.ico"), expected $(sizes "$ico")"

wrestool -x --raw -t 16 "$exe" >"$work/version" || true
[ -s "$work/version" ] || fail "no version information (resource type 16)"
# The version strings are UTF-16.
python3 -c '
import sys
text = open(sys.argv[1], "rb").read().decode("utf-16-le", "replace")
want = sys.argv[2]
for key in ("FileVersion", "ProductVersion"):
    at = text.find(key)
    if at < 0 or want not in text[at:at + 80]:
        sys.exit(f"{key} is not {want}")
' "$work/version" "$version" || fail "wrong version information"

echo "$exe: manifest, icon ($(sizes "$ico")) and version $version are linked in"
