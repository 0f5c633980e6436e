#include "ui/MessageBoxReport.h"

#include <QMessageBox>

namespace flipbook {

MessageBoxReport::MessageBoxReport(QWidget* owner) : m_owner(owner) {}

void MessageBoxReport::report(const QString& summary, const QString& details)
{
    // One report at a time: a second failure replaces the first rather than
    // stacking boxes on top of each other.
    if (m_open) {
        m_open->close();
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Flipbook"), summary,
                                QMessageBox::Ok, m_owner);
    box->setObjectName(QStringLiteral("FrameErrorReport"));
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_open = box;
    box->open();
}

} // namespace flipbook
