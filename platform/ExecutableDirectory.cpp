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
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(executablePath(), error);
    if (error) {
        path = executablePath();
    }
    std::string folder = path.parent_path().string();
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

} // namespace flipbook
