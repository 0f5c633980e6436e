// The least a program can do to play the flip-book on X, the floor the
// program's whole-process cost is held against:
//
//   flipbook_floor_client PROGRAM_FOLDER PERIOD_MS PLAY_MS
//
// A plain window of the program's size; every period it reads the next of the
// four frame files afresh (from GCL in PROGRAM_FOLDER, as the program finds
// them), decodes it with TurboJPEG straight into a shared memory image and
// puts it with one XShmPutImage where the program's picture lies. No toolkit,
// no controls, no text. After PLAY_MS it prints the processor seconds it took
// per 10 s of play.

#include "BenchSettings.h"
#include "ProcessCpu.h"
#include "picture/FileDescriptor.h"
#include "support/pictures/TurboJpeg.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

// Where the program's picture box shows a picture's top-left pixel.
constexpr int kPictureLeft = 10;
constexpr int kPictureTop = 50;

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void readFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    const flipbook::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        throw std::runtime_error("cannot open " + path);
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            throw std::runtime_error("cannot read " + path);
        }
        done += static_cast<std::size_t>(got);
    }
}

std::string framePath(const std::string& folder, int frame)
{
    return folder + "/GCL/M13" + std::to_string(frame) + ".jpg";
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// An XImage whose pixels live in memory shared with the server, so a put
// copies nothing over the socket.
class SharedImage {
public:
    SharedImage(Display* display, int width, int height) : m_display(display)
    {
        const int screen = DefaultScreen(display);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen),
                                  static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
                                  nullptr, &m_segment, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
        if (!m_image || m_image->bits_per_pixel != 32) {
            throw std::runtime_error("the display has no 32-bit shared memory images");
        }
        m_segment.shmid =
            shmget(IPC_PRIVATE, std::size_t(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (m_segment.shmid < 0) {
            throw std::runtime_error("cannot make a shared memory segment");
        }
        m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        m_segment.readOnly = False;
        XShmAttach(display, &m_segment);
        XSync(display, False);
        // Gone once both sides let go of it, even if this program is killed.
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
    }
    ~SharedImage()
    {
        XShmDetach(m_display, &m_segment);
        m_image->data = nullptr;
        XDestroyImage(m_image);
        shmdt(m_segment.shmaddr);
    }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    XImage* image() const { return m_image; }

private:
    Display* m_display;
    XShmSegmentInfo m_segment{};
    XImage* m_image = nullptr;
};

using flipbook::bench::processCpuSeconds;

int play(const std::string& folder, int periodMs, int playMs)
{
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display || !XShmQueryExtension(display.get())) {
        throw std::runtime_error("no X display with the shared memory extension");
    }
    Display* d = display.get();
    const int screen = DefaultScreen(d);
    const QSize windowSize = flipbook::bench::kProgramWindowSize;
    const Window window = XCreateSimpleWindow(
        d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(windowSize.width()),
        static_cast<unsigned>(windowSize.height()), 0, 0, 0xC0FFFF);
    XSelectInput(d, window, StructureNotifyMask);
    XMapWindow(d, window);
    for (XEvent event; XNextEvent(d, &event) == 0 && event.type != MapNotify;) {
    }

    const flipbook::fixtures::TurboHandle decoder(tjInitDecompress());
    std::vector<unsigned char> bytes;
    readFile(framePath(folder, 1), bytes);
    int width = 0;
    int height = 0;
    int sampling = 0;
    int colourspace = 0;
    if (!decoder || tjDecompressHeader3(decoder.get(), bytes.data(), bytes.size(), &width, &height,
                                        &sampling, &colourspace) != 0) {
        throw std::runtime_error("the first frame is not a JPEG");
    }
    const SharedImage shared(d, width, height);
    XImage* image = shared.image();
    const GC gc = DefaultGC(d, screen);

    const double cpuBefore = processCpuSeconds();
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const double end = monotonicSeconds() + playMs / 1000.0;
    for (int frame = 0; monotonicSeconds() < end; frame = (frame + 1) % 4) {
        next.tv_nsec += long(periodMs) * 1'000'000;
        next.tv_sec += next.tv_nsec / 1'000'000'000;
        next.tv_nsec %= 1'000'000'000;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        readFile(framePath(folder, frame + 1), bytes);
        if (tjDecompress2(decoder.get(), bytes.data(), bytes.size(),
                          reinterpret_cast<unsigned char*>(image->data), width,
                          image->bytes_per_line, height, TJPF_BGRX, 0) != 0) {
            throw std::runtime_error("a frame did not decode");
        }
        XShmPutImage(d, window, gc, image, 0, 0, kPictureLeft, kPictureTop,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), False);
        // The server must be done with the shared pixels before the next
        // decode writes them.
        XSync(d, False);
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
        }
    }
    std::printf("%.4f\n", (processCpuSeconds() - cpuBefore) * 10'000.0 / playMs);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4 || std::atoi(argv[2]) <= 0 || std::atoi(argv[3]) <= 0) {
        std::fprintf(stderr, "usage: flipbook_floor_client FRAME_FOLDER PERIOD_MS PLAY_MS\n");
        return 2;
    }
    try {
        return play(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "flipbook_floor_client: %s\n", error.what());
        return 1;
    }
}
