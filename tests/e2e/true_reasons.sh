#!/usr/bin/env bash
# The reasons a report gives, over the tests' own filesystem playing the
# faults of real ones (flipbook_slow_fs), each read by the window's own reader
# and put as its report would put it (flipbook_reason_probe):
#  1. a plain frame on the same mount is shown, so the faults below are the
#     filesystem's and nothing else;
#  2. a file whose reads end before its size says so, not that it changed;
#  3. a file whose time moves between the checks around its read kept changing;
#  4. a folder whose filesystem answers "not connected" is not called missing:
#     the report blames the folder in the system's own words;
#  5. a folder that is not there is missing.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

probe=$1
helper=$2
slow_fs=$3

# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"
# shellcheck source=../support/slow_fs_mount.sh
source "$(dirname "$0")/../support/slow_fs_mount.sh"

mkdir -p "$work/backing/gone"
# The frames are written without a screen.
QT_QPA_PLATFORM=offscreen "$helper" write-frames "$work/backing"
cp "$work/backing/M131.jpg" "$work/backing/gone/"
mount_slow --short M132.jpg --restamp M133.jpg --not-connected gone

failures=0
expect() { # path expected-report
    local said
    said=$("$probe" "$1")
    if [ "$said" = "$2" ]; then
        echo "ok: $said" | head -n3 | paste -sd ' '
    else
        echo "FAIL: for $1 the report says:" >&2
        echo "$said" >&2
        echo "instead of:" >&2
        echo "$2" >&2
        failures=$((failures + 1))
    fi
}

expect "$mount_point/M131.jpg" "shown"
expect "$mount_point/M132.jpg" "File: $mount_point/M132.jpg
Reason: The file ended before its size"
expect "$mount_point/M133.jpg" "File: $mount_point/M133.jpg
Reason: The file kept changing while it was being read"
expect "$mount_point/gone/M131.jpg" "Folder: $mount_point/gone
Reason: Transport endpoint is not connected"
expect "$mount_point/nowhere/M131.jpg" "Folder: $mount_point/nowhere
Reason: The folder nowhere is missing"

[ "$failures" -eq 0 ] || fail "$failures of the reports were not true"
