#pragma once

#include "ui/ErrorReport.h"

#include <QString>
#include <vector>

namespace flipbook::testing {

// Keeps every report the window sends instead of showing it.
class RecordingReport : public ErrorReport {
public:
    struct Entry : HaltReport {
        // The lines under the summary, as the message box shows them.
        QString details() const
        {
            QString lines;
            if (!place.isEmpty()) {
                lines += placeKind + ": " + place + "\n";
            }
            return lines + "Reason: " + reason + "\n\n" + nextStep;
        }
    };
    std::vector<Entry> reports;

    void report(const HaltReport& report) override { reports.push_back({report}); }
};

} // namespace flipbook::testing
