#include "platform/ExecutableDirectory.h"

#include "core/PathSeparator.h"
#include "core/RuntimeError.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#include <vector>
#endif

namespace flipbook {
namespace {

std::filesystem::path executablePath()
{
#if defined(_WIN32)
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            throw RuntimeError("The program cannot find the folder it was started from.");
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) {
        throw RuntimeError("The program cannot find the folder it was started from.");
    }
    return std::filesystem::path(buffer.data());
#else
    // The kernel keeps this link pointing at the real file, links resolved.
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw RuntimeError(
            "The program cannot find the folder it was started from: " + error.message() + ".");
    }
    return path;
#endif
}

// The text the rest of the program joins names to: the bytes the file system
// uses on POSIX systems, UTF-8 on Windows.
std::string nativeText(const std::filesystem::path& path)
{
#if defined(_WIN32)
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.string();
#endif
}

} // namespace

std::string executableDirectory()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(executablePath(), error);
    if (error) {
        path = executablePath();
    }
    std::string folder = nativeText(path.parent_path());
    while (!folder.empty() && folder.back() == kPathSeparator) {
        folder.pop_back();
    }
    return folder;
}

} // namespace flipbook
