#pragma once

#include <cstdint>
#include <span>

namespace flipbook {

// A strong 128-bit hash (XXH3) of a file's bytes, every one of them, as they
// were read: two reads give the same hash only when they read the same bytes.
// Nothing else about a file (its name, size or time) goes into it, since a
// file rewritten in place may keep all three.
struct FileHash {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    bool operator==(const FileHash&) const = default;
};

FileHash hashOfFile(std::span<const std::uint8_t> bytes);

} // namespace flipbook
