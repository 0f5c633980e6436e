#!/usr/bin/env bash
# Plays the real program on a private X server and looks at the screen:
#  1. four solid-colour frames: Start shows frame 1, then the frames change,
#     with no Qt image plug-in loaded; End ends the program with status 0;
#  2. no frames: Start brings up a report and the main window stays; with the
#     report up, End and the close button still end the program.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

program=$1
helper=$2

# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"

start_private_xvfb

# The program reads GCL beside its executable, so it runs from a copy of its own.
mkdir -p "$work/program/GCL"
cp "$program" "$work/program/flipbook"

# The middle of a 200 x 150 frame in the picture box at (8, 48), inside its border.
picture_x=110 picture_y=125

echo "== frames play, End quits =="
"$helper" write-frames "$work/program/GCL"
launch "$work/program/flipbook"
"$helper" watch "$main_window" "$picture_x" "$picture_y" 1500 >"$work/seen" &
watcher=$!
await_ready "$work/seen" 10
click "$start_x" "$start_y"
wait "$watcher"
seen=$(grep -vx ready "$work/seen" | tr '\n' ' ')
echo "picture colours seen: $seen"
first_frame=$(grep -vx -e - -e ready "$work/seen" | head -n1)
[ "$first_frame" = 1 ] || fail "Start did not show frame 1 first (saw: $seen)"
frames_seen=$(grep -vx -e - -e ready "$work/seen" | sort -u | wc -l)
[ "$frames_seen" -ge 3 ] || fail "the frames did not change as ticks passed (saw: $seen)"

# The report check below must be able to fail: with the frames present there
# is no report to find.
if program_window '^Flipbook$' 1 >/dev/null; then
    fail "a report window was found while the frames play"
fi

# The program decodes its frames and its icon itself: no Qt image plug-in is
# loaded by starting and playing, as Qt loads them all when it must guess a
# picture's format.
plugins=$(grep -o '[^ ]*/imageformats/[^ ]*' "/proc/$app_pid/maps" | sort -u || true)
[ -z "$plugins" ] || fail "Qt image plug-ins are loaded after playing: $plugins"
echo "no Qt image plug-in loaded after start and play"

click_end_and_expect_success

echo "== missing frames: a report, and the window lives on =="
rm -f "$work"/program/GCL/*.jpg
launch "$work/program/flipbook"
click "$start_x" "$start_y"
report=$(program_window '^Flipbook$' 10) || fail "no report window appeared"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the report"
has_program_window '^\+$' || fail "the main window is gone"

# Dismiss the report and end normally. The box closes on the key press and is
# gone before a release could reach it, so only the press is sent (as an event
# to that window, which leaves the server's keyboard state untouched).
xdotool keydown --window "$report" Return
for _ in $(seq 100); do
    has_program_window '^Flipbook$' || break
    sleep 0.05
done
has_program_window '^Flipbook$' && fail "Return did not close the report"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the report"
has_program_window '^\+$' || fail "the main window went with the report"
click_end_and_expect_success

echo "== the report up: End and the close button still end the program =="
for way in End close; do
    launch "$work/program/flipbook"
    click "$start_x" "$start_y"
    program_window '^Flipbook$' 10 >/dev/null || fail "no report window appeared"
    if [ "$way" = End ]; then
        click_end_and_expect_success
    else
        "$helper" close "$main_window"
        timeout 10 tail --pid="$app_pid" -f /dev/null || fail "the close button did not end the program"
        status=0
        wait "$app_pid" || status=$?
        app_pid=
        [ "$status" -eq 0 ] || fail "exit status $status after the close button"
    fi
done
