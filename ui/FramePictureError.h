#pragma once

#include "core/RuntimeError.h"

#include <string>

namespace flipbook {

// A frame picture that could not be shown, with the file and the reason kept
// apart so the report can lay them out for the reader.
class FramePictureError : public RuntimeError {
public:
    FramePictureError(std::string path, std::string reason)
        : RuntimeError("The file \"" + path + "\" could not be shown: " + reason + "."),
          m_path(std::move(path)), m_reason(std::move(reason))
    {}

    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_reason;
};

} // namespace flipbook
