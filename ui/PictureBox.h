#pragma once

#include "picture/PictureDecoder.h"
#include "picture/PictureLoad.h"

#include <QFrame>
#include <QRect>

namespace flipbook {

// A sunken box that shows one picture at its own size and grows or shrinks to
// fit it, from its fixed top-left corner. Empty, it keeps the size it was given.
//
// It holds the shown frame as its file's bytes and the decoded pixels of the
// part the window can show. When more of the picture comes into view (the
// window grows), that part is decoded from the kept bytes before it is
// painted: the version of the file that was shown, whatever the file on disk
// holds by then.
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
    const PictureLoad& frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Decodes from the kept bytes what of the exposed area the pixels held
    // do not cover. Running out of memory leaves things as they were, and the
    // box's background shows there.
    void decodeWhatComesIntoView(const QRect& exposed);

    PictureLoad m_frame;
    PictureDecoder m_decoder;
};

} // namespace flipbook
