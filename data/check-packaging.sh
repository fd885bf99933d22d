#!/usr/bin/env bash
# Usage: check-packaging.sh BUILD_DIR
# Installs the build into a scratch prefix and validates what a distribution ships:
# the desktop entry, the AppStream metainfo and the icons; then compiles the Windows
# resources with mingw's windres when it is there.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
app_id=org.tovekkeys.ConfigureKeyboard
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expect() {
  [ -e "$prefix/$1" ] || { echo "missing after install: $1" >&2; exit 1; }
}
expect bin/tovek-keys
expect share/applications/$app_id.desktop
expect share/metainfo/$app_id.metainfo.xml
expect share/icons/hicolor/scalable/apps/$app_id.svg
for size in 16 24 32 48 64 128 256; do
  expect share/icons/hicolor/${size}x${size}/apps/$app_id.png
done
expect share/doc/tovek-keys/copyright
expect share/man/man1/tovek-keys.1.gz
if [ -e "$build/src/cli/tovek-keys-cli" ]; then
  expect bin/tovek-keys-cli
  expect share/man/man1/tovek-keys-cli.1.gz
  expect share/bash-completion/completions/tovek-keys-cli
  # The page is made from the commands' declarations: every command has its section.
  for command in show set apply convert check find; do
    zgrep -q "^\.SS $command\$" "$prefix/share/man/man1/tovek-keys-cli.1.gz" ||
      { echo "tovek-keys-cli.1 has no section for $command" >&2; exit 1; }
  done
  for section in SYNOPSIS "EXIT STATUS" FILES EXAMPLES; do
    zgrep -q "^\.SH $section\$" "$prefix/share/man/man1/tovek-keys-cli.1.gz" ||
      { echo "tovek-keys-cli.1 has no $section" >&2; exit 1; }
  done
  # Every line is one roff takes as meant: no warnings.
  if ! warnings=$(zcat "$prefix/share/man/man1/tovek-keys-cli.1.gz" | groff -man -ww -z -Tutf8 2>&1) ||
    [ -n "$warnings" ]; then
    echo "tovek-keys-cli.1: $warnings" >&2
    exit 1
  fi
fi

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
# One release, with its notes, for every section of CHANGELOG.md, newest first.
sections=$(sed -n 's/^## \[\([0-9.]*\)\] - \([0-9-]*\)$/\1 \2/p' "$source_dir/CHANGELOG.md")
releases=$(sed -n 's/^ *<release version="\([^"]*\)" date="\([^"]*\)">$/\1 \2/p' \
  "$prefix/share/metainfo/$app_id.metainfo.xml")
if [ -z "$sections" ] || [ "$sections" != "$releases" ]; then
  echo "the metainfo's releases are not CHANGELOG.md's sections:" >&2
  diff <(echo "$sections") <(echo "$releases") >&2 || true
  exit 1
fi
descriptions=$(grep -c '<description>' "$prefix/share/metainfo/$app_id.metainfo.xml")
[ "$descriptions" -eq $(($(wc -l <<<"$sections") + 1)) ] ||
  { echo "a release of the metainfo has no description" >&2; exit 1; }

# windres preprocesses with a mingw C compiler; Debian names it by its threads model.
windres_cc=$(command -v x86_64-w64-mingw32-gcc || command -v x86_64-w64-mingw32-gcc-posix || true)
if ! command -v x86_64-w64-mingw32-windres >/dev/null || [ -z "$windres_cc" ]; then
  echo "mingw-w64 windres or gcc missing (scripts/install-deps installs them)" >&2
  exit 1
fi
x86_64-w64-mingw32-windres --preprocessor="$windres_cc" --preprocessor-arg=-E \
  --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED -I "$source_dir/data" \
  "$build/data/tovek-keys.rc" -O coff -o "$prefix/tovek-keys.res"
[ -s "$prefix/tovek-keys.res" ]
echo "Windows resources compiled"
echo "packaging checks passed"
