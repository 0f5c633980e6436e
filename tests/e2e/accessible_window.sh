#!/usr/bin/env bash
# Reads the real program the way a screen reader does: on a private X server,
# in a private D-Bus session that starts its own accessibility bus, through
# the accessibility tree (accessible_window.py says what it checks).
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

program=$1 helper=$2 python=$3

# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"

"$python" -c 'import pyatspi' 2>/dev/null ||
    fail "$python cannot import pyatspi (scripts/setup-debian installs python3-pyatspi)"
command -v dbus-run-session >/dev/null || fail "no dbus-run-session (package dbus-daemon)"

start_private_xvfb
mkdir -p "$work/program/GCL"
cp "$program" "$work/program/flipbook"
"$helper" write-frames "$work/program/GCL"

# The session, its accessibility bus and registry end with the reader.
timeout 200 dbus-run-session -- "$python" "$(dirname "$0")/accessible_window.py" \
    "$work/program/flipbook" || fail "the accessibility tree did not read as it should"
