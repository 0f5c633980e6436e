#include "ui/SpeedScrollBar.h"

#include <QKeyEvent>

namespace flipbook {

SpeedScrollBar::SpeedScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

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

} // namespace flipbook
