#pragma once

#include "picture/PictureDecoder.h"

#include <QByteArrayView>

namespace flipbook::fixtures {

// A picture decoded whole by a decoder of its own, as a frame read afresh is:
// the reference the tests hold other decodes against.
inline PictureLoad decodePicture(QByteArrayView bytes, const PictureLimits& limits = {})
{
    return PictureDecoder(DecoderSettings{limits}).decode(bytes);
}

} // namespace flipbook::fixtures
