#include "picture/JpegStructure.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace flipbook {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kApp14 = 0xEE;
constexpr std::uint8_t kTem = 0x01;
constexpr int kCoefficientsPerBlock = 64;
constexpr std::uint64_t kAllCoefficients = ~std::uint64_t{0};

constexpr bool isRestart(std::uint8_t marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Start-of-frame markers: C0 to CF without DHT (C4), JPG (C8) and DAC (CC).
constexpr bool isLossless(std::uint8_t marker)
{
    return marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF;
}

constexpr bool isStartOfFrame(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::uint16_t bigEndian16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

bool startsWith(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> prefix)
{
    return payload.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), payload.begin());
}

// Which coefficients of each component the scans so far deliver in full. A
// sequential scan delivers all of a component at once; a progressive one
// delivers a band, finished only by its last (Al = 0) pass.
class ScanCoverage {
public:
    void setComponents(std::span<const std::uint8_t> ids)
    {
        m_ids.assign(ids.begin(), ids.end());
        m_finished.assign(ids.size(), 0);
    }

    bool add(std::uint8_t id, bool progressive, int first, int last, int low)
    {
        const auto found = std::find(m_ids.begin(), m_ids.end(), id);
        if (found == m_ids.end()) {
            return false;
        }
        std::uint64_t& finished = m_finished[static_cast<std::size_t>(found - m_ids.begin())];
        if (!progressive) {
            finished = kAllCoefficients;
        } else if (low == 0) {
            for (int k = std::max(first, 0); k <= std::min(last, kCoefficientsPerBlock - 1); ++k) {
                finished |= std::uint64_t{1} << k;
            }
        }
        return true;
    }

    bool complete() const
    {
        return !m_finished.empty() &&
               std::all_of(m_finished.begin(), m_finished.end(),
                           [](std::uint64_t f) { return f == kAllCoefficients; });
    }

private:
    std::vector<std::uint8_t> m_ids;
    std::vector<std::uint64_t> m_finished;
};

constexpr std::size_t kMostStrayRuns = 64;

class MarkerWalk {
public:
    explicit MarkerWalk(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    JpegStructure run()
    {
        // The caller has seen the start marker.
        m_pos = 2;
        for (;;) {
            const std::size_t segmentEnd = m_pos;
            if (!findMarker()) {
                // The file ends between segments: after a scan that may be a
                // whole picture without its end marker, before any it is a cut.
                if (m_pos > segmentEnd) {
                    m_result.removals.push_back({segmentEnd, m_bytes.size() - segmentEnd});
                }
                return endedWithoutEndMarker();
            }
            if (m_markerStart > segmentEnd) {
                // A few stray bytes are a writer's slip; thousands of them are
                // no picture worth repairing, and each would cost a copy.
                if (m_result.removals.size() == kMostStrayRuns) {
                    return finish(JpegStructure::Verdict::Incomplete);
                }
                m_result.removals.push_back({segmentEnd, m_markerStart - segmentEnd});
            }
            const std::uint8_t marker = m_marker;
            if (marker == kEndOfImage) {
                // Without a frame there is no picture to decode; the decoder
                // has the last word on what that is.
                return finish(m_result.frame.found ? JpegStructure::Verdict::Decodable
                                                   : JpegStructure::Verdict::LeftToDecoder);
            }
            if (marker == kStartOfImage) {
                return finish(JpegStructure::Verdict::LeftToDecoder);
            }
            if (isRestart(marker) || marker == kTem) {
                continue;
            }
            if (m_bytes.size() - m_pos < 2) {
                return finish(JpegStructure::Verdict::Incomplete);
            }
            const std::size_t length = bigEndian16(m_bytes, m_pos);
            if (length < 2) {
                return finish(JpegStructure::Verdict::LeftToDecoder);
            }
            if (m_bytes.size() - m_pos < length) {
                return finish(JpegStructure::Verdict::Incomplete);
            }
            const std::size_t payloadOffset = m_pos + 2;
            const std::span<const std::uint8_t> payload =
                m_bytes.subspan(payloadOffset, length - 2);
            m_pos += length;
            if (!readSegment(marker, payloadOffset, payload)) {
                return finish(JpegStructure::Verdict::LeftToDecoder);
            }
            if (marker == kStartOfScan && !skipScanData()) {
                return endedWithoutEndMarker();
            }
        }
    }

private:
    // From from on, where the next run of FF bytes starts and the index just
    // past it; both are the end of the file when there is none, and the second
    // is when the file ends inside the run.
    struct PrefixRun {
        std::size_t start;
        std::size_t after;
    };
    PrefixRun nextPrefixRun(std::size_t from) const
    {
        const auto* found = static_cast<const std::uint8_t*>(
            std::memchr(m_bytes.data() + from, kMarkerPrefix, m_bytes.size() - from));
        if (found == nullptr) {
            return {m_bytes.size(), m_bytes.size()};
        }
        const auto start = static_cast<std::size_t>(found - m_bytes.data());
        std::size_t after = start;
        while (after < m_bytes.size() && m_bytes[after] == kMarkerPrefix) {
            ++after;
        }
        return {start, after};
    }

    // Finds the next marker as the decoder does: bytes other than FF are stray,
    // runs of FF are padding, and FF 00 outside a scan is stray as well.
    bool findMarker()
    {
        for (;;) {
            const PrefixRun run = nextPrefixRun(m_pos);
            m_markerStart = run.start;
            m_pos = run.after;
            if (m_pos == m_bytes.size()) {
                return false;
            }
            m_marker = m_bytes[m_pos++];
            if (m_marker != 0) {
                // Padding FFs stay: the decoder accepts them without a word.
                return true;
            }
        }
    }

    // Moves past a scan's coded data to the marker that ends it. Returns false
    // when the file ends inside the data.
    bool skipScanData()
    {
        for (;;) {
            const PrefixRun run = nextPrefixRun(m_pos);
            if (run.after == m_bytes.size()) {
                m_pos = run.after;
                return false;
            }
            const std::uint8_t code = m_bytes[run.after];
            if (code == 0 || isRestart(code)) {
                m_pos = run.after + 1;
                continue;
            }
            m_pos = run.start;
            return true;
        }
    }

    bool readSegment(std::uint8_t marker, std::size_t payloadOffset,
                     std::span<const std::uint8_t> payload)
    {
        if (isStartOfFrame(marker)) {
            // Lossless frames code their scans differently; what this walk
            // knows of scans does not hold for them, so the decoder decides.
            if (isLossless(marker)) {
                return false;
            }
            return m_result.frame.found || readFrame(marker, payload);
        }
        switch (marker) {
        case kStartOfScan:
            return readScan(payloadOffset, payload);
        case kApp0:
            readJfif(payloadOffset, payload);
            return true;
        case kApp1:
            if (!m_sawExif) {
                static constexpr std::array<std::uint8_t, 6> exif{'E', 'x', 'i', 'f', 0, 0};
                m_sawExif = startsWith(payload, exif);
                if (m_sawExif) {
                    m_result.orientation = readExifOrientation(payload);
                }
            }
            return true;
        case kApp14:
            readAdobe(payloadOffset, payload);
            return true;
        default:
            return true;
        }
    }

    bool readFrame(std::uint8_t marker, std::span<const std::uint8_t> payload)
    {
        if (payload.size() < 6) {
            return false;
        }
        const std::size_t count = payload[5];
        if (count == 0 || payload.size() < 6 + count * 3) {
            return false;
        }
        JpegStructure::Frame& frame = m_result.frame;
        frame.found = true;
        frame.height = bigEndian16(payload, 1);
        frame.width = bigEndian16(payload, 3);
        frame.componentCount = static_cast<int>(count);
        frame.progressive = (marker & 0x03) == 0x02;
        frame.arithmetic = marker >= 0xC8;
        std::vector<std::uint8_t> ids(count);
        for (std::size_t i = 0; i < count; ++i) {
            ids[i] = payload[6 + i * 3];
        }
        m_coverage.setComponents(ids);
        return true;
    }

    bool readScan(std::size_t payloadOffset, std::span<const std::uint8_t> payload)
    {
        if (!m_result.frame.found || payload.empty()) {
            return false;
        }
        const std::size_t count = payload[0];
        if (count == 0 || payload.size() < 1 + count * 2 + 3) {
            return false;
        }
        const std::size_t spectral = 1 + count * 2;
        const int first = payload[spectral];
        const int last = payload[spectral + 1];
        const int low = payload[spectral + 2] & 0x0F;
        const bool progressive = m_result.frame.progressive;
        for (std::size_t i = 0; i < count; ++i) {
            if (!m_coverage.add(payload[1 + i * 2], progressive, first, last, low)) {
                return false;
            }
        }
        // A sequential scan always carries every coefficient; the decoder
        // warns about other numbers here and then ignores them.
        if (!progressive &&
            (first != 0 || last != kCoefficientsPerBlock - 1 || payload[spectral + 2] != 0)) {
            m_result.patches.push_back({payloadOffset + spectral, 0});
            m_result.patches.push_back({payloadOffset + spectral + 1, kCoefficientsPerBlock - 1});
            m_result.patches.push_back({payloadOffset + spectral + 2, 0});
        }
        m_sawScan = true;
        return true;
    }

    void readJfif(std::size_t payloadOffset, std::span<const std::uint8_t> payload)
    {
        static constexpr std::array<std::uint8_t, 5> jfif{'J', 'F', 'I', 'F', 0};
        // The decoder reads the version only from a full 14-byte JFIF header.
        if (payload.size() < 14 || !startsWith(payload, jfif)) {
            return;
        }
        m_sawJfif = true;
        // An unknown major version draws a warning and changes nothing else.
        if (payload[5] != 1) {
            m_result.patches.push_back({payloadOffset + 5, 1});
        }
    }

    void readAdobe(std::size_t payloadOffset, std::span<const std::uint8_t> payload)
    {
        static constexpr std::array<std::uint8_t, 5> adobe{'A', 'd', 'o', 'b', 'e'};
        if (payload.size() < 12 || !startsWith(payload, adobe)) {
            return;
        }
        m_result.adobeMarker = true;
        m_adobeTransformOffset = payloadOffset + 11;
        m_adobeTransform = payload[11];
    }

    // An unknown Adobe colour transform draws a warning, after which the
    // decoder assumes the usual one; saying so in the file keeps it quiet.
    void settleAdobeTransform()
    {
        if (!m_result.adobeMarker) {
            return;
        }
        const int components = m_result.frame.componentCount;
        if (components == 3 && !m_sawJfif && m_adobeTransform > 1) {
            m_result.patches.push_back({m_adobeTransformOffset, 1});
        } else if (components == 4 && m_adobeTransform != 0 && m_adobeTransform != 2) {
            m_result.patches.push_back({m_adobeTransformOffset, 2});
        }
    }

    JpegStructure endedWithoutEndMarker()
    {
        // Arithmetic decoding reads zeros past the end by design, so a cut
        // arithmetic-coded file decodes without a word: without its end marker
        // nothing shows it is whole.
        if (!m_sawScan || m_result.frame.arithmetic || !m_coverage.complete()) {
            return finish(JpegStructure::Verdict::Incomplete);
        }
        m_result.appendEndMarker = true;
        return finish(JpegStructure::Verdict::Decodable);
    }

    JpegStructure finish(JpegStructure::Verdict verdict)
    {
        m_result.verdict = verdict;
        if (verdict == JpegStructure::Verdict::Decodable) {
            settleAdobeTransform();
        } else {
            m_result.removals.clear();
            m_result.patches.clear();
            m_result.appendEndMarker = false;
        }
        return std::move(m_result);
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_markerStart = 0;
    std::uint8_t m_marker = 0;
    bool m_sawScan = false;
    bool m_sawExif = false;
    bool m_sawJfif = false;
    std::size_t m_adobeTransformOffset = 0;
    std::uint8_t m_adobeTransform = 0;
    ScanCoverage m_coverage;
    JpegStructure m_result;
};

} // namespace

JpegStructure inspectJpeg(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2 || bytes[0] != kMarkerPrefix || bytes[1] != kStartOfImage) {
        return {};
    }
    return MarkerWalk(bytes).run();
}

void repairJpeg(std::span<const std::uint8_t> bytes, const JpegStructure& structure,
                std::vector<std::uint8_t>& repaired)
{
    repaired.assign(bytes.begin(), bytes.end());
    // Patches name offsets in the original, so they go in before anything moves.
    for (const JpegStructure::BytePatch& patch : structure.patches) {
        repaired[patch.offset] = patch.value;
    }
    // The removals come in file order; close each gap in one forward pass.
    std::size_t write = 0;
    std::size_t read = 0;
    for (const JpegStructure::ByteRange& removal : structure.removals) {
        const std::size_t kept = removal.offset - read;
        std::memmove(repaired.data() + write, repaired.data() + read, kept);
        write += kept;
        read = removal.offset + removal.length;
    }
    const std::size_t rest = repaired.size() - read;
    std::memmove(repaired.data() + write, repaired.data() + read, rest);
    repaired.resize(write + rest);
    if (structure.appendEndMarker) {
        repaired.push_back(kMarkerPrefix);
        repaired.push_back(kEndOfImage);
    }
}

} // namespace flipbook
