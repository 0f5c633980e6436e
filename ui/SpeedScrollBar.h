#pragma once

#include <QScrollBar>

namespace flipbook {

// The speed scroll bar. Qt's scroll bar moves the opposite way to its arrow
// keys (Left raises the value); here Left lowers and Right raises it, as the
// arrows on the bar and the "Fast ... Slow" legend under it suggest. Turning
// Qt's invertedControls off would swap Left and Right too, but also Up and
// Down, the page keys and the wheel, which already move the right way.
class SpeedScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit SpeedScrollBar(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace flipbook
