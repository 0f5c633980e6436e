#pragma once

#include "ui/ErrorReport.h"

#include <QPointer>

class QMessageBox;
class QWidget;

namespace flipbook {

// Shows a report as a warning box owned by the window, neither modal nor
// with an event loop of its own, so the window goes on answering (Start, End
// and its close button) while the box is up. A path
// in the report is broken into lines only after a separator, never inside a
// folder's name, and the box grows to the widest of those lines.
class MessageBoxReport final : public ErrorReport {
public:
    explicit MessageBoxReport(QWidget* owner);
    void report(const HaltReport& report) override;
    void withdraw() override;

private:
    QWidget* m_owner;
    QPointer<QMessageBox> m_open;
};

} // namespace flipbook
