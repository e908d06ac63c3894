#pragma once
// The BMP reader's decoders of uncompressed rows, for the other readers of device-independent
// bitmaps (a cursor's images are such bitmaps). Internal to the codec.
#include <array>
#include <cstddef>
#include <cstdint>

namespace codec::bmp {

// Colour table entries as pixels, opaque; indices past the table give black.
using Palette = std::array<uint32_t, 256>;

// The first min(count, 256) entries of a colour table of entrySize-byte entries (B, G, R
// and, for 4 bytes, one unused).
Palette ReadPalette(const uint8_t* table, std::size_t count, std::size_t entrySize);

// `count` pixels of one stored row at 1, 4, 8, 24 or 32 bits (the last with the default
// masks) into opaque 0xAARRGGBB. `src` holds at least the bytes of `count` pixels.
void DecodeRow(int bitCount, const uint8_t* src, uint32_t* out, int64_t count, const Palette& palette);

}  // namespace codec::bmp
