// Writes the plainest BMP there is, which every reader takes: BITMAPINFOHEADER, BI_RGB,
// bottom-up rows padded to 4 bytes, no colour table.
#include <algorithm>
#include <limits>
#include <vector>

#include "codec/Bmp.h"
#include "codec/BmpFormat.h"

namespace codec {
namespace {

using namespace bmp;

// Turns rows of 0xAARRGGBB pixels into the bytes of a BMP file and streams them to a sink.
// EncodeBmpTo checks the request, sends the headers, then fills one reused buffer with converted
// rows and sends it until the height is used up. EncodedBmpSize applies the same size rules
// without writing, so a caller can learn the length first.
constexpr std::size_t kDataOffset = kFileHeaderSize + kInfoHeaderSize;

// Leaves the reserved bytes 6 to 9 untouched, so `out` must arrive zeroed and hold kDataOffset
// bytes.
void PutHeaders(uint8_t* out, int width, int height, int bitsPerPixel, uint32_t imageSize)
{
    out[file::kMagic] = 'B';
    out[file::kMagic + 1] = 'M';
    Put32(out + file::kFileSize, static_cast<uint32_t>(kDataOffset + imageSize));
    Put32(out + file::kDataOffset, static_cast<uint32_t>(kDataOffset));
    // A positive height: rows bottom-up.
    PutInfoHeader(out + kFileHeaderSize, width, height, static_cast<uint16_t>(bitsPerPixel), imageSize,
                  kPixelsPerMetreAt96Dpi);
}

// Writes exactly 3 * width bytes (blue, green, red) and drops alpha; the padding after them is the
// caller's to clear.
void Row24(const uint32_t* src, uint8_t* dst, int width)
{
    for (int x = 0; x < width; ++x, dst += 3) {
        const uint32_t px = src[x];
        dst[0] = static_cast<uint8_t>(px);
        dst[1] = static_cast<uint8_t>(px >> 8);
        dst[2] = static_cast<uint8_t>(px >> 16);
    }
}

void Row32(const uint32_t* src, uint8_t* dst, int width)
{
    for (int x = 0; x < width; ++x)
        Put32(dst + 4 * x, src[x] & 0x00FFFFFFu);
}

}  // namespace

uint64_t EncodedBmpSize(int width, int height, int bitsPerPixel)
{
    if (width < 0 || height < 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return 0;
    // For 3 x 2 at 24 bits, 9 bytes a row pad to 12, giving 54 + 24 = 78. Even the largest int
    // sides at 32 bits stay below 2^64, so the sum cannot wrap before the limit is tested.
    const uint64_t size =
        kDataOffset + RowStride(static_cast<uint64_t>(width), bitsPerPixel) * static_cast<uint64_t>(height);
    return size > std::numeric_limits<uint32_t>::max() ? 0 : size;
}

EncodeResult EncodeBmpTo(int width, int height, int bitsPerPixel, const BmpRowSource& rowAt,
                         const ByteSink& sink)
{
    if (width < 0 || height < 0 || (bitsPerPixel != 24 && bitsPerPixel != 32) || !rowAt || !sink)
        return EncodeResult::Unwritable;
    const uint64_t stride = RowStride(static_cast<uint64_t>(width), bitsPerPixel);
    const uint64_t imageSize = stride * static_cast<uint64_t>(height);
    if (kDataOffset + imageSize > std::numeric_limits<uint32_t>::max())
        return EncodeResult::Unwritable;

    uint8_t headers[kDataOffset] = {};
    PutHeaders(headers, width, height, bitsPerPixel, static_cast<uint32_t>(imageSize));
    if (!sink(headers, kDataOffset))
        return EncodeResult::SinkFailed;

    // Rows go out in pieces of about 256 KiB: large enough for few writes, small enough to
    // stay in the cache.
    const uint64_t rowsPerPiece = stride == 0 ? 1 : std::max<uint64_t>(1, (256u << 10) / stride);
    // A 640 x 480 picture at 24 bits has a stride of 1920, so pieces hold 136, 136, 136 and 72
    // rows.
    std::vector<uint8_t> piece(static_cast<std::size_t>(std::min<uint64_t>(rowsPerPiece, height) * stride));
    for (int done = 0; done < height;) {
        const int rows =
            static_cast<int>(std::min<uint64_t>(rowsPerPiece, static_cast<uint64_t>(height - done)));
        // Must be repeated for each piece, or a row without a source would show pixels of the
        // previous piece.
        std::fill(piece.begin(), piece.end(), 0);  // the row padding, and rows with no source
        for (int r = 0; width > 0 && r < rows; ++r) {
            const uint32_t* src = rowAt(height - 1 - (done + r));  // bottom-up
            if (src == nullptr)
                continue;
            uint8_t* dst = piece.data() + static_cast<std::size_t>(r) * stride;
            if (bitsPerPixel == 24)
                Row24(src, dst, width);
            else
                Row32(src, dst, width);
        }
        // The last piece may fill only part of the buffer, so the length comes from `rows`, not
        // from piece.size().
        if (!sink(piece.data(), static_cast<std::size_t>(rows) * stride))
            return EncodeResult::SinkFailed;
        done += rows;
    }
    return EncodeResult::Ok;
}

}  // namespace codec
