#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "codec/Picture.h"

namespace codec {

struct CursorImage {
    Picture picture;  // 0xAARRGGBB, not premultiplied; masked-out pixels have alpha 0
    int hotspotX = 0;
    int hotspotY = 0;
};

// Reads a Windows cursor file (.cur). Gives nothing for data that is truncated, malformed
// or holds no cursor.
std::optional<CursorImage> DecodeCursor(const uint8_t* data, std::size_t size);

// Writes a one-image cursor file: a 32-bit colour image with its AND mask.
std::vector<uint8_t> EncodeCursor(const CursorImage& cursor);

}  // namespace codec
