#pragma once

namespace flipbook {

// The separator the frame paths are joined with: the platform's own, so the
// joined text is a path the platform opens as it stands.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

} // namespace flipbook
