#pragma once

#include "picture/FileHash.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace flipbook {

// The files lately read whole and found sound, known by the hash of all of
// their bytes. It keeps a verdict, never a picture: a file is still read
// afresh at every turn, and what is shown of it decoded afresh; only the
// check of what cannot be seen need not be done again for the very same
// bytes. A file that was refused is not kept: it is checked again at its
// next read, since a refusal may come from the moment (memory, a stop) as
// much as from the bytes, and a refused frame halts the loop anyway.
//
// Shared by every reader of the program, on whatever threads they run, so a
// reader made afresh for a new worker knows what the last one checked. It
// holds the most recent hashes only, enough for a loop's frames and the
// versions they go through, and forgets the oldest first.
class CheckedFiles {
public:
    explicit CheckedFiles(std::size_t capacity = kDefaultCapacity);
    CheckedFiles(const CheckedFiles&) = delete;
    CheckedFiles& operator=(const CheckedFiles&) = delete;

    // Whether bytes of this hash were lately found sound; asking counts as a
    // use, so the frames still playing are the last to be forgotten.
    bool foundSound(const FileHash& hash);
    void recordSound(const FileHash& hash);

    // A few loops' worth of four frames, each rewritten a few times.
    static constexpr std::size_t kDefaultCapacity = 64;

private:
    // Moves the hash to the front when it is there.
    bool bringToFront(const FileHash& hash);

    const std::size_t m_capacity;
    std::mutex m_mutex;
    // Most recently used first; small enough that a search costs nothing
    // beside reading the file.
    std::vector<FileHash> m_recent;
};

} // namespace flipbook
