// Times a program's start-up as the display server sees it:
//
//   startup_watch PROGRAM [ARGUMENT...]
//
// Launches PROGRAM on the X display named by DISPLAY, prints the milliseconds
// from just before the launch to the server's report that a top-level window
// was mapped, then ends the program. The watcher listens on the root window
// before the launch, so it neither polls nor misses the moment, and it needs
// nothing from the program watched: the program is timed exactly as shipped.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

constexpr int kGiveUpMs = 20'000;

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// xcb hands out events and errors in malloc'ed memory.
struct MallocFreer {
    void operator()(void* memory) const { std::free(memory); }
};

using Clock = std::chrono::steady_clock;

bool listenForTopLevelMaps(xcb_connection_t* connection)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    const std::unique_ptr<xcb_generic_error_t, MallocFreer> error(
        xcb_request_check(connection, cookie));
    return error == nullptr;
}

// True once a top-level window has been mapped, false when the time ran out
// or the connection broke.
bool awaitTopLevelMap(xcb_connection_t* connection, Clock::time_point giveUp)
{
    pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (const std::unique_ptr<xcb_generic_event_t, MallocFreer> event{
            xcb_poll_for_event(connection)}) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                return true;
            }
        }
        if (xcb_connection_has_error(connection)) {
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
        if (left.count() <= 0 || poll(&server, 1, int(left.count())) < 0) {
            return false;
        }
    }
}

void endProgram(pid_t program)
{
    kill(program, SIGTERM);
    int status = 0;
    waitpid(program, &status, 0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_watch PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) || !listenForTopLevelMaps(connection.get())) {
        std::fprintf(stderr, "startup_watch: cannot watch the display\n");
        return 1;
    }

    const Clock::time_point launched = Clock::now();
    pid_t program = 0;
    if (posix_spawn(&program, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "startup_watch: cannot launch %s\n", argv[1]);
        return 1;
    }
    const bool mapped =
        awaitTopLevelMap(connection.get(), launched + std::chrono::milliseconds(kGiveUpMs));
    const Clock::time_point seen = Clock::now();
    endProgram(program);
    if (!mapped) {
        std::fprintf(stderr, "startup_watch: %s mapped no window\n", argv[1]);
        return 1;
    }
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(seen - launched).count());
    return 0;
}
