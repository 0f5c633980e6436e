#include "app/FrameFolder.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace flipbook {
namespace {

constexpr int kDirectoryOnly = O_PATH | O_DIRECTORY | O_CLOEXEC;
// The longest frame name the player appends to the folder.
constexpr std::string_view kFrameName = "/M131.jpg";

QString complaint(const QByteArray& given, const QString& why)
{
    return QStringLiteral("flipbook: \"%1\" %2\n").arg(QFile::decodeName(given), why);
}

// A path longer than the system's limit is opened one name at a time, each
// relative to the folder before it, as the limit applies to one call's path
// only. Returns the descriptor, or -1 with errno set.
int openByParts(const QByteArray& given)
{
    int folder = given.startsWith('/') ? ::open("/", kDirectoryOnly) : ::open(".", kDirectoryOnly);
    for (const QByteArray& name : given.split('/')) {
        if (folder < 0 || name.isEmpty()) {
            continue;
        }
        const int next = ::openat(folder, name.constData(), kDirectoryOnly);
        const int error = errno;
        ::close(folder);
        folder = next;
        errno = error;
    }
    return folder;
}

int openDirectory(const QByteArray& given)
{
    const int folder = ::open(given.constData(), kDirectoryOnly);
    if (folder < 0 && errno == ENAMETOOLONG) {
        return openByParts(given);
    }
    return folder;
}

// The folder's real path as the kernel keeps it for the descriptor, links
// resolved; empty when it is longer than the kernel will say.
std::string realPath(const std::string& descriptorPath)
{
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink(descriptorPath.c_str(), path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
        return {};
    }
    path.resize(static_cast<std::size_t>(length));
    return path;
}

bool survivesAsText(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

bool isFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

FrameFolder::FrameFolder(FrameFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_heldOpen(std::exchange(other.m_heldOpen, -1))
{}

FrameFolder& FrameFolder::operator=(FrameFolder&& other) noexcept
{
    std::swap(m_path, other.m_path);
    std::swap(m_heldOpen, other.m_heldOpen);
    return *this;
}

FrameFolder::~FrameFolder()
{
    if (m_heldOpen >= 0) {
        ::close(m_heldOpen);
    }
}

std::variant<FrameFolder, QString> FrameFolder::open(const QByteArray& given)
{
    FrameFolder folder;
    folder.m_heldOpen = openDirectory(given);
    if (folder.m_heldOpen < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return complaint(given, QStringLiteral("is not a folder."));
        }
        if (error == ENAMETOOLONG) {
            return complaint(given, QStringLiteral("has a name longer than the system allows."));
        }
        return complaint(given, QStringLiteral("cannot be opened: %1.")
                                    .arg(QString::fromLocal8Bit(std::strerror(error))));
    }

    const std::string heldPath = "/proc/self/fd/" + std::to_string(folder.m_heldOpen);
    const std::string real = realPath(heldPath);
    const bool fitsTheLimit = !real.empty() && real.size() + kFrameName.size() < PATH_MAX;
    if (fitsTheLimit && survivesAsText(real)) {
        ::close(std::exchange(folder.m_heldOpen, -1));
        folder.m_path = real;
        return folder;
    }
    // Without /proc the open folder has no name to be read through.
    if (!isFolder(heldPath)) {
        return complaint(given, fitsTheLimit
                                    ? QStringLiteral("cannot be played: the folder's name is "
                                                     "not valid UTF-8.")
                                    : QStringLiteral("cannot be played: the path is longer "
                                                     "than the system allows."));
    }
    folder.m_path = heldPath;
    return folder;
}

} // namespace flipbook
