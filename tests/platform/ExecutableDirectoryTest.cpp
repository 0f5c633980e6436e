#include "platform/ExecutableDirectory.h"

#include "platform/SystemRuntimeServices.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace flipbook {
namespace {

namespace fs = std::filesystem;

// Runs a program and returns what it printed.
std::string outputOf(const fs::path& program)
{
    const std::string command = "'" + program.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    std::array<char, 256> chunk{};
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) {
        output.append(chunk.data(), n);
    }
    return output;
}

class ExecutableDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("flipbook-exedir-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

// The frames are found beside the real program, so a link to it elsewhere
// (a bin/ folder) must still report the real program's folder, and awkward
// folder names must come back byte for byte.
TEST_F(ExecutableDirectoryTest, ReportsTheRealFolderThroughLinksAndAwkwardNames)
{
    const fs::path realFolder = root / "flip book" / u8"フレーム ü";
    fs::create_directories(realFolder);
    const fs::path program = realFolder / "print-dir";
    fs::copy_file(PRINT_EXECUTABLE_DIRECTORY, program);

    const fs::path binFolder = root / "bin";
    fs::create_directories(binFolder);
    fs::create_symlink(program, binFolder / "print-dir");

    EXPECT_EQ(outputOf(program), realFolder.string());
    EXPECT_EQ(outputOf(binFolder / "print-dir"), realFolder.string());
}

TEST(SystemRuntimeServices, ExecutableDirectoryIsTheFolderOfThisTest)
{
    const SystemRuntimeServices services;
    const fs::path expected = fs::canonical(PLATFORM_TESTS_FILE).parent_path();
    EXPECT_EQ(services.ExecutableDirectory(), expected.string());
    EXPECT_NE(services.ExecutableDirectory().back(), '/');
}

} // namespace
} // namespace flipbook
