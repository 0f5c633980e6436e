#!/usr/bin/env bash
# The real program on private X servers, where the screen or the program's
# own streams are not what a desktop gives:
#  1. a screen of 8 bits per pixel is refused with one line and status 1, not
#     shown as a black window under a flood of Qt's warnings;
#  2. with standard output and error a pipe nobody reads, and no
#     XDG_RUNTIME_DIR so Qt has a warning to write there at once, the program
#     still opens its window and ends with status 0 after End.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

program=$1

# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"

echo "== a screen of 8 bits per pixel =="
# A session's runtime folder, as a desktop gives one, so Qt has nothing of
# its own to say here.
mkdir -m 700 "$work/runtime"
# Each case is the program alone on a fresh server, as nothing else holds it.
xvfb_bare=1 xvfb_screen=640x480x8 start_private_xvfb
status=0
XDG_RUNTIME_DIR=$work/runtime timeout 20 "$program" >"$work/out" 2>"$work/err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "status $status on an 8-bit screen, not 1; said: $(head -c 600 "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line on an 8-bit screen: $(head -c 600 "$work/err")"
grep -q '^flipbook: the screen has 8 bits per pixel' "$work/err" ||
    fail "the 8-bit screen was answered with: $(cat "$work/err")"
echo "said: $(cat "$work/err")"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true

echo "== standard output and error a pipe nobody reads =="
xvfb_bare=1 start_private_xvfb
# A FIFO opened for reading and writing, then its one reader closed: a write
# to it fails at once, exactly as to a pipe whose reader has gone.
mkfifo "$work/unread"
exec {reader}<>"$work/unread"
exec {writer}>"$work/unread"
exec {reader}<&-
env -u XDG_RUNTIME_DIR "$program" >&"$writer" 2>&"$writer" </dev/null &
app_pid=$!
exec {writer}>&-
if ! main_window=$(program_window '^\+$' 20); then
    status=0
    wait "$app_pid" || status=$?
    app_pid=
    fail "no window with its output unread; the program ended with status $status"
fi
click_end_and_expect_success
echo "the window opened and End ended it with status 0"
