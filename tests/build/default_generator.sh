#!/usr/bin/env bash
# Configures and builds the source tree with CMake's default generator (Unix
# Makefiles) and parallel jobs, tests off and GoogleTest and Qt Test hidden
# from CMake, and checks that the program and only the program's side is
# built, and that it runs.
set -euo pipefail

cmake=$1 source=$2 version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The generator is left to CMake unless the caller's environment picks one.
unset CMAKE_GENERATOR
"$cmake" -S "$source" -B "$work/build" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
    >"$work/configure.log" 2>&1 ||
    fail "configuring with BUILD_TESTING=OFF failed: $(cat "$work/configure.log")"
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$work/build/CMakeCache.txt")
[ "$generator" = "Unix Makefiles" ] || fail "the default generator here is '$generator'"

# As in a clean chroot: no session, so no runtime folder for Qt to find.
env -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY "$cmake" --build "$work/build" -j 8 \
    >"$work/build.log" 2>&1 ||
    fail "the parallel build failed: $(tail -n 30 "$work/build.log")"
echo "configured and built with $generator, -j 8"
# The tools the build runs draw quietly: Qt's warnings name themselves by their
# class or category ("QStandardPaths: ...", "qt.qpa.plugin: ...").
if grep -E '^(Q[A-Za-z]+::?|qt\.[a-z.]+:|Warning:)' "$work/build.log" >"$work/qt-said.log"; then
    fail "the build printed Qt's warnings: $(head -n 5 "$work/qt-said.log")"
fi

program=$work/build/app/flipbook
[ -x "$program" ] || fail "no program at $program"
for frame in M131 M132 M133 M134; do
    [ -f "$work/build/app/GCL/$frame.jpg" ] || fail "the sample frame $frame.jpg is not beside the program"
done

# Executables other than the program and the tools that draw its artwork are
# tests or benchmarks, which this build has no business making.
unexpected=$(find "$work/build" -type f -perm -u+x ! -path '*/CMakeFiles/*' \
    ! -name flipbook ! -name draw_icon ! -name draw_sample_frames ! -name grab_window)
[ -z "$unexpected" ] || fail "built more than the program and its tools: $unexpected"

reported=$("$program" --version) || fail "flipbook --version failed"
[ "$reported" = "flipbook $version" ] || fail "flipbook --version said '$reported'"
echo "the program runs: $reported"
