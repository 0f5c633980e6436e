#pragma once

#include <string>

namespace flipbook {

// The folder holding the running executable, with symbolic links resolved, in
// the platform's own encoding (UTF-8 on Linux and macOS) and with no trailing
// separator. An executable in the file-system root gives the empty text, so
// appending a separator and a name still yields a valid absolute path.
// Throws RuntimeError when the platform cannot tell.
std::string executableDirectory();

} // namespace flipbook
