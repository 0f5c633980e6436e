#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace flipbook::fixtures {

struct AvifOptions {
    int depth = 8;
    bool fullChroma = false; // 4:4:4 in place of 4:2:0
    bool alpha = false;
    // The container's rotation in anti-clockwise quarter turns and its
    // mirroring (0: top and bottom exchanged, 1: left and right), if any.
    int quarterTurns = 0;
    int mirrorMode = -1;
};

// The picture as an AVIF still, written with libavif's encoder.
QByteArray encodeAvif(const QImage& picture, const AvifOptions& options = {});
// The pictures as the frames of an AVIF sequence.
QByteArray encodeAvifSequence(const std::vector<QImage>& frames);

// The pixels libavif itself makes of the first frame of the file, stored
// as it is (no rotation or mirroring), 8 bits a channel as avifdec writes
// them: ARGB32 with alpha, RGB32 without; a
// null picture when libavif refuses the file.
QImage decodeAvifWithLibavif(const QByteArray& avif);

} // namespace flipbook::fixtures
