#pragma once

#include <string>

namespace flipbook {

// The folder holding the running executable, with symbolic links resolved, as
// the bytes the file system stores and with no trailing separator. An
// executable in the file-system root gives the empty text, so appending a
// separator and a name still yields a valid absolute path. Throws RuntimeError
// when the system cannot tell.
std::string executableDirectory();

} // namespace flipbook
