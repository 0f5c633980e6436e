#include "app/FrameFolder.h"

#include "support/QStringPrinting.h"

#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace flipbook {
namespace {

constexpr char kContent[] = "frame one";

// Makes the folder by its bytes, one name at a time so no call sees more
// than one name, and puts a frame file into it.
bool makeFolderWithFrame(const QByteArray& root, const QList<QByteArray>& names)
{
    int folder = ::open(root.constData(), O_PATH | O_DIRECTORY);
    for (const QByteArray& name : names) {
        const bool made = ::mkdirat(folder, name.constData(), 0700) == 0;
        const int next = made ? ::openat(folder, name.constData(), O_PATH | O_DIRECTORY) : -1;
        ::close(folder);
        folder = next;
        if (folder < 0) {
            return false;
        }
    }
    const int file = ::openat(folder, "M131.jpg", O_WRONLY | O_CREAT, 0600);
    const bool written = file >= 0 && ::write(file, kContent, sizeof kContent) ==
                                          static_cast<ssize_t>(sizeof kContent);
    ::close(file);
    ::close(folder);
    return written;
}

// Removes what the folder at descriptor `parent` holds under `name`, one name
// at a time as it was made: QTemporaryDir cannot reach below the path limit.
void removeTree(int parent, const char* name)
{
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (folder < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* const entries = ::fdopendir(folder);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string child = entry->d_name;
        if (child != "." && child != "..") {
            removeTree(folder, child.c_str());
        }
    }
    ::closedir(entries);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The frame file as the window reaches it: the player joins the path, the
// window decodes it to text and the reader encodes it again to open it.
std::string frameThroughTheWindow(const FrameFolder& folder)
{
    const QString text = QFile::decodeName(QByteArray::fromStdString(folder.path() + "/M131.jpg"));
    QFile file(QFile::decodeName(QFile::encodeName(text)));
    if (!file.open(QIODevice::ReadOnly)) {
        return "cannot open " + text.toStdString() + ": " + file.errorString().toStdString();
    }
    return file.readAll().toStdString();
}

struct FolderCase {
    const char* what;
    QList<QByteArray> names;
};

// A folder that exists is played whatever its name's bytes and however long
// its path: the frame read through the window's path is the file in it.
TEST(FrameFolderTest, AnyFolderThatExistsIsReadThroughThePathItGives)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray root = QFile::encodeName(scratch.path());
    const QByteArray longName(200, 'n');
    QList<QByteArray> deep;
    for (int depth = 0; depth * (longName.size() + 1) <= PATH_MAX; ++depth) {
        deep << longName + QByteArray::number(depth);
    }
    const std::vector<FolderCase> cases = {
        {"plain", {"frames"}},
        {"UTF-8", {"Bilder \xc3\xa4"}},
        {"not UTF-8", {"Bilder \xe4\xff"}},
        {"longer than PATH_MAX", deep},
    };
    for (const FolderCase& one : cases) {
        SCOPED_TRACE(one.what);
        ASSERT_TRUE(makeFolderWithFrame(root, one.names));
        const auto opened = FrameFolder::open(root + '/' + one.names.join('/'));
        ASSERT_TRUE(std::holds_alternative<FrameFolder>(opened))
            << std::get<QString>(opened).toStdString();
        EXPECT_EQ(frameThroughTheWindow(std::get<FrameFolder>(opened)),
                  std::string(kContent, sizeof kContent));
        removeTree(AT_FDCWD, (root + '/' + one.names.front()).constData());
    }
}

// A folder whose name survives as text is named by its real path, as the
// reports show it.
TEST(FrameFolderTest, AFolderWithATextNameIsItsRealPath)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray root = QFile::encodeName(scratch.path());
    ASSERT_TRUE(makeFolderWithFrame(root, {"frames"}));
    const auto opened = FrameFolder::open(root + "/frames/../frames/.");
    ASSERT_TRUE(std::holds_alternative<FrameFolder>(opened));
    char real[PATH_MAX];
    ASSERT_NE(::realpath((root + "/frames").constData(), real), nullptr);
    EXPECT_EQ(std::get<FrameFolder>(opened).path(), std::string(real));
}

TEST(FrameFolderTest, WhatIsNoFolderIsSaidSo)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray root = QFile::encodeName(scratch.path());
    ASSERT_TRUE(makeFolderWithFrame(root, {}));
    for (const QByteArray& given : {root + "/M131.jpg", root + "/missing"}) {
        const auto opened = FrameFolder::open(given);
        ASSERT_TRUE(std::holds_alternative<QString>(opened));
        EXPECT_EQ(std::get<QString>(opened),
                  "flipbook: \"" + QFile::decodeName(given) + "\" is not a folder.\n");
    }
}

} // namespace
} // namespace flipbook
