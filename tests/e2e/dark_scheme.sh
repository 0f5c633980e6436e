#!/usr/bin/env bash
# The real program under a dark desktop colour scheme, qt6ct's "darker" (white
# text on grey), on a private X server, measured on the screen: the scheme
# reaches the program (the Start button turns dark), and each label's text
# still stands out from the label's own light background by the 4.5:1 that
# text needs, before Start and while the frames play.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

program=$1
helper=$2

scheme=/usr/share/qt6ct/colors/darker.conf
theme_plugin=$(find /usr/lib/*/qt6/plugins/platformthemes -name libqt6ct.so 2>/dev/null | head -n1)
if [ ! -f "$scheme" ] || [ -z "$theme_plugin" ]; then
    echo "FAIL: qt6ct is not installed (scripts/setup-debian installs it)" >&2
    exit 1
fi

# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"

start_private_xvfb
mkdir -p "$work/program/GCL" "$work/config/qt6ct"
cp "$program" "$work/program/flipbook"
"$helper" write-frames "$work/program/GCL"
cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=$scheme
custom_palette=true
style=Fusion
CONF

launch env QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config" "$work/program/flipbook"

# Inside each control's border, in the window's pixels.
measure() { # name x y width height
    local said
    said=$("$helper" contrast "$main_window" "$2" "$3" "$4" "$5")
    echo "$1: $said" >&2
    sed -n 's/.* contrast \([0-9.]*\)$/\1/p' <<<"$said"
}
readable() { # name x y width height
    local ratio
    ratio=$(measure "$@")
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || fail "$1 reads at $ratio:1, under 4.5:1"
}
labels() {
    readable "Label1 (frame number)" 73 25 95 23
    readable "Label2 (stopwatch)" 481 113 63 23
    readable "Label3 (Fast / Slow)" 465 169 95 23
}

background=$("$helper" contrast "$main_window" 466 74 85 29 | sed -n 's/^background \(#[0-9a-f]*\) .*/\1/p')
echo "Start's button face: $background"
# The scheme's button colour is #424245; Qt's own light face would be near white.
[ "$(printf '%d' "0x${background:1:2}")" -lt 128 ] ||
    fail "the dark scheme did not reach the program: the Start button is $background"

echo "== before Start =="
labels
echo "== playing =="
click "$start_x" "$start_y"
sleep 0.5
labels
click_end_and_expect_success
