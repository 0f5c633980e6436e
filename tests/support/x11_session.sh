# shellcheck shell=bash
# Shared by the tests that drive the real program on a private X server. Source
# it after `set -euo pipefail`. It makes the scratch folder $work, defines
# fail(), and on exit ends the program and the server it started and removes
# $work; it sets $xvfb_pid, $app_pid and $main_window.

# shellcheck disable=SC2034 # the callers read these
xvfb_pid='' app_pid='' main_window=''
work=$(mktemp -d)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

end_session() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap end_session EXIT

# The controls' centres, in the window's pixels.
# shellcheck disable=SC2034 # the callers click Start; End is clicked here
start_x=508 start_y=88
end_x=516 end_y=264

# Xvfb picks a free display itself and writes its number to the descriptor,
# so tests run side by side without fighting over a display number. The screen
# is $xvfb_screen when the caller sets it.
start_private_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-800x600x24}" -nolisten tcp \
        3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        grep -q . "$work/display" 2>/dev/null && break
        sleep 0.1
    done
    local display
    display=$(head -n1 "$work/display")
    [ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$display"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# Runs `xdotool search` with the arguments given and prints the ids it finds,
# one a line; status 1 when it finds none. xdotool walks the whole window tree,
# and a window that closes during the walk, any window of any client, makes
# its query fail with BadWindow, which ends xdotool as if nothing matched. Such
# a walk tells nothing about the windows searched for, so it is taken again.
search_windows() { # xdotool-search-arguments...
    local found status
    for _ in $(seq 50); do
        status=0
        found=$(xdotool search "$@" 2>"$work/search.err") || status=$?
        if ! grep -q 'X Error of failed request' "$work/search.err"; then
            [ -z "$found" ] || printf '%s\n' "$found"
            return "$status"
        fi
    done
    fail "xdotool search kept failing: $(cat "$work/search.err")"
}

# Microseconds on the wall clock; bash writes the point as the locale does.
now_us() {
    echo "${EPOCHREALTIME/[.,]/}"
}

# Prints the first id that `search_windows` finds with the arguments after
# $1, searching again until $1 seconds have passed; status 1 when none came.
await_window() { # seconds xdotool-search-arguments...
    local deadline=$(($(now_us) + $1 * 1000000)) found
    shift
    until found=$(search_windows "$@"); do
        [ "$(now_us)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
    head -n1 <<<"$found"
}

# Prints the id of a mapped window of the program whose title matches the
# pattern $1, waiting at most $2 seconds; fails when there is none by then.
# Without --all, xdotool would take a window that meets any one condition, so
# any window of the program would match any title.
program_window() { # title-pattern seconds
    await_window "$2" --all --onlyvisible --pid "$app_pid" --name "$1"
}

# Whether the program has a mapped window whose title matches $1 right now.
has_program_window() { # title-pattern
    search_windows --all --onlyvisible --pid "$app_pid" --name "$1" >/dev/null
}

# Starts the program at $1, with the arguments after it, and waits until its
# window, titled "+", is mapped.
launch() {
    "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    main_window=$(program_window '^\+$' 20) ||
        fail "the window did not appear: $(cat "$work/app.log")"
}

# Waits, at most $2 seconds, until the file $1 holds a line "ready".
await_ready() { # file seconds
    local deadline=$((SECONDS + $2))
    until grep -qx ready "$1" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the screen watcher did not get ready in $2 s"
        sleep 0.02
    done
}

click() { # window-relative x y
    xdotool mousemove --window "$main_window" "$1" "$2" click 1
}

# Clicks End and checks that the program ended with status 0.
click_end_and_expect_success() {
    click "$end_x" "$end_y"
    local status=0
    timeout 10 tail --pid="$app_pid" -f /dev/null || fail "End did not end the program"
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "exit status $status after End"
}
