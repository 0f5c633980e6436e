#pragma once

#include "support/pictures/FrameFileRows.h"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <utility>

namespace flipbook::fixtures {

inline constexpr const char* kDamaged = "the file is incomplete or damaged";

// A file cut short by its last count bytes.
inline QByteArray withoutItsLast(const QByteArray& file, qsizetype count)
{
    return file.left(file.size() - count);
}

// A row whose file must show exactly the expected picture, format included.
inline FrameFileRow showsExactly(const char* name, std::function<QByteArray()> bytes,
                                 std::function<QImage()> expected)
{
    const QSize size = expected().size();
    return {name,
            [bytes](const FixtureFolder& folder, const QString& file) {
                return folder.write(file, bytes());
            },
            Shown{size, std::nullopt, std::move(expected)},
            {}};
}

// A row whose file must be refused with these words.
inline FrameFileRow refuses(const char* name, std::function<QByteArray()> bytes,
                            const char* failure)
{
    return {name,
            [bytes](const FixtureFolder& folder, const QString& file) {
                return folder.write(file, bytes());
            },
            std::nullopt, QString::fromUtf8(failure)};
}

} // namespace flipbook::fixtures
