/*
 * Reads a JPEG file whole and decompresses it to 32-bit pixels, reusing one decompressor and two
 * buffers between calls. The header is decoded first because its width and height decide how large
 * the pixel buffer must be.
 */
#include "DecodeLimit.h"

#include "picture/FileDescriptor.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace flipbook::bench {

DecodeLimit::DecodeLimit() : m_decompressor(tjInitDecompress())
{
    if (!m_decompressor) {
        throw std::runtime_error("TurboJPEG cannot make a decompressor");
    }
}

void DecodeLimit::readFile(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        throw std::runtime_error("cannot open " + path);
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // The buffer may still hold the tail of a longer earlier file, so m_fileSize, not the vector's
    // size, tells the decoder where the data ends.
    if (m_file.size() < size) {
        m_file.resize(size);
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(file.get(), m_file.data() + done, size - done);
        // A read may return less than asked, hence the loop. Zero means the file ended before its
        // stated size and must fail too, or the loop would never finish.
        if (got <= 0) {
            throw std::runtime_error("cannot read " + path);
        }
        done += static_cast<std::size_t>(got);
    }
    m_fileSize = size;
}

void DecodeLimit::readAndDecode(const std::string& path)
{
    readFile(path);
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(m_decompressor.get(), m_file.data(), m_fileSize, &m_width, &m_height,
                            &subsampling, &colourspace) != 0) {
        throw std::runtime_error("not a JPEG: " + path);
    }
    // Four bytes a pixel: 4000 by 3000 needs 48,000,000.
    const std::size_t bytes = std::size_t(m_width) * std::size_t(m_height) * 4;
    if (m_pixels.size() < bytes) {
        m_pixels.resize(bytes);
    }
    if (tjDecompress2(m_decompressor.get(), m_file.data(), m_fileSize, m_pixels.data(), m_width, 0,
                      m_height, fixtures::kQImageRgb32PixelFormat, 0) != 0) {
        throw std::runtime_error(std::string("TurboJPEG cannot decode ") + path + ": " +
                                 tjGetErrorStr2(m_decompressor.get()));
    }
}

} // namespace flipbook::bench
