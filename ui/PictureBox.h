#pragma once

#include "picture/PictureLoad.h"

#include <QByteArray>
#include <QFrame>
#include <QRect>
#include <cstdint>
#include <optional>

namespace flipbook {

// A sunken box that shows one picture at its own size and grows or shrinks to
// fit it, from its fixed top-left corner. Empty, it keeps the size it was given.
//
// It holds the shown frame as its file's bytes and the decoded pixels of the
// part the window can show. When more of the picture comes into view (the
// window grows), whoever reads the frames decodes that part from the kept
// bytes, the version of the file that was shown whatever the file on disk
// holds by then, and hands it to the box. Painting only paints: until then the
// box's background shows there.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The window's client area in the pixels of a picture shown in this box:
    // no picture can show more of itself than this at the window's size.
    QRect view() const;

    // Shows frame in place of the current one and returns the one it
    // replaced, so its memory can be used again. A frame without a size is
    // taken to be all of its image.
    PictureLoad replacePicture(PictureLoad frame);

    // What to decode, and for which view, when the window shows part of the
    // frame that the box does not hold.
    struct MissingPart {
        QByteArray bytes;
        QRect view;
        std::uint64_t frame;
    };
    std::optional<MissingPart> missingPart() const;
    // Takes more of the frame asked for by missingPart, unless another frame
    // has been shown since or the decode failed (then the background stays).
    void addPart(std::uint64_t frame, PictureLoad more);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureLoad m_frame;
    // Counts the frames shown, so a part decoded for one is never put into another.
    std::uint64_t m_frameNumber = 0;
};

} // namespace flipbook
