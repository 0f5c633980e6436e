#!/usr/bin/env bash
# Installs the program the way a user or a package does and checks what lands:
#  1. cmake --install under DESTDIR, for the usual prefix and an awkward one:
#     exactly the expected tree, relative links that resolve, every icon size;
#  2. the desktop entry and the AppStream metadata pass their validators and
#     name each other and the installed icons and command;
#  3. the Debian package from cpack holds the same tree, depends on the
#     libraries the program links and on the labels' face, recommends Qt's
#     Wayland support, and lintian finds no error in it;
#  4. the installed program, started through its bin link on a private X
#     server, opens its window, is matched with its desktop entry, finds the
#     sample frames through the GCL link and plays them; opened through its
#     desktop entry with a folder of frames of the user's, as a file manager
#     does, it plays those;
#  5. the manual page, the metadata and the package's description name every
#     picture format a frame file may hold;
#  6. the installed program carries Debian's hardening (hardening-check), and
#     lintian finds no hardening tag in the package. A build without the
#     optimiser cannot fortify, so there that one check is left out.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

cmake=$1 cpack=$2 build=$3 helper=$4 app_id=$5
bindir=$6 libdir=$7 datadir=$8 fortify=$9

# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"

icon_sizes=(16 24 32 48 64 128 256)
frames=(M131 M132 M133 M134)

# Every file and link the install puts under the prefix, as "f PATH" or "l PATH".
expected_tree() {
    echo "f $libdir/flipbook/flipbook"
    echo "l $libdir/flipbook/GCL"
    echo "l $bindir/flipbook"
    for frame in "${frames[@]}"; do
        echo "f $datadir/flipbook/GCL/$frame.jpg"
    done
    echo "f $datadir/applications/$app_id.desktop"
    echo "f $datadir/metainfo/$app_id.metainfo.xml"
    for size in "${icon_sizes[@]}"; do
        echo "f $datadir/icons/hicolor/${size}x$size/apps/$app_id.png"
    done
    echo "f $datadir/icons/hicolor/scalable/apps/$app_id.svg"
    echo "f $datadir/man/man1/flipbook.1.gz"
    echo "f $datadir/doc/flipbook/copyright"
    echo "f $datadir/doc/flipbook/changelog.gz"
}

# The files and links under a folder, as expected_tree writes them, sorted.
tree_of() {
    (cd "$1" && find . ! -type d -printf '%y %P\n') | sort
}

# Link $1 under prefix $2 must be relative and lead to $3 under the prefix.
check_link() {
    local link=$2/$1 target
    target=$(readlink "$link") || fail "$1 is not a link"
    case $target in /*) fail "$1 points at the absolute path $target" ;; esac
    [ "$(realpath -e "$link")" = "$(realpath -e "$2/$3")" ] ||
        fail "$1 -> $target does not lead to $3"
}

check_installed_tree() { # prefix folder
    local prefix=$1
    diff <(expected_tree | sort) <(tree_of "$prefix") >"$work/tree.diff" ||
        fail "installed tree under $prefix differs (< expected, > installed):
$(cat "$work/tree.diff")"
    [ -x "$prefix/$libdir/flipbook/flipbook" ] || fail "the program is not executable"
    check_link "$bindir/flipbook" "$prefix" "$libdir/flipbook/flipbook"
    check_link "$libdir/flipbook/GCL" "$prefix" "$datadir/flipbook/GCL"
    for frame in "${frames[@]}"; do
        file -b "$prefix/$libdir/flipbook/GCL/$frame.jpg" | grep -q '^JPEG image' ||
            fail "$frame.jpg is not a JPEG picture"
    done
    for size in "${icon_sizes[@]}"; do
        file -b "$prefix/$datadir/icons/hicolor/${size}x$size/apps/$app_id.png" |
            grep -q "^PNG image data, $size x $size," || fail "the $size px icon is not $size x $size"
    done
    file -b --mime-type "$prefix/$datadir/icons/hicolor/scalable/apps/$app_id.svg" |
        grep -qx 'image/svg+xml' || fail "the scalable icon is not an SVG picture"
}

install_into() { # prefix
    DESTDIR="$work/root" "$cmake" --install "$build" --prefix "$1" >"$work/install.log" ||
        fail "cmake --install --prefix $1 failed: $(cat "$work/install.log")"
    check_installed_tree "$work/root$1"
    # The manifest names every file and link once, as installed under the
    # prefix, DESTDIR left out, so uninstalling by it removes them all.
    diff <(expected_tree | cut -d' ' -f2- | sed "s|^|$1/|" | sort) \
         <(sort "$build/install_manifest.txt") >"$work/manifest.diff" ||
        fail "install_manifest.txt differs (< expected, > listed):
$(cat "$work/manifest.diff")"
    echo "prefix $1: $(tree_of "$work/root$1" | wc -l) files and links, as expected"
}

echo "== cmake --install into DESTDIR: two prefixes, then again over the first =="
# Installing over an earlier install must replace the links, not add a link
# inside the folder the old one points at.
for prefix in /usr "/opt/flip book/1.0" /usr; do
    install_into "$prefix"
done
usr=$work/root/usr

echo "== desktop entry and metadata =="
entry=$usr/$datadir/applications/$app_id.desktop
metainfo=$usr/$datadir/metainfo/$app_id.metainfo.xml
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
# The tree check reads the entry the metadata launches, and its id.
appstreamcli validate-tree --no-net "$usr" || fail "appstreamcli rejects the installed tree"
entry_value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(entry_value Icon)" = "$app_id" ] || fail "the entry's icon is not $app_id"
read -r -a entry_command <<<"$(entry_value Exec)"
[ -e "$usr/$bindir/${entry_command[0]}" ] || fail "the entry's command is not in $bindir"
# %f: a file manager may hand the entry one folder to open.
[ "${entry_command[*]:1}" = "%f" ] || fail "the entry's command takes no folder: ${entry_command[*]}"
# A file manager offers the programs registered for folders. GLib finds them
# through the applications folder's MIME cache, which the package's trigger
# (update-desktop-database) writes; here it is written beside a copy of the
# entry, so the installed tree stays as installed.
mkdir -p "$work/xdg-data/applications" "$work/xdg-empty"
cp "$entry" "$work/xdg-data/applications/"
update-desktop-database "$work/xdg-data/applications"
folder_apps=$(env PATH="$usr/$bindir:$PATH" XDG_DATA_HOME="$work/xdg-empty" XDG_DATA_DIRS="$work/xdg-data" \
    XDG_CONFIG_HOME="$work/xdg-empty" XDG_CONFIG_DIRS="$work/xdg-empty" gio mime inode/directory)
grep -qxF "	$app_id.desktop" <<<"$folder_apps" ||
    fail "gio does not list the entry for folders (inode/directory): $folder_apps"
echo "gio mime inode/directory lists $app_id.desktop"

echo "== Debian package =="
"$cpack" -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work/package" -maxdepth 1 -name '*.deb')
if [ -z "$deb" ] || [ "$(echo "$deb" | wc -l)" -ne 1 ]; then
    fail "cpack made no single .deb: $deb"
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
# dpkg-deb lists "drwxr-xr-x root/root 0 date time ./usr/bin/flipbook -> target".
dpkg-deb -c "$deb" >"$work/contents"
diff <(awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print substr($1, 1, 1) == "l" ? "l " $6 : "f " $6 }' \
        "$work/contents" | sort) <(tree_of "$usr") >"$work/deb.diff" ||
    fail "the package's files differ from the install (< package, > install):
$(cat "$work/deb.diff")"
diff <(awk '$1 ~ /^l/ { sub(/^\.\/usr\//, "", $6); print $6 " -> " $8 }' "$work/contents" | sort) \
     <(cd "$usr" && find . -type l -printf '%P -> %l\n' | sort) >"$work/links.diff" ||
    fail "the package's links differ from the install: $(cat "$work/links.diff")"
awk '$2 != "root/root" { bad = 1 } END { exit bad }' "$work/contents" ||
    fail "the package holds files not owned by root"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for package in libc6 libqt6widgets6 libqt6gui6 libqt6core6 fonts-ipafont-gothic; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "the package does not depend on $package"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] ||
    fail "the package does not recommend qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"
zcat "$usr/$datadir/doc/flipbook/changelog.gz" | head -n1 | grep -q "^flipbook ($(dpkg-deb -f "$deb" Version)) " ||
    fail "the changelog's first entry is not the package's version"
# Errors fail the test; warnings are shown for whoever reads the log.
lintian --display-info --tag-display-limit 0 --allow-root --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian finds errors in the package:
$(cat "$work/lintian.log")"
echo "lintian: no errors"
sed 's/^/lintian: /' "$work/lintian.log"

echo "== hardening =="
# The build asks for control-flow protection, but Debian 12's own C start-up
# files (Scrt1.o, crti.o) carry no IBT/SHSTK mark, so the linker can mark no
# program built here; bookworm's dpkg-buildflags does not ask for it either.
hardening_options=(--nocfprotection)
allowed_tag=none
if [ "$fortify" = without-fortify ]; then
    hardening_options+=(--nofortify)
    allowed_tag=hardening-no-fortify-functions
fi
hardening-check "${hardening_options[@]}" "$usr/$libdir/flipbook/flipbook" >"$work/hardening.log" 2>&1 ||
    fail "hardening-check finds the installed program unhardened:
$(cat "$work/hardening.log")"
sed 's/^/hardening-check: /' "$work/hardening.log"
if grep -E ' hardening-[a-z-]+' "$work/lintian.log" | grep -v " $allowed_tag" >"$work/hardening-tags.log"; then
    fail "lintian reports hardening tags: $(cat "$work/hardening-tags.log")"
fi
echo "lintian: no hardening tags ($fortify)"

echo "== the installed program plays its sample frames =="
start_private_xvfb
launch "$usr/$bindir/flipbook"
# X11 desktops match a window with its entry by the window's class.
wm_class=$(xprop -id "$main_window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ "$wm_class" = "$(entry_value StartupWMClass)" ] ||
    fail "window class '$wm_class' does not match the entry's StartupWMClass"
click "$start_x" "$start_y"
# Inside the border of the picture box at (8, 48), which the 297 x 185 frames fill.
seen=$("$helper" changes "$main_window" 12 52 280 170 1200)
echo "picture area over 1.2 s: $seen"
read -r _ changes _ distinct <<<"$seen"
if [ "$distinct" -lt 3 ] || [ "$changes" -lt 3 ]; then
    fail "the sample frames did not play (saw: $seen; program said: $(cat "$work/app.log"))"
fi
click_end_and_expect_success

echo "== the desktop entry opens a folder of the user's and plays it =="
mkdir "$work/my frames"
"$helper" write-frames "$work/my frames"
ln -s "my frames" "$work/frames link"
# As a file manager opens a folder with the program: gio launches the entry
# with its own expansion of the Exec line and returns, so the program is
# found by its window. Without gio, the Exec line is expanded here.
if command -v gio >/dev/null; then
    PATH="$usr/$bindir:$PATH" gio launch "$entry" "$work/frames link" >"$work/app.log" 2>&1 ||
        fail "gio launch failed: $(cat "$work/app.log")"
    main_window=$(await_window 20 --all --onlyvisible --name '^\+$') ||
        fail "the window did not appear: $(cat "$work/app.log")"
    app_pid=$(xdotool getwindowpid "$main_window")
    launched_by=gio
else
    launch env PATH="$usr/$bindir:$PATH" "${entry_command[@]/#%f/$work/frames link}"
    launched_by="the Exec line"
fi
click "$start_x" "$start_y"
seen=$("$helper" watch "$main_window" 60 100 1500 | tr '\n' ' ')
echo "frames seen, launched by $launched_by: $seen"
distinct=$(tr ' ' '\n' <<<"$seen" | grep -E '^[1-4]$' | sort -u | wc -l)
[ "$distinct" -ge 3 ] || fail "the user's frames did not play (saw: $seen; said: $(cat "$work/app.log"))"
click "$end_x" "$end_y"
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "End did not end the program"
app_pid=

echo "== the documents name every format a frame may hold =="
for document in "manual page" metadata "package description"; do
    case $document in
        "manual page") text=$(zcat "$usr/$datadir/man/man1/flipbook.1.gz") ;;
        metadata) text=$(cat "$metainfo") ;;
        "package description") text=$(dpkg-deb -f "$deb" Description) ;;
    esac
    for format in JPEG PNG GIF BMP; do
        grep -q "$format" <<<"$text" || fail "the $document does not name $format"
    done
done
echo "the manual page, the metadata and the package description name JPEG, PNG, GIF and BMP"
