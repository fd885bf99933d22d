#!/bin/bash
# The bash completion script in bash itself: what it offers for command lines typed so
# far, with the program just built answering its questions.
# Usage: completion_test.sh CLI COMPLETION_SCRIPT
set -u
cli=$1
script=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A Tovek 08 key file: header, three records (key code, extra word, action index),
# trailer.
mkdir "$scratch/Tovek08"
file=$scratch/Tovek08/user.log
python3 -c 'import struct, sys; sys.stdout.buffer.write(struct.pack("<11I", 0x45415202, 31, 0, 0, 57, 0, 1, 28, 0, 7, 0))' >"$file"

# The program under test stands where the script looks for it: the first word.
mkdir "$scratch/bin"
ln -s "$cli" "$scratch/bin/tovek-keys-cli"
PATH=$scratch/bin:$PATH
# shellcheck source=/dev/null
source "$script"
complete -p tovek-keys-cli >/dev/null || { echo "FAIL: no completion registered"; exit 1; }

failures=0
# expect "EXPECTED CANDIDATES, one per line" WORD... CURRENT
expect() {
    local expected=$1
    shift
    COMP_WORDS=(tovek-keys-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tovek_keys_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}")
    if [[ "$got" != "$expected" ]]; then
        echo "FAIL: $*"
        echo "  expected: $(printf '%q ' "$expected")"
        echo "  got:      $(printf '%q ' "$got")"
        failures=$((failures + 1))
    fi
}

expect $'set\nshow' s
expect $'check\nconvert' c
expect '--edition' set "$file" --ed
expect $'06\n07\n08\n09' convert "$file" --to 0
expect 'none' show "$file" --edition = n
# The actions of the file given, escaped for the shell, in any case.
expect $'Shoot/Hook-Tie\\ Up\nSpeed\\ Burst' set "$file" s
expect 'Speed\ Burst' set "$file" 'Speed\ B'
expect 'Speed\ Burst' set "$file" --edition 08 'speed'
expect 'Space' set "$file" '#1' spa
# Key names as the command line prints them, each the name of one key; in the layout
# given, matched in its capitals.
expect $'Right\nRight\\ Alt\nRight\\ Ctrl\nRight\\ Shift\nRight\\ Windows' set "$file" 2 righ
expect 'Num\ Enter' set "$file" '#1' 'num e'
expect 'Digit\ 1' set "$file" 1 'digit\ 1'
expect 'Ö' set --keyboard-layout de "$file" '#1' ö
expect '' set "$file" '#1' ö
# Help takes a command's name, and nothing after it.
expect $'set\nshow' --help s
expect $'check\nconvert' help c
expect '' help show ''
# Where a file name goes the shell completes it.
expect '' show ''
expect '' set "$file" Speed 57 ''

if ((failures > 0)); then
    exit 1
fi
echo "completion: all cases passed"
