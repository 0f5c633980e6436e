#!/usr/bin/env bash
# Runs the real program as a script or an ssh session would, with no display:
# help, version and mistakes are answered on the right stream with the right
# status, and a start with no display, or with one that cannot be opened, ends
# in one line naming it and status 1, not in Qt's abort.
set -euo pipefail

program=$1 version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run EXPECTED_STATUS ARGUMENTS...: the program with no display at all; its
# standard output and error land in $work/out and $work/err.
run() {
    local expected=$1 status=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
        "$program" "${arguments[@]}" >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq "$expected" ] ||
        fail "'${arguments[*]}' ($*): status $status, not $expected; said: $(cat "$work/out" "$work/err")"
}

expect_lines() { # stream count label
    local lines
    lines=$(wc -l <"$work/$1")
    [ "$lines" -eq "$2" ] || fail "$3: $1 has $lines lines, not $2: $(cat "$work/$1")"
}

arguments=(--help)
run 0
grep -q '^Usage: flipbook \[options\] \[folder\]$' "$work/out" || fail "--help printed no usage"
expect_lines err 0 "--help"

arguments=(-style fusion --version)
run 0
[ "$(cat "$work/out")" = "flipbook $version" ] || fail "--version said: $(cat "$work/out")"
expect_lines err 0 "--version"

for unknown in --frames -x; do
    arguments=("$unknown")
    run 2
    head -n1 "$work/err" | grep -q "^flipbook: Unknown option" || fail "$unknown: no complaint first"
    grep -q '^Usage: flipbook' "$work/err" || fail "$unknown: no usage on standard error"
    expect_lines out 0 "$unknown"
done

arguments=("$work/not-there")
run 2
[ "$(cat "$work/err")" = "flipbook: \"$work/not-there\" is not a folder." ] ||
    fail "a missing folder was answered with: $(cat "$work/err")"

# One line, status 1, and nothing from Qt, which is not started. XDG_RUNTIME_DIR
# unset would make the Wayland library complain on its own.
arguments=()
run 1
[ "$(cat "$work/err")" = "flipbook: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set" ] ||
    fail "no display was answered with: $(cat "$work/err")"

run 1 DISPLAY=:99999
[ "$(cat "$work/err")" = 'flipbook: cannot open the X display ":99999" (DISPLAY)' ] ||
    fail "an X display that cannot be opened was answered with: $(cat "$work/err")"

run 1 -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=flipbook-no-such-display
expect_lines err 1 "a Wayland display that cannot be opened"
grep -q '^flipbook: cannot open the Wayland display "flipbook-no-such-display" (WAYLAND_DISPLAY)' \
    "$work/err" || fail "a Wayland display that cannot be opened was answered with: $(cat "$work/err")"

# A folder named on the command line is taken before the display is needed,
# whatever the bytes of its name and however long its path.
mkdir "$work/frames" "$work/$(printf 'Bilder \344\377')"
# The deep folder is made by relative steps, as no one call may name all of it.
name=$(printf "%0250d" 0)
deep=$work/deep
mkdir "$deep"
(cd "$deep" && for _ in $(seq 20); do mkdir "$name" && cd "$name"; done)
for _ in $(seq 20); do deep=$deep/$name; done
[ "${#deep}" -gt 4096 ] || fail "the deep folder's path is only ${#deep} bytes"
for folder in "$work/frames" "$work/$(printf 'Bilder \344\377')" "$deep"; do
    arguments=("$folder")
    run 1
    grep -q '^flipbook: no display' "$work/err" ||
        fail "a folder of ${#folder} bytes was refused: $(head -c 300 "$work/err")"
done

[ "$failures" -eq 0 ] || exit 1
echo "help, version, mistakes and a missing display all answered as expected"
