/*
 * Both public calls lock the mutex, then search through bringToFront, which takes no lock itself.
 */
#include "picture/CheckedFiles.h"

#include <algorithm>

namespace flipbook {

// With a capacity of 0, recordSound would call pop_back on an empty vector.
CheckedFiles::CheckedFiles(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1))
{
    m_recent.reserve(m_capacity);
}

bool CheckedFiles::foundSound(const FileHash& hash)
{
    const std::lock_guard lock(m_mutex);
    return bringToFront(hash);
}

void CheckedFiles::recordSound(const FileHash& hash)
{
    const std::lock_guard lock(m_mutex);
    // A hash already held is only moved, so none is stored twice.
    if (bringToFront(hash)) {
        return;
    }
    if (m_recent.size() == m_capacity) {
        m_recent.pop_back();
    }
    m_recent.insert(m_recent.begin(), hash);
}

bool CheckedFiles::bringToFront(const FileHash& hash)
{
    const auto found = std::find(m_recent.begin(), m_recent.end(), hash);
    if (found == m_recent.end()) {
        return false;
    }
    // With A, B, C held and C found, this gives C, A, B.
    std::rotate(m_recent.begin(), found, found + 1);
    return true;
}

} // namespace flipbook
