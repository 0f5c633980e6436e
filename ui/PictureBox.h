#pragma once

#include <QFrame>
#include <QImage>

namespace flipbook {

// A sunken box that shows one picture at its own size and grows or shrinks to
// fit it, from its fixed top-left corner. Empty, it keeps the size it was given.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Shows picture in place of the current one and returns the one it
    // replaced, so its memory can be used again.
    QImage replacePicture(QImage picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace flipbook
