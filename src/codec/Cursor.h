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

// What the reader gives: a decoded picture, or for an entry stored as a PNG stream its bytes,
// from the signature on, undecoded and with an empty picture. The hot spot of a PNG entry is
// kept inside the size its directory entry gives.
struct DecodedCursor : CursorImage {
    std::vector<uint8_t> png;
};

// Reads a Windows cursor file (.cur). Gives nothing for data that is truncated, malformed
// or holds no cursor. A PNG entry is only located, not decoded: that is left to the caller.
std::optional<DecodedCursor> DecodeCursor(const uint8_t* data, std::size_t size);

// Writes a one-image cursor file: a 32-bit colour image with its AND mask.
std::vector<uint8_t> EncodeCursor(const CursorImage& cursor);

}  // namespace codec
