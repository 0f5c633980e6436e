#include "ui/SpeedScrollBar.h"

#include "ui/Accessibility.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace flipbook {

SpeedScrollBar::SpeedScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    // Qt's bridge to the desktop's screen readers passes on the bare number
    // only, so what the value means goes in the bar's description.
    describe();
    connect(this, &QScrollBar::valueChanged, this, [this] {
        m_movedSincePace = true;
        describe();
    });
}

void SpeedScrollBar::showLoopPace(int milliseconds)
{
    m_paceMs = milliseconds;
    m_movedSincePace = false;
    describe();
}

void SpeedScrollBar::describe()
{
    setAccessibleDescription(m_paceMs ? paceDescription(*m_paceMs, value(), m_movedSincePace)
                                      : speedDescription(value()));
}

void SpeedScrollBar::keyPressEvent(QKeyEvent* event)
{
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    switch (event->key()) {
    case Qt::Key_Left:
        triggerAction(leftToRight ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    case Qt::Key_Right:
        triggerAction(leftToRight ? SliderSingleStepAdd : SliderSingleStepSub);
        event->accept();
        return;
    default:
        QScrollBar::keyPressEvent(event);
    }
}

void SpeedScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // Qt's scroll bars take no focus by default, so no style marks a focused
    // one. The style's own focus frame goes round it, drawn when and as the
    // style draws it on the buttons (Fusion: after a key has moved focus).
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace flipbook
