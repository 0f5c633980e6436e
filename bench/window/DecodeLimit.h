#pragma once

#include "support/pictures/TurboJpeg.h"

#include <string>
#include <vector>

namespace flipbook::bench {

// The fastest honest way to get a frame file onto the screen's pixel format:
// read the whole file into a buffer kept from call to call and decompress it
// with TurboJPEG straight into a pixel buffer that is also kept. Nothing a
// window does can beat this, which makes it the yardstick of a tick.
class DecodeLimit {
public:
    DecodeLimit();

    // Reads and decodes the file at path; throws std::runtime_error when it cannot.
    void readAndDecode(const std::string& path);

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void readFile(const std::string& path);

    fixtures::TurboHandle m_decompressor;
    // Both buffers only ever grow, so a loop of frames stops allocating after
    // its largest frame.
    std::vector<unsigned char> m_file;
    std::size_t m_fileSize = 0;
    std::vector<unsigned char> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

} // namespace flipbook::bench
