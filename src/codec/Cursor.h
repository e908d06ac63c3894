#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/Picture.h"
#include "codec/Result.h"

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

// Reads a Windows cursor file (.cur). ReadError for data that ends before what its directory
// announces, Invalid for data that is malformed or holds no cursor. A PNG entry is only
// located, not decoded: that is left to the caller.
Decoded<DecodedCursor> DecodeCursor(const uint8_t* data, std::size_t size);

// Writes a one-image cursor file: a 32-bit colour image with its AND mask. Unwritable: a
// picture of no pixels, larger than 256 x 256, or whose pixels do not match its size.
EncodeResult EncodeCursorTo(const CursorImage& cursor, const ByteSink& sink);

}  // namespace codec
