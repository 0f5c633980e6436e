#!/bin/sh
# Fails if the library given refers to any of Qt's image readers. Qt reads
# PNG and BMP with readers built into Qt Gui, not plug-ins, so only the
# library's own references show that the frame path never reaches them.
set -eu
found=$(nm -C --undefined-only "$1" | grep -E 'QImageReader|QImageIOHandler|QImageIOPlugin' || true)
if [ -n "$found" ]; then
    echo "$1 refers to Qt's image readers:"
    echo "$found"
    exit 1
fi
echo "$1 refers to none of Qt's image readers"
