#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <vector>

namespace flipbook::fixtures {

struct JxlOptions {
    bool lossless = true;
    bool alpha = false;
    // Sixteen bits a sample, each the picture's 8-bit value times 257.
    bool deep = false;
    // The orientation the header gives, in Exif's numbers.
    int orientation = 1;
    // The codestream in the format's box container rather than bare.
    bool container = false;
};

// The frames as JPEG XL, written with libjxl's encoder: an animation when
// there are several.
QByteArray encodeJxl(const std::vector<QImage>& frames, const JxlOptions& options = {});

// The pixels libjxl itself makes of the file's first frame, upright, 8 bits
// a channel: ARGB32 with alpha, RGB32 without; a null picture when libjxl
// refuses the file.
QImage decodeJxlWithLibjxl(const QByteArray& jxl);

// A bare codestream whose header says the picture has this size and every
// other field its default, with nothing after it.
QByteArray jxlHeaderClaiming(QSize size);

} // namespace flipbook::fixtures
