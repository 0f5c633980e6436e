#pragma once

#include <QByteArray>
#include <QImage>

namespace flipbook::fixtures {

struct HeifOptions {
    bool alpha = false;
    // Ten bits a channel in place of eight.
    bool deep = false;
    // Written as the container's rotation and mirroring, in Exif's numbers.
    int orientation = 1;
};

// The picture as HEIC, HEVC in a HEIF file, written with libheif's encoder.
QByteArray encodeHeic(const QImage& picture, const HeifOptions& options = {});

// The pixels libheif itself makes of the file's primary picture, as
// heif-convert writes them: turned as the container says unless asked to
// leave it as stored; ARGB32 with alpha, RGB32 without; a null picture when
// libheif refuses the file.
QImage decodeHeifWithLibheif(const QByteArray& heif, bool asStored = false);

} // namespace flipbook::fixtures
