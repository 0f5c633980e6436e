#include "app/CommandLine.h"

#include "support/QStringPrinting.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using Action = CommandLine::Action;

CommandLine parse(const QStringList& arguments)
{
    QList<QByteArray> bytes{"flipbook"};
    for (const QString& argument : arguments) {
        bytes << QFile::encodeName(argument);
    }
    return parseCommandLine(bytes, QStringLiteral("9.8.7"));
}

QString folderOf(const CommandLine& line)
{
    return QFile::decodeName(QByteArray::fromStdString(line.frameFolder.path()));
}

struct ActionCase {
    QStringList arguments;
    Action action;
};

// Which answer each command line gets. Qt's options are written with one dash
// and may carry a value, so they must neither be called unknown nor be taken
// for the folder.
TEST(CommandLineTest, EachLineGetsItsAnswer)
{
    const std::vector<ActionCase> cases = {
        {{}, Action::Play},
        {{"--help"}, Action::ShowHelp},
        {{"-h"}, Action::ShowHelp},
        {{"-help"}, Action::ShowHelp},
        {{"--version"}, Action::ShowVersion},
        {{"-v"}, Action::ShowVersion},
        {{"-style", "fusion"}, Action::Play},
        {{"-style=fusion"}, Action::Play},
        {{"--style", "fusion"}, Action::Play},
        {{"-platform", "offscreen", "-reverse", "-qwindowtitle", "x"}, Action::Play},
        {{"-style", "fusion", "--version"}, Action::ShowVersion},
        {{"-x"}, Action::Refuse},
        {{"--frames", "/tmp"}, Action::Refuse},
        {{"-style"}, Action::Refuse},
        {{"/", "/"}, Action::Refuse},
        {{"/no/such/folder/anywhere"}, Action::Refuse},
    };
    for (const ActionCase& one : cases) {
        EXPECT_EQ(parse(one.arguments).action, one.action) << one.arguments.join(' ').toStdString();
    }
}

TEST(CommandLineTest, HelpNamesTheFolderArgumentAndVersionTheVersion)
{
    const QString help = parse({"--help"}).text;
    EXPECT_TRUE(help.startsWith("Usage: flipbook [options] [folder]\n")) << help.toStdString();
    EXPECT_TRUE(help.contains("M131.jpg to M134.jpg")) << help.toStdString();
    EXPECT_EQ(parse({"--version"}).text, "flipbook 9.8.7\n");
}

// A mistake is named first, then the usage follows, for the reader on the
// terminal; a folder that is not there is named alone.
TEST(CommandLineTest, AMistakeIsNamedBeforeTheUsage)
{
    const QString unknown = parse({"--frames"}).text;
    EXPECT_TRUE(unknown.startsWith("flipbook: Unknown option 'frames'.\nUsage: flipbook"))
        << unknown.toStdString();
    EXPECT_EQ(parse({"/no/such/folder"}).text, "flipbook: \"/no/such/folder\" is not a folder.\n");
    // The arguments are read as bytes; what is named is shown as the text it is.
    EXPECT_TRUE(parse({"--fr\u00e4me"}).text.startsWith("flipbook: Unknown option 'fr\u00e4me'."))
        << parse({"--fr\u00e4me"}).text.toStdString();
    EXPECT_EQ(parse({"/no/such/\u00e4"}).text, "flipbook: \"/no/such/\u00e4\" is not a folder.\n");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("M131.jpg");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(parse({file}).action, Action::Refuse);
}

// The folder is handed on as its real path: relative names and links are
// resolved, so the report names where the frames were really read from.
TEST(CommandLineTest, TheFolderIsResolvedToItsRealPath)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath("real frames"));
    ASSERT_TRUE(QFile::link(root.filePath("real frames"), root.filePath("link")));
    const QString real = QDir(root.filePath("real frames")).canonicalPath();

    EXPECT_EQ(folderOf(parse({root.filePath("link")})), real);
    EXPECT_EQ(folderOf(parse({root.filePath("link/../real frames/.")})), real);
    const QString before = QDir::currentPath();
    QDir::setCurrent(root.path());
    EXPECT_EQ(folderOf(parse({"link"})), real);
    QDir::setCurrent(before);
    EXPECT_EQ(folderOf(parse({})), QString());
}

TEST(CommandLineTest, QtsPlatformAndDisplayOptionsAreKeptForTheMessage)
{
    const CommandLine line = parse({"-platform", "xcb", "-display=:5"});
    EXPECT_EQ(line.qtPlatform, "xcb");
    EXPECT_EQ(line.qtDisplay, ":5");
}

struct QtShareCase {
    QStringList arguments;
    int qtArgumentCount; // the program's name counted
};

// Qt reads its options from every argument it is given and knows no "--", so
// a folder written after "--" must not reach it.
TEST(CommandLineTest, WhatFollowsTheEndOfOptionsIsKeptFromQt)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath("-reverse"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(root.path());

    const std::vector<QtShareCase> cases = {
        {{}, 1},
        {{"."}, 2},
        {{"-reverse", "."}, 3},
        {{"--", "-reverse"}, 1},
        {{"-style", "fusion", "--", "-reverse"}, 3},
        {{"-reverse", "--", "."}, 2},
    };
    for (const QtShareCase& one : cases) {
        const CommandLine line = parse(one.arguments);
        const std::string shown = one.arguments.join(' ').toStdString();
        EXPECT_EQ(line.action, Action::Play) << shown;
        EXPECT_EQ(line.qtArgumentCount, one.qtArgumentCount) << shown;
    }
    QDir::setCurrent(before);
}

} // namespace
} // namespace flipbook
