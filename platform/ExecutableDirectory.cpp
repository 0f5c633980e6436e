#include "platform/ExecutableDirectory.h"

#include "core/RuntimeError.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace flipbook {
namespace {

std::filesystem::path executablePath()
{
    // The kernel keeps this link pointing at the real file, links resolved.
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw RuntimeError(
            "The program cannot find the folder it was started from: " + error.message() + ".");
    }
    return path;
}

} // namespace

std::string executableDirectory()
{
    // The link already names the real file; canonical form only tidies it, so
    // a failure to tidy keeps the path as the kernel gave it.
    const std::filesystem::path path = executablePath();
    std::error_code error;
    const std::filesystem::path tidy = std::filesystem::weakly_canonical(path, error);
    std::string folder = (error ? path : tidy).parent_path().string();
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

} // namespace flipbook
