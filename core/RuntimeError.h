#pragma once

#include <stdexcept>

namespace flipbook {

// The program's one error type. Whatever goes wrong while a frame is shown
// (a picture that cannot be loaded, an arithmetic overflow) travels as this,
// and its message is written for the person at the screen.
class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace flipbook
