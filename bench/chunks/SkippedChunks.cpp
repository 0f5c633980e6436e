// Times the decode of a PNG frame with and without a 200 MB chunk that
// nothing is shown from (an iCCP colour profile, a zTXt text), next to a
// plain copy of the same 200 MB as the yardstick of merely touching them, and
// the memory the decoder took beyond the file's own bytes (the peak resident
// size over the decodes, less the resident size before them).
//
//   flipbook_skipped_chunks [megabytes (default 200)]

#include "picture/PictureDecoder.h"
#include "support/pictures/PngWriter.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <png.h>
#include <string>
#include <vector>

namespace {

using namespace flipbook;
using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 5;

// A figure from /proc/self/status, in megabytes.
double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(std::strlen(field) + 1)) / 1024.0;
        }
    }
    return -1;
}

// Starts the peak resident size afresh from the present one.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The fastest of a few runs, in milliseconds.
template <typename Work> double fastestMs(Work&& work)
{
    double best = 1e300;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = Clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

double decodeMs(const QByteArray& png)
{
    PictureDecoder decoder;
    return fastestMs([&] {
        if (const PictureLoad load = decoder.decode(png); !load.succeeded()) {
            std::fprintf(stderr, "the frame did not decode: %s\n", qPrintable(load.failure));
            std::exit(1);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    const qsizetype chunkMegabytes = argc > 1 ? std::atoi(argv[1]) : 200;
    const qsizetype chunkBytes = chunkMegabytes * 1024 * 1024;
    const QByteArray plain =
        fixtures::writePng(fixtures::patternPng(PNG_COLOR_TYPE_RGB, 8, {640, 480}, false, false));
    const QByteArray filler(chunkBytes, '\x5A');

    std::vector<char> copy(static_cast<std::size_t>(chunkBytes));
    const double copyMs =
        fastestMs([&] { std::memcpy(copy.data(), filler.constData(), copy.size()); });
    const double plainMs = decodeMs(plain);
    // One figure a line, as "name value unit"; the picture itself takes 1.2 MB.
    std::printf("chunk_mb %lld MB\n", static_cast<long long>(chunkMegabytes));
    std::printf("decode_ms_plain %.2f ms\n", plainMs);
    std::printf("copy_ms_chunk %.1f ms\n", copyMs);

    for (const char* type : {"iCCP", "zTXt"}) {
        const QByteArray big = fixtures::withPngChunkBeforeData(plain, type, filler);
        resetPeakMemory();
        const double before = statusMegabytes("VmRSS:");
        const double bigMs = decodeMs(big);
        const double grown = statusMegabytes("VmHWM:") - before;
        std::printf("decode_ms_%s %.1f ms\n", type, bigMs);
        std::printf("decode_vs_plain_%s %.1f ratio\n", type, bigMs / plainMs);
        std::printf("decode_vs_copy_%s %.2f ratio\n", type, bigMs / copyMs);
        std::printf("peak_growth_mb_%s %.1f MB\n", type, grown);
    }
    return 0;
}
