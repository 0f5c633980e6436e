#pragma once

#include <QScrollBar>
#include <optional>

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

    // The pause the loop now keeps, 0 when halted, for the bar's description:
    // Start plays at its own pace, and a move takes effect a frame late, so
    // the bar's setting alone would tell a screen reader the wrong pace.
    void showLoopPace(int milliseconds);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    // Unknown until the loop first runs.
    std::optional<int> m_paceMs;
    bool m_movedSincePace = false;
};

} // namespace flipbook
