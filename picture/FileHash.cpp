/*
 * Hashes the bytes in one call and keeps both 64-bit halves.
 */
#include "picture/FileHash.h"

#include <xxhash.h>

namespace flipbook {

FileHash hashOfFile(std::span<const std::uint8_t> bytes)
{
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.high64, hash.low64};
}

} // namespace flipbook
