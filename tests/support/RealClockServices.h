#pragma once

#include "platform/SystemRuntimeServices.h"

#include <string>

namespace flipbook::testing {

// The machine's own clock over a frame folder of the caller's choosing: for
// runs of the real window that must keep real time but read frames they wrote.
class RealClockServices : public RuntimeServices {
public:
    explicit RealClockServices(std::string folder) : m_folder(std::move(folder)) {}

    double NowSeconds() const override { return m_system.NowSeconds(); }
    std::string ExecutableDirectory() const override { return m_folder; }

private:
    SystemRuntimeServices m_system;
    std::string m_folder;
};

} // namespace flipbook::testing
