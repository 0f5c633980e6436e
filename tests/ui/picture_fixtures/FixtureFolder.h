#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace flipbook::fixtures {

// A fresh folder for one test's frame files, removed with everything in it
// when the test ends.
class FixtureFolder {
public:
    FixtureFolder();

    QString path(const QString& name) const;
    // The path of name, its folder made if it was missing.
    QString makeParentOf(const QString& name) const;
    // Writes bytes to a file in the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

} // namespace flipbook::fixtures
