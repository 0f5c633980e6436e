#!/usr/bin/env bash
# The program on a Wayland-only session: Debian's weston with its headless
# backend, no X display anywhere, Qt left to choose its platform. It must open
# its window there, play, and end with status 0 on End; and end, not hang,
# when the compositor goes away under it.
set -euo pipefail

program=$1 driver=$2

work=$(mktemp -d)
weston_pid='' app_pid=''
end_session() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap end_session EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unset DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export WAYLAND_DISPLAY=flipbook-test

start_weston() {
    weston --no-config --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" \
        --width=800 --height=600 --idle-time=0 >"$work/weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "weston did not start: $(cat "$work/weston.log")"
}

# Waits at most $1 seconds for the program to end and sets $status.
wait_for_program() {
    timeout "$1" tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
    status=0
    wait "$app_pid" || status=$?
    app_pid=
}

echo "== Start, three frames, End =="
start_weston
# Qt offers its widgets to the accessibility bus only when asked or when a
# screen reader runs; the driver is neither to Qt.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 WAYLAND_DEBUG=client "$program" >"$work/app.log" 2>&1 &
app_pid=$!
/usr/bin/python3 "$driver" "$app_pid" "$work/app.log" ||
    fail "driving the window failed; the program said: $(grep -v '^\[' "$work/app.log")"
wait_for_program 10
[ "$status" -eq 0 ] || fail "status $status after End: $(tail -n 20 "$work/app.log")"

echo "== the compositor goes away =="
WAYLAND_DEBUG=client "$program" >"$work/app.log" 2>&1 &
app_pid=$!
# The window is there once the program has given its top-level its title.
for _ in $(seq 100); do
    grep -q 'xdg_toplevel@[0-9]*\.set_title("+")' "$work/app.log" && break
    sleep 0.1
done
grep -q 'xdg_toplevel@[0-9]*\.set_title("+")' "$work/app.log" ||
    fail "no window titled + appeared: $(tail -n 20 "$work/app.log")"
kill "$weston_pid"
weston_pid=
wait_for_program 10
# Qt ends a program whose compositor is gone with status 1; a signal (128 and
# up) would be a crash.
[ "$status" -lt 128 ] || fail "the program died of signal $((status - 128)) with the compositor"
echo "ended with status $status when the compositor went away"
