/*
 * Keeps one test's files in a temporary folder of its own. Writing goes through making the parent
 * folders first, so a name may hold subfolders, and a failure to make the folder or write the file
 * throws instead of leaving the test without its fixture.
 */
#include "picture_fixtures/FixtureFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace flipbook::fixtures {

FixtureFolder::FixtureFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/flipbook-picture-XXXXXX"))
{
    if (!m_dir.isValid()) {
        throw std::runtime_error("cannot make a temporary folder");
    }
}

QString FixtureFolder::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QString FixtureFolder::makeParentOf(const QString& name) const
{
    const QString filePath = path(name);
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    return filePath;
}

QString FixtureFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString filePath = makeParentOf(name);
    QFile file(filePath);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write a fixture file");
    }
    return filePath;
}

} // namespace flipbook::fixtures
