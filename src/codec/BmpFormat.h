#pragma once
// Layout facts of the BMP file shared by the reader and the writer. Internal to the codec.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace codec::bmp {

constexpr std::size_t kFileHeaderSize = 14;   // "BM", file size, 2 reserved words, data offset
constexpr uint32_t kCoreHeaderSize = 12;      // OS/2 1.x: 16-bit width and height
constexpr uint32_t kMinOs2v2HeaderSize = 16;  // OS/2 2.x cut down to width..bit count
constexpr uint32_t kInfoHeaderSize = 40;      // Windows BITMAPINFOHEADER
constexpr uint32_t kOs2v2HeaderSize = 64;     // the full OS/2 2.x header
constexpr uint32_t kPixelsPerMetreAt96Dpi = 3780;

enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
    kAlphaBitfields = 6,
};

// Little-endian fields. On a little-endian machine a plain copy, which compilers turn into
// one load or store; byte by byte they do not always.
inline uint16_t Get16(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t Get32(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 4);
    } else {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Bytes of one stored row: bits rounded up to whole 32-bit words.
inline uint64_t RowStride(uint64_t width, uint32_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

}  // namespace codec::bmp
