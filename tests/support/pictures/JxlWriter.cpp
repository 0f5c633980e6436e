/*
 * Writes JPEG XL with libjxl, reads it back with libjxl, and builds a bare header by hand for
 * sizes no test would want to encode. The encoder takes its settings in a fixed order: basic info,
 * colour encoding, then frames, then the end of input, after which the output is drained into a
 * growing buffer. The decoder is a loop over events that stops at the first finished frame. A
 * refusal by either side gives an empty array or a null picture.
 */
#include "support/pictures/JxlWriter.h"

#include <jxl/decode.h>
#include <jxl/encode.h>
#include <memory>

namespace flipbook::fixtures {
namespace {

struct EncoderDeleter {
    void operator()(JxlEncoder* encoder) const { JxlEncoderDestroy(encoder); }
};
struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// The frame's samples in byte order R, G, B (, A), at 8 or 16 bits.
QByteArray samplesOf(const QImage& frame, const JxlOptions& options)
{
    QByteArray samples;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            const int values[] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
            for (int c = 0; c < (options.alpha ? 4 : 3); ++c) {
                if (options.deep) {
                    // Multiplying by 257 repeats the byte: 200 becomes 51400, or 0xC8C8, and 255
                    // becomes 65535. The value is appended in the machine's own byte order, as the
                    // pixel format declares.
                    const auto wide = static_cast<std::uint16_t>(values[c] * 257);
                    samples.append(reinterpret_cast<const char*>(&wide), 2);
                } else {
                    samples.append(static_cast<char>(values[c]));
                }
            }
        }
    }
    return samples;
}

// Bits written from the lowest of each byte up, as the codestream reads them.
class BitWriter {
public:
    // Appends the low bits of value, lowest first. The bit count runs on between calls, so fields
    // cross byte borders: 0 in one bit, then 2 in two bits, gives a byte of 0x04. Unused bits of
    // the last byte stay 0.
    void put(std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_bit) {
            if (m_bit % 8 == 0) {
                m_bytes.append('\0');
            }
            if ((value >> i) & 1U) {
                m_bytes[m_bytes.size() - 1] =
                    static_cast<char>(m_bytes[m_bytes.size() - 1] | (1 << (m_bit % 8)));
            }
        }
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int m_bit = 0;
};

} // namespace

// There must be at least one frame, and all must have the first one's size, since the header holds
// a single size.
QByteArray encodeJxl(const std::vector<QImage>& frames, const JxlOptions& options)
{
    const std::unique_ptr<JxlEncoder, EncoderDeleter> encoder(JxlEncoderCreate(nullptr));
    const QSize size = frames.front().size();
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<uint32_t>(size.width());
    info.ysize = static_cast<uint32_t>(size.height());
    info.bits_per_sample = options.deep ? 16 : 8;
    info.num_color_channels = 3;
    // Lossless coding needs the original colour profile kept; otherwise libjxl converts to its own
    // colour space, which does not give back exact values.
    info.uses_original_profile = options.lossless ? JXL_TRUE : JXL_FALSE;
    info.orientation = static_cast<JxlOrientation>(options.orientation);
    if (options.alpha) {
        // Alpha counts as an extra channel beside the three of colour. Its depth follows the
        // samples, and a nonzero depth is what the decoder below takes as having alpha.
        info.num_extra_channels = 1;
        info.alpha_bits = info.bits_per_sample;
    }
    if (frames.size() > 1) {
        info.have_animation = JXL_TRUE;
        // Ten ticks a second; with a duration of one tick, each frame lasts a tenth of a second.
        info.animation.tps_numerator = 10;
        info.animation.tps_denominator = 1;
    }
    JxlEncoderUseContainer(encoder.get(), options.container ? JXL_TRUE : JXL_FALSE);
    if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS) {
        return {};
    }
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    JxlEncoderSetColorEncoding(encoder.get(), &colour);
    // The encoder owns these settings and frees them with itself, so they get no deleter.
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    JxlEncoderSetFrameLossless(settings, options.lossless ? JXL_TRUE : JXL_FALSE);
    // The fastest effort: the fixtures are small and many.
    JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT, 1);
    // The final 0 asks for no row alignment, matching the tightly packed bytes of samplesOf.
    const JxlPixelFormat format{options.alpha ? 4U : 3U,
                                options.deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN,
                                0};
    for (const QImage& frame : frames) {
        if (frames.size() > 1) {
            JxlFrameHeader header;
            JxlEncoderInitFrameHeader(&header);
            header.duration = 1;
            JxlEncoderSetFrameHeader(settings, &header);
        }
        const QByteArray samples = samplesOf(frame, options);
        if (JxlEncoderAddImageFrame(settings, &format, samples.constData(),
                                    static_cast<size_t>(samples.size())) != JXL_ENC_SUCCESS) {
            return {};
        }
    }
    // Tells the encoder that no frame follows; it cannot finish the file before that.
    JxlEncoderCloseInput(encoder.get());
    QByteArray out(4096, '\0');
    std::size_t written = 0;
    for (;;) {
        // Worked out afresh each pass, because the resize may have moved the buffer. Writing
        // resumes after the bytes already there, with the space doubling from 4096 to 8192 and on.
        auto* next = reinterpret_cast<std::uint8_t*>(out.data()) + written;
        std::size_t left = static_cast<std::size_t>(out.size()) - written;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &left);
        written = static_cast<std::size_t>(out.size()) - left;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) {
            out.resize(static_cast<qsizetype>(written));
            // A failure drops the partial output, so callers never get half a file.
            return status == JXL_ENC_SUCCESS ? out : QByteArray();
        }
        out.resize(out.size() * 2);
    }
}

QImage decodeJxlWithLibjxl(const QByteArray& jxl)
{
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    // ARGB32 holds colour not multiplied by alpha, so files storing it multiplied are converted.
    JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE);
    JxlDecoderSetInput(decoder.get(), reinterpret_cast<const std::uint8_t*>(jxl.constData()),
                       static_cast<size_t>(jxl.size()));
    // Marks the data as complete, so a cut file ends in the default case below rather than waiting
    // for more.
    JxlDecoderCloseInput(decoder.get());
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    JxlBasicInfo info{};
    QImage rgba;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO:
            JxlDecoderGetBasicInfo(decoder.get(), &info);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            const bool swapped = info.orientation >= JXL_ORIENT_TRANSPOSE;
            rgba = QImage(static_cast<int>(swapped ? info.ysize : info.xsize),
                          static_cast<int>(swapped ? info.xsize : info.ysize),
                          QImage::Format_RGBA8888);
            // Four bytes a pixel leave no padding in QImage's rows, so alignment 0 fits. libjxl
            // writes straight into these pixels, which must stay in place until the full image
            // event.
            JxlDecoderSetImageOutBuffer(decoder.get(), &format, rgba.bits(),
                                        static_cast<size_t>(rgba.sizeInBytes()));
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            return rgba.convertToFormat(info.alpha_bits != 0 ? QImage::Format_ARGB32
                                                             : QImage::Format_RGB32);
        default:
            return {};
        }
    }
}

// Both sides must be from 1 to 262144, the range that 18 bits hold once one is taken off. For
// 12000 x 10000 the fields are 9999, then 11999, height before width.
QByteArray jxlHeaderClaiming(QSize size)
{
    BitWriter bits;
    bits.put(0xFF, 8);
    bits.put(0x0A, 8);
    // The size header: not a multiple of 8, then each side as the third
    // choice, 18 bits holding the side less one; no aspect ratio.
    bits.put(0, 1);
    bits.put(2, 2);
    bits.put(static_cast<std::uint32_t>(size.height() - 1), 18);
    bits.put(0, 3);
    bits.put(2, 2);
    bits.put(static_cast<std::uint32_t>(size.width() - 1), 18);
    // The image metadata, every field its default.
    bits.put(1, 1);
    // The fields make 61 bits, so 8 bytes, and the zeros bring the file to 24.
    return bits.bytes() + QByteArray(16, '\0');
}

} // namespace flipbook::fixtures
