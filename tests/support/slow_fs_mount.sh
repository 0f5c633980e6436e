# shellcheck shell=bash
# Mounts the tests' own FUSE filesystem, flipbook_slow_fs, for a test script.
# Source it after x11_session.sh (for $work and fail) with $slow_fs naming the
# filesystem's program. A machine without FUSE skips the test (status 77).
# Every mount is undone on the way out, whatever happens.

if [ ! -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
    echo "no FUSE on this machine (/dev/fuse and fusermount3): skipped"
    exit 77
fi

fs_pid='' mount_point='' mounts=0
# The filesystem first: a program held in a read of it cannot end before.
unmount() {
    if [ -n "$fs_pid" ]; then kill -KILL "$fs_pid" 2>/dev/null || true; fi
    fs_pid=''
    if [ -n "$mount_point" ] && grep -qF " $mount_point " /proc/mounts 2>/dev/null; then
        fusermount3 -u -z "$mount_point" 2>/dev/null || umount -l "$mount_point" 2>/dev/null || true
    fi
}
trap 'unmount; end_session' EXIT

# Mounts $work/backing at a fresh $mount_point with the options given. Each
# mount has a point of its own: the filesystem unmounts itself when it dies,
# by its path, which must not be another mount's by then.
mount_slow() { # flipbook_slow_fs options
    unmount
    mounts=$((mounts + 1))
    mount_point="$work/frames$mounts"
    mkdir -p "$mount_point"
    "$slow_fs" "$@" "$work/backing" "$mount_point" >"$work/fs.log" 2>&1 &
    fs_pid=$!
    disown "$fs_pid"
    for _ in $(seq 100); do
        grep -qF " $mount_point " /proc/mounts && return 0
        sleep 0.05
    done
    fail "the slow filesystem did not mount: $(cat "$work/fs.log")"
}
