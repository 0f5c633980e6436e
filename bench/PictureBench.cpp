// Prints, one "name value unit" a line, how long PictureReader::read takes
// for a frame against the limit: reading the same file and decoding it with
// TurboJPEG into a buffer kept between frames. The two are measured turn
// about in one run, so their ratio holds on a busy machine.
#include "BenchFrames.h"
#include "ui/picture/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The name goes into both the JPEG's file name and the printed figure names, and rounds is how
// many timed pairs measure takes.
struct FrameSize {
    const char* name;
    QSize size;
    int rounds;
};

// A unique_ptr to void cannot delete its pointer by itself, so this gives the TurboJPEG handle
// back. It is not called for a null handle.
struct TjCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

double milliseconds(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. With 25
// values it returns index 12, with 120 the mean of indices 59 and 60.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The least any reader can do: read the file into a kept buffer and decode
// it into another.
class BareDecoder {
public:
    BareDecoder() : m_handle(tjInitDecompress()) {}

    void read(const QByteArray& path)
    {
        const int fd = ::open(path.constData(), O_RDONLY);
        struct stat status {};
        ::fstat(fd, &status);
        // Resizing to the same or a smaller size keeps the storage, so repeated reads of one file
        // allocate only the first time. The same goes for m_pixels below.
        m_file.resize(static_cast<std::size_t>(status.st_size));
        std::size_t total = 0;
        // One read may return fewer bytes than asked for, so the loop goes on from total until the
        // buffer is full, the file ends or a read fails.
        while (total < m_file.size()) {
            const ssize_t got = ::read(fd, m_file.data() + total, m_file.size() - total);
            if (got <= 0) {
                break;
            }
            total += static_cast<std::size_t>(got);
        }
        ::close(fd);
        int width = 0;
        int height = 0;
        int sampling = 0;
        int colorspace = 0;
        tjDecompressHeader3(m_handle.get(), m_file.data(), m_file.size(), &width, &height,
                            &sampling, &colorspace);
        // Four bytes a pixel with no row padding, matching the width * 4 pitch below: 4000 x 3000
        // takes 48,000,000 bytes. The cast comes first so that the whole product is computed as
        // size_t.
        m_pixels.resize(static_cast<std::size_t>(width) * height * 4);
        if (tjDecompress2(m_handle.get(), m_file.data(), m_file.size(), m_pixels.data(), width,
                          width * 4, height, TJPF_BGRX, 0) != 0) {
            throw std::runtime_error(tjGetErrorStr2(m_handle.get()));
        }
    }

private:
    std::unique_ptr<void, TjCloser> m_handle;
    std::vector<unsigned char> m_file;
    std::vector<unsigned char> m_pixels;
};

void measure(const FrameSize& frame, const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("%1.jpg").arg(frame.name));
    {
        QFile file(path);
        const QByteArray jpeg = flipbook::bench::detailedJpeg(frame.size, 42);
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
            throw std::runtime_error("cannot write the frame");
        }
        std::printf("file_kb_%s %.1f kB\n", frame.name, jpeg.size() / 1024.0);
    }
    const QByteArray nativePath = QFile::encodeName(path);

    // As the window uses it: the shown picture is handed back once the next
    // one is on screen.
    flipbook::PictureReader reader;
    QImage shown;
    BareDecoder bare;
    const auto readerTick = [&] {
        flipbook::PictureLoad load = reader.read(path);
        if (!load.succeeded()) {
            throw std::runtime_error(load.failure.toStdString());
        }
        // The new picture becomes the shown one and the previous one goes to the reader. On the
        // first call that is a null image. The hand-back falls inside the timed tick.
        reader.recycle(std::exchange(shown, std::move(load.image)));
    };

    // Untimed rounds, so that first allocations and a cold file cache stay out of the medians. By
    // the second one a real picture is being recycled.
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        readerTick();
        bare.read(nativePath);
    }
    std::vector<double> readerTimes;
    std::vector<double> bareTimes;
    for (int round = 0; round < frame.rounds; ++round) {
        const Clock::time_point start = Clock::now();
        readerTick();
        // One reading ends the reader's time and starts the bare decoder's. The results are stored
        // after the last reading, so growing the vectors is not timed.
        const Clock::time_point middle = Clock::now();
        bare.read(nativePath);
        const Clock::time_point end = Clock::now();
        readerTimes.push_back(milliseconds(middle - start));
        bareTimes.push_back(milliseconds(end - middle));
    }
    const double readMs = median(readerTimes);
    const double limitMs = median(bareTimes);
    std::printf("read_ms_%s %.3f ms\n", frame.name, readMs);
    std::printf("limit_ms_%s %.3f ms\n", frame.name, limitMs);
    // A ratio of 1 means no cost beyond the bare decode; 6 ms against 5 ms prints 1.200.
    std::printf("read_vs_limit_%s %.3f ratio\n", frame.name, readMs / limitMs);
    std::fflush(stdout);
}

} // namespace

int main()
{
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    // Larger frames take longer each, so they get fewer rounds.
    const FrameSize sizes[] = {
        {"small", {297, 185}, 600},
        {"medium", {1024, 768}, 120},
        {"large", {4000, 3000}, 25},
    };
    // The first failure ends the run with status 1, skipping the remaining sizes. Figures of
    // finished sizes are already flushed.
    try {
        for (const FrameSize& frame : sizes) {
            measure(frame, QDir(folder.path()));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
