#pragma once
// Layout facts of the BMP file shared by the reader, the writer and the cursor codec, whose
// images are the same device-independent bitmaps. Internal to the codec.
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
constexpr uint32_t kV2HeaderSize = 52;        // the first header with the masks inside
constexpr uint32_t kPixelsPerMetreAt96Dpi = 3780;

// Where the fields lie, in bytes from the start of their header.
namespace file {
constexpr std::size_t kMagic = 0;  // "BM"
constexpr std::size_t kFileSize = 2;
constexpr std::size_t kDataOffset = 10;  // bytes 6..9 are reserved
}  // namespace file

// The Windows information header; the first 40 bytes of every longer header share it.
namespace info {
constexpr std::size_t kHeaderSize = 0;
constexpr std::size_t kWidth = 4;
constexpr std::size_t kHeight = 8;  // negative: rows top-down
constexpr std::size_t kPlanes = 12;
constexpr std::size_t kBitCount = 14;
constexpr std::size_t kCompression = 16;
constexpr std::size_t kImageSize = 20;
constexpr std::size_t kXPixelsPerMetre = 24;
constexpr std::size_t kYPixelsPerMetre = 28;
constexpr std::size_t kColorsUsed = 32;
constexpr std::size_t kColorsImportant = 36;
constexpr std::size_t kMasks = 40;  // red, green, blue (and alpha) in headers of 52 bytes and more
}  // namespace info

// The OS/2 1.x header: 16-bit width and height.
namespace core {
constexpr std::size_t kWidth = 4;
constexpr std::size_t kHeight = 6;
constexpr std::size_t kPlanes = 8;
constexpr std::size_t kBitCount = 10;
}  // namespace core

enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
    kAlphaBitfields = 6,
};

// Little-endian fields. On a little-endian machine a plain copy, which compilers turn into
// one load or store; byte by byte they do not always.
inline uint16_t Get16(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t Get32(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(uint8_t* p, uint32_t v)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 4);
    } else {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// A Windows information header of kInfoHeaderSize bytes for an uncompressed picture, with
// no colour table.
inline void PutInfoHeader(uint8_t* ih, int32_t width, int32_t height, uint16_t bitCount, uint32_t imageSize,
                          uint32_t pixelsPerMetre)
{
    std::memset(ih, 0, kInfoHeaderSize);
    Put32(ih + info::kHeaderSize, kInfoHeaderSize);
    Put32(ih + info::kWidth, static_cast<uint32_t>(width));
    Put32(ih + info::kHeight, static_cast<uint32_t>(height));
    Put16(ih + info::kPlanes, 1);
    Put16(ih + info::kBitCount, bitCount);
    Put32(ih + info::kCompression, kRgb);
    Put32(ih + info::kImageSize, imageSize);
    Put32(ih + info::kXPixelsPerMetre, pixelsPerMetre);
    Put32(ih + info::kYPixelsPerMetre, pixelsPerMetre);
    // colours used and important stay 0
}

// Bytes of one stored row: bits rounded up to whole 32-bit words.
inline uint64_t RowStride(uint64_t width, uint32_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

}  // namespace codec::bmp
