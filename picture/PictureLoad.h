#pragma once

#include <QImage>
#include <QString>

namespace flipbook {

// A picture, or the reason in plain words why there is none.
struct PictureLoad {
    QImage image;
    QString failure;

    bool succeeded() const { return failure.isEmpty(); }
};

} // namespace flipbook
