#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <variant>

namespace flipbook {

// The folder named on the command line, opened and checked before the window
// exists, and the path the frame files are then read through.
//
// The frame paths reach the picture reader as text, decoded and encoded again
// by the file-name rules of Qt (UTF-8), and must fit the system's path limit.
// A folder whose real path survives both is played by that path, so the
// reports name it; any other is held open here and played through the
// kernel's name for the open folder, /proc/self/fd/N, which always does.
class FrameFolder {
public:
    FrameFolder() = default; // none named: GCL beside the program
    FrameFolder(FrameFolder&& other) noexcept;
    FrameFolder& operator=(FrameFolder&& other) noexcept;
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;
    ~FrameFolder();

    // The folder named by these bytes, as the system stores names, or the
    // complaint to print, starting "flipbook: " and ending in a newline.
    static std::variant<FrameFolder, QString> open(const QByteArray& given);

    // The folder the frame files are read from, as the bytes of a path;
    // empty when none was named.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    int m_heldOpen = -1;
};

} // namespace flipbook
