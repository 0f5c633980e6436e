#pragma once

#include "ui/ErrorReport.h"

#include <QString>
#include <vector>

namespace flipbook::testing {

// Keeps every report the window sends instead of showing it.
class RecordingReport : public ErrorReport {
public:
    struct Entry {
        QString summary;
        QString details;
    };
    std::vector<Entry> reports;

    void report(const QString& summary, const QString& details) override
    {
        reports.push_back({summary, details});
    }
};

} // namespace flipbook::testing
