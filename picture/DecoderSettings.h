#pragma once

#include "picture/PictureLimits.h"

#include <cstdint>
#include <optional>

namespace flipbook {

// What the decoders are given: the limits every frame is held to, and a
// setting the tests and the fuzzer use to watch the decoders themselves.
struct DecoderSettings {
    PictureLimits limits;
    // A byte every buffer a decoder writes is filled with first. The tests
    // and the fuzzer set it, and vary it, to catch a pixel a decoder leaves
    // unwritten. The program leaves it unset, so a decoder that writes every
    // pixel touches its buffer once; those that can leave pixels unwritten
    // (run-length BMP, a GIF whose first block does not cover its screen)
    // make them transparent themselves.
    std::optional<std::uint8_t> prefill = std::nullopt;
};

} // namespace flipbook
