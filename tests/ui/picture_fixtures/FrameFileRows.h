#pragma once

// Every kind of thing that can sit at a frame's path, as a table shared by
// the reader's tests and the window's: each row makes its file from small
// generated pictures and says whether it must show (at what size, in which
// colours) or fail (with which words).

#include "picture_fixtures/FixtureFolder.h"
#include "picture_fixtures/JpegFixtures.h"

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace flipbook::fixtures {

inline constexpr QSize kFrameSize(96, 64);

// A plain quadrant picture of kFrameSize as a JPEG.
QByteArray goodJpeg(const JpegOptions& options = {});

struct Shown {
    QSize size;
    // The quadrant colours expected, or none where the content is not ours to check.
    std::optional<Quadrants> colours;
};

struct FrameFileRow {
    const char* name;
    // Makes whatever the row needs in the folder, at the frame's name there
    // (a relative path such as "GCL/M132.jpg"), and returns the path to read.
    std::function<QString(const FixtureFolder&, const QString&)> make;
    std::optional<Shown> shown;
    QString failure;
};

std::vector<FrameFileRow> frameFileRows();

// Rows print by name only; their bytes say nothing.
inline void PrintTo(const FrameFileRow& row, std::ostream* out)
{
    *out << row.name;
}

} // namespace flipbook::fixtures
