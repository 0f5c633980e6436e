#!/usr/bin/env bash
# Plays the real program on a private X server and looks at the screen:
#  1. four solid-colour frames: Start shows frame 1, then the frames change;
#     End ends the program with status 0;
#  2. no frames: Start brings up a report and the main window stays.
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
sleep 0.3
click "$start_x" "$start_y"
wait "$watcher"
seen=$(tr '\n' ' ' <"$work/seen")
echo "picture colours seen: $seen"
first_frame=$(grep -v -- '-' "$work/seen" | head -n1)
[ "$first_frame" = 1 ] || fail "Start did not show frame 1 first (saw: $seen)"
frames_seen=$(grep -v -- '-' "$work/seen" | sort -u | wc -l)
[ "$frames_seen" -ge 3 ] || fail "the frames did not change as ticks passed (saw: $seen)"

click_end_and_expect_success

echo "== missing frames: a report, and the window lives on =="
rm -f "$work"/program/GCL/*.jpg
launch "$work/program/flipbook"
click "$start_x" "$start_y"
report=$(timeout 10 xdotool search --sync --pid "$app_pid" --name '^Flipbook$' | head -n1) ||
    fail "no report window appeared"
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the report"
xdotool search --pid "$app_pid" --name '^\+$' >/dev/null || fail "the main window is gone"

# Dismiss the report and end normally.
xdotool key --window "$report" Return
sleep 0.3
click_end_and_expect_success
