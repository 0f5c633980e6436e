#pragma once

#include "ui/HaltReport.h"

namespace flipbook {

// Where the window sends the one report of a halted flip-book. An interface so
// tests can read the report without a dialog on the screen.
class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    virtual void report(const HaltReport& report) = 0;
    // Takes back a report still shown, as Start does; one that shows nothing
    // has nothing to take back.
    virtual void withdraw() {}
};

} // namespace flipbook
