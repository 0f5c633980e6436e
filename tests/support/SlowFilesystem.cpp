// A read-only filesystem of the tests' own, slow on purpose, standing for a
// network folder or a sleeping disk under the frames:
//
//   flipbook_slow_fs [--delay-ms N] [--delay-file FILE MS] [--stall NAME]
//                    [--stall-once NAME] [--stall-until-usr1 NAME] [--short NAME]
//                    [--restamp NAME] [--not-connected NAME] FOLDER MOUNTPOINT
//
// It shows FOLDER's files at MOUNTPOINT. Every lookup, open and read first
// sleeps N ms. Every open of FILE sleeps MS ms more, so that one frame comes
// late each time round while the others come at once. A read of the file
// NAME never returns (--stall), or only the first one (--stall-once), or
// every one until the filesystem gets SIGUSR1 and answers them all, as a
// server back from an outage (--stall-until-usr1). Other faults of real
// filesystems, each for the entry NAME: its size is given as 1000 bytes more
// than its reads hold, as a network file cut short (--short); every look at
// it gives a new modification time, as a file being written does
// (--restamp); it and everything in it answer "Transport endpoint is not
// connected", as a network or FUSE mount whose server has gone does
// (--not-connected). The kernel is told to cache nothing, so every read of
// the program reaches it. It runs in the foreground until it is killed or
// unmounted, and unmounts itself when it dies.
#define FUSE_USE_VERSION 31
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Settings {
    std::string folder;
    int delayMs = 0;
    std::string delayedFile;
    int delayedFileMs = 0;
    std::string stalled;
    bool stallOnce = false;
    bool stallUntilSignal = false;
    std::string shortened;
    std::string restamped;
    std::string disconnected;
};

Settings g_settings;
std::atomic<int> g_stalledReads{0};
volatile std::sig_atomic_t g_answering = 0;

void startAnswering(int)
{
    g_answering = 1;
}

std::atomic<long> g_stamps{0};

constexpr off_t kMissingBytes = 1000;

// Whether path is the entry called name, straight under the mount point.
bool isEntry(const char* path, const std::string& name)
{
    return !name.empty() && path == "/" + name;
}

// Whether path is that entry or lies inside it.
bool isWithin(const char* path, const std::string& name)
{
    return isEntry(path, name) ||
           (!name.empty() && std::string(path).starts_with("/" + name + "/"));
}

std::string backing(const char* path)
{
    return g_settings.folder + path;
}

// Each operation is written down as it begins, so a test can tell that a
// read is under way before it acts on it.
void note(const char* operation, const char* path)
{
    std::fprintf(stderr, "%s %s\n", operation, path);
    std::fflush(stderr);
}

void delay()
{
    if (g_settings.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(g_settings.delayMs));
    }
}

void* init(fuse_conn_info*, fuse_config* config)
{
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->kernel_cache = 0;
    return nullptr;
}

int getattr(const char* path, struct stat* st, fuse_file_info*)
{
    note("getattr", path);
    delay();
    if (isWithin(path, g_settings.disconnected)) {
        return -ENOTCONN;
    }
    if (lstat(backing(path).c_str(), st) != 0) {
        return -errno;
    }
    if (isEntry(path, g_settings.shortened)) {
        st->st_size += kMissingBytes;
    }
    if (isEntry(path, g_settings.restamped)) {
        st->st_mtim.tv_nsec = (st->st_mtim.tv_nsec + ++g_stamps) % 1'000'000'000;
    }
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags)
{
    delay();
    if (isWithin(path, g_settings.disconnected)) {
        return -ENOTCONN;
    }
    DIR* dir = opendir(backing(path).c_str());
    if (!dir) {
        return -errno;
    }
    while (const dirent* entry = ::readdir(dir)) {
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    }
    closedir(dir);
    return 0;
}

bool isFile(const char* path, const std::string& name)
{
    const char* last = std::strrchr(path, '/');
    return !name.empty() && last && name == last + 1;
}

int open(const char* path, fuse_file_info* info)
{
    note("open", path);
    delay();
    if (isWithin(path, g_settings.disconnected)) {
        return -ENOTCONN;
    }
    if (isFile(path, g_settings.delayedFile)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(g_settings.delayedFileMs));
    }
    if ((info->flags & O_ACCMODE) != O_RDONLY) {
        return -EROFS;
    }
    const int fd = ::open(backing(path).c_str(), O_RDONLY);
    if (fd < 0) {
        return -errno;
    }
    info->fh = static_cast<uint64_t>(fd);
    info->direct_io = 1;
    return 0;
}

int read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    note("read", path);
    delay();
    if (isFile(path, g_settings.stalled) &&
        (!g_settings.stallOnce || g_stalledReads.fetch_add(1) == 0)) {
        // Held as a server that has gone away holds it: for ever, or until
        // it is back.
        while (!(g_settings.stallUntilSignal && g_answering)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    const ssize_t got = pread(static_cast<int>(info->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int release(const char*, fuse_file_info* info)
{
    close(static_cast<int>(info->fh));
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: flipbook_slow_fs [--delay-ms N] [--delay-file FILE MS] "
                         "[--stall NAME] [--stall-once NAME] [--stall-until-usr1 NAME] "
                         "[--short NAME] [--restamp NAME] [--not-connected NAME] "
                         "FOLDER MOUNTPOINT\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> places;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--delay-ms" && i + 1 < argc) {
            g_settings.delayMs = std::stoi(argv[++i]);
        } else if (arg == "--delay-file" && i + 2 < argc) {
            g_settings.delayedFile = argv[++i];
            g_settings.delayedFileMs = std::stoi(argv[++i]);
        } else if ((arg == "--stall" || arg == "--stall-once") && i + 1 < argc) {
            g_settings.stalled = argv[++i];
            g_settings.stallOnce = arg == "--stall-once";
        } else if (arg == "--stall-until-usr1" && i + 1 < argc) {
            g_settings.stalled = argv[++i];
            g_settings.stallUntilSignal = true;
            std::signal(SIGUSR1, startAnswering);
        } else if (arg == "--short" && i + 1 < argc) {
            g_settings.shortened = argv[++i];
        } else if (arg == "--restamp" && i + 1 < argc) {
            g_settings.restamped = argv[++i];
        } else if (arg == "--not-connected" && i + 1 < argc) {
            g_settings.disconnected = argv[++i];
        } else if (arg.starts_with("--")) {
            return usage();
        } else {
            places.push_back(arg);
        }
    }
    if (places.size() != 2) {
        return usage();
    }
    // FUSE works from the root folder; the backing folder must not depend on
    // where it was started.
    char* absolute = realpath(places[0].c_str(), nullptr);
    if (!absolute) {
        std::perror(places[0].c_str());
        return 1;
    }
    g_settings.folder = absolute;
    std::free(absolute);

    // Only what a reader of frames needs; everything else is refused.
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    operations.release = release;
    // The kernel is told to cache nothing, so every read comes here.
    operations.init = init;

    std::vector<std::string> fuseArguments = {argv[0], "-f", "-o", "ro,auto_unmount", places[1]};
    std::vector<char*> fuseArgv;
    for (std::string& argument : fuseArguments) {
        fuseArgv.push_back(argument.data());
    }
    fuseArgv.push_back(nullptr);
    return fuse_main(static_cast<int>(fuseArguments.size()), fuseArgv.data(), &operations, nullptr);
}
