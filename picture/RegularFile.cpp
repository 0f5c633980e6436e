#include "picture/RegularFile.h"

#include "picture/FileDescriptor.h"
#include "picture/PictureFailures.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace flipbook {
namespace {

// Rereads of a file whose size or time moves under the read before giving up on it.
constexpr int kReadAttempts = 3;
// A buffer far larger than the file is handed back to the system rather than
// kept for ever after one huge frame.
constexpr qint64 kKeptSlackBytes = 16 * 1024 * 1024;

QString systemFailure(int error)
{
    if (error == ENOENT || error == ENOTDIR) {
        return picture_failure::fileNotFound();
    }
    return QString::fromStdString(std::generic_category().message(error));
}

// What tells one version of a file from the next.
bool sameVersion(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads up to count bytes at offset; returns how many it got, or -1.
qint64 readAt(int fd, char* into, qint64 count, qint64 offset)
{
    qint64 total = 0;
    while (total < count) {
        const ssize_t got = ::pread(fd, into + total, static_cast<size_t>(count - total),
                                    static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

void fitBuffer(QByteArray& bytes, qint64 size)
{
    if (bytes.capacity() > 2 * size + kKeptSlackBytes) {
        bytes = QByteArray();
    }
    bytes.resize(static_cast<qsizetype>(size));
}

} // namespace

std::optional<QString> readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.resize(0);
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat status {};
    if (::stat(nativePath.constData(), &status) != 0) {
        return systemFailure(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return picture_failure::notRegularFile();
    }
    // O_NONBLOCK: if a pipe or device replaced the file since the check, the
    // open and the check below must not wait on it.
    const FileDescriptor file(
        ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return systemFailure(errno);
    }
    // Whether the size or the time moved between the checks around a read:
    // only then has the file changed, and only then is it read again.
    bool moved = false;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        struct stat before {};
        if (::fstat(file.get(), &before) != 0) {
            return systemFailure(errno);
        }
        if (!S_ISREG(before.st_mode)) {
            return picture_failure::notRegularFile();
        }
        if (before.st_size > maxBytes) {
            return picture_failure::tooLargeFile(before.st_size);
        }
        fitBuffer(bytes, before.st_size);
        const qint64 got = readAt(file.get(), bytes.data(), before.st_size, 0);
        if (got < 0) {
            return systemFailure(errno);
        }
        char beyond = 0;
        const qint64 extra = readAt(file.get(), &beyond, 1, before.st_size);
        struct stat after {};
        if (::fstat(file.get(), &after) != 0) {
            return systemFailure(errno);
        }
        if (!sameVersion(before, after)) {
            moved = true;
            continue;
        }
        if (got < before.st_size) {
            bytes.resize(0);
            return picture_failure::endedBeforeItsSize();
        }
        if (extra == 0) {
            return std::nullopt;
        }
        // More bytes than the size, with neither size nor time moved: a
        // filesystem whose size lags behind a writer. Read it again.
    }
    bytes.resize(0);
    return moved ? picture_failure::keptChanging() : picture_failure::wentBeyondItsSize();
}

} // namespace flipbook
