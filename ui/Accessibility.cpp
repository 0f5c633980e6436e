#include "ui/Accessibility.h"

#include "core/SpeedStep.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace flipbook {
namespace {

// Qt asks each factory for every class of the object, the most derived
// first, so a class name matches only the program's own widgets and the
// rest are left to Qt. Qt owns and deletes the interfaces made here.
QAccessibleInterface* programWidgetInterface(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    if (className == QLatin1String(Form1::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String(PictureBox::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(programWidgetInterface);
}

QString pictureDescription(const QString& frameCaption)
{
    bool isNumber = false;
    const int frame = frameCaption.section(u' ', -1).toInt(&isNumber);
    return isNumber ? QStringLiteral("Frame %1").arg(frame) : QStringLiteral("No frame yet");
}

QString frameBeingReadDescription(const QString& frameCaption)
{
    return pictureDescription(frameCaption) + QStringLiteral("; the next frame is being read");
}

QString speedDescription(int value)
{
    if (value <= 0) {
        return QStringLiteral("The loop stops after the next frame");
    }
    return QStringLiteral("%1 ms between frames").arg(value * kMsPerSpeedStep);
}

} // namespace flipbook

namespace flipbook {

QString paceDescription(int paceMs, int value, bool movedSincePace)
{
    const int barMs = value * kMsPerSpeedStep;
    const QString bar = barMs > 0 ? QStringLiteral("%1 ms").arg(barMs) : QStringLiteral("its stop");
    if (paceMs <= 0) {
        return QStringLiteral("The loop is halted until Start (the bar is at %1)").arg(bar);
    }
    const QString pace = QStringLiteral("%1 ms between frames").arg(paceMs);
    if (paceMs == barMs) {
        return pace;
    }
    return QStringLiteral("%1 (the bar is at %2, used from the next %3)")
        .arg(pace, bar, movedSincePace ? QStringLiteral("frame") : QStringLiteral("move"));
}

} // namespace flipbook
