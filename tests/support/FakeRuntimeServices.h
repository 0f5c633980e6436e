#pragma once

#include "core/RuntimeServices.h"

#include <string>

namespace flipbook::testing {

// A clock that moves only when the test says so and a folder of the test's
// choosing; the number texts are the interface's own, since the display
// depends on them exactly.
class FakeRuntimeServices : public RuntimeServices {
public:
    double now = 0.0;
    std::string folder = "/opt/flip book";
    std::string chosenFolder;

    double NowSeconds() const override { return now; }
    std::string ExecutableDirectory() const override { return folder; }
    std::string ChosenFrameFolder() const override { return chosenFolder; }
};

} // namespace flipbook::testing
