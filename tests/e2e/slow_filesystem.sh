#!/usr/bin/env bash
# The real program with its frames on a filesystem of the tests' own that is
# slow on purpose (flipbook_slow_fs, on FUSE), on a private X server:
#  1. every operation takes 2 s: End, and the close button, close the window
#     at once while a read is under way, and the process is gone within that
#     one operation's time;
#  2. a read never returns: End and the close button still close the window
#     at once; the process ends once the filesystem lets the read go;
#  3. the first read of frame 2 never returns: Start gives it up and plays
#     again from frame 1, on through frame 2;
#  4. every read of frame 2 is held until the filesystem is back: 200 Starts,
#     then 1000 more with only 64 open files allowed, add at most four
#     threads and four open files, End still answers, and once the filesystem
#     answers Start plays on past frame 2.
# Every mount is undone on the way out, whatever happens; ctest bounds the time.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

program=$1
helper=$2
slow_fs=$3

# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"
# shellcheck source=../support/slow_fs_mount.sh
source "$(dirname "$0")/../support/slow_fs_mount.sh"

gone=''
start_private_xvfb
mkdir -p "$work/backing"
"$helper" write-frames "$work/backing"

now_ms() { date +%s%3N; }

# Waits at most 10 s for the filesystem to note an operation matching $1.
await_operation() { # grep-pattern
    for _ in $(seq 500); do
        grep -q -- "$1" "$work/fs.log" && return 0
        sleep 0.02
    done
    fail "the filesystem saw no operation matching '$1': $(cat "$work/fs.log")"
}

# Waits at most $1 ms for the main window to go; prints how long it took.
await_window_gone() { # bound-ms
    local begin
    begin=$(now_ms)
    while has_program_window '^\+$'; do
        [ $(($(now_ms) - begin)) -lt "$1" ] || return 1
        sleep 0.02
    done
    echo $(($(now_ms) - begin))
}

# Starts the program like launch, from a shell that notes when it has ended
# in full: its first thread alone ends long before one held in a read.
launch_watched() {
    rm -f "$work/ended"
    ("$@" >"$work/app.log" 2>&1 &
        echo $! >"$work/app.pid"
        wait $! || true
        touch "$work/ended") &
    for _ in $(seq 100); do
        [ -s "$work/app.pid" ] && break
        sleep 0.02
    done
    app_pid=$(cat "$work/app.pid")
    rm -f "$work/app.pid"
    main_window=$(program_window '^\+$' 20) ||
        fail "the window did not appear: $(cat "$work/app.log")"
}

# Waits at most $1 ms for the program to end; prints how long it took.
await_program_gone() { # bound-ms
    local begin
    begin=$(now_ms)
    until [ -e "$work/ended" ]; do
        [ $(($(now_ms) - begin)) -lt "$1" ] || return 1
        sleep 0.02
    done
    echo $(($(now_ms) - begin))
}

end_by() { # End | close
    if [ "$1" = End ]; then
        click "$end_x" "$end_y"
    else
        "$helper" close "$main_window"
    fi
}

# The window must be gone within this of End or the close button.
prompt_ms=1000

# Mounts with the options after $1, plays, and ends the program by $1 half a
# second into the first read; checks that the window went at once.
end_during_read() { # End|close flipbook_slow_fs-options
    local way=$1
    shift
    mount_slow "$@"
    launch_watched "$program" "$mount_point"
    click "$start_x" "$start_y"
    # Inside the first read, which takes a few operations of 2 s or for ever.
    await_operation ' /M131\.jpg$'
    end_by "$way"
    gone=$(await_window_gone "$prompt_ms") ||
        fail "$way: the window stayed over ${prompt_ms} ms: $(cat "$work/app.log")"
}

for way in End close; do
    echo "== every operation takes 2 s: $way during a read =="
    end_during_read "$way" --delay-ms 2000
    # At most the one operation under way, 2 s, and a little.
    ended=$(await_program_gone 3000) || fail "$way: the process outlived the operation under way"
    echo "window gone after $gone ms, process after $((gone + ended)) ms"
    app_pid=''
done

for way in End close; do
    echo "== a read that never returns: $way =="
    end_during_read "$way" --stall M131.jpg
    echo "window gone after $gone ms"
    # The read is let go only when its filesystem goes; then the process ends.
    unmount
    ended=$(await_program_gone 5000) || fail "$way: the process did not end once the read was let go"
    echo "process gone $ended ms after the filesystem"
    app_pid=''
done

echo "== the first read of frame 2 never returns: Start plays again =="
mount_slow --stall-once M132.jpg
launch_watched "$program" "$mount_point"
"$helper" watch "$main_window" 110 125 8000 >"$work/seen" &
watcher=$!
await_ready "$work/seen" 10
click "$start_x" "$start_y"
# Frame 1, then the tick of frame 2 is held for ever.
await_operation '^read /M132\.jpg$'
click "$start_x" "$start_y"
wait "$watcher"
seen=$(grep -vx ready "$work/seen" | tr '\n' ' ')
echo "picture colours seen: $seen"
frames_seen=$(grep -vx -e - -e ready "$work/seen" | sort -u | wc -l)
[ "$frames_seen" -ge 3 ] || fail "Start did not play on past the stalled read (saw: $seen)"
# The given-up read is still held: the window goes at once, the process
# once the filesystem lets that read go.
end_by End
await_window_gone "$prompt_ms" >/dev/null || fail "End: the window stayed over ${prompt_ms} ms"
unmount
await_program_gone 5000 >/dev/null || fail "the process did not end once the read was let go"
app_pid=''

echo "== every read of frame 2 held: Start pressed 1200 times, 64 open files allowed =="
mount_slow --stall-until-usr1 M132.jpg
launch_watched prlimit --nofile=64 -- "$program" "$mount_point"
click "$start_x" "$start_y"
await_operation '^read /M132\.jpg$'
tasks() { find "/proc/$app_pid/task" -mindepth 1 -maxdepth 1 | wc -l; }
descriptors() { find "/proc/$app_pid/fd" -mindepth 1 -maxdepth 1 | wc -l; }
threads_before=$(tasks) files_before=$(descriptors)
xdotool mousemove --window "$main_window" "$start_x" "$start_y" click --repeat 200 --delay 120 1
sleep 1
threads_after=$(tasks) files_after=$(descriptors)
echo "200 Starts: threads $threads_before -> $threads_after, open files $files_before -> $files_after"
[ "$threads_after" -le $((threads_before + 4)) ] || fail "Starts piled up threads"
[ "$files_after" -le $((files_before + 4)) ] || fail "Starts piled up open files"
xdotool mousemove --window "$main_window" "$start_x" "$start_y" click --repeat 1000 --delay 2 1
echo "1000 more: threads $(tasks), open files $(descriptors)"
# The filesystem is back: the held reads end, and Start plays on past frame 2.
kill -USR1 "$fs_pid"
click "$start_x" "$start_y"
await_operation '^read /M133\.jpg$'
end_by End
await_window_gone "$prompt_ms" >/dev/null || fail "End: the window stayed over ${prompt_ms} ms"
await_program_gone 5000 >/dev/null || fail "the process did not end once the reads were answered"
app_pid=''
