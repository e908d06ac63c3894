#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "codec/Picture.h"
#include "codec/Result.h"

namespace codec {

// Where the reader takes a file's bytes from, a piece at a time, so that it reads only what
// the picture can use. Fetch makes `count` bytes from `offset` on readable: `bytes` points
// at them, `got` says how many the file holds there (fewer only where the file ends). The
// bytes stay valid until the next call. False when they could not be read.
class BmpSource {
public:
    virtual ~BmpSource() = default;
    virtual bool Fetch(uint64_t offset, std::size_t count, const uint8_t*& bytes, std::size_t& got) = 0;
};

// Decodes a BMP file from its source into an opaque picture (alpha 0xFF). A file without
// bytes gives a 0 x 0 picture.
Decoded<Picture> DecodeBmp(BmpSource& source);

// Gives room for `count` pixels, which the reader then writes every one of; null where
// there is no memory for them. Asked only for a picture that has pixels.
using BmpAllocate = std::function<uint32_t*(std::size_t count)>;

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The same into memory of the caller's, which need not be cleared first; gives the size of
// the picture that it holds.
Decoded<PictureSize> DecodeBmpInto(BmpSource& source, const BmpAllocate& allocate);

// Decodes a whole BMP file held in memory. An empty buffer gives a 0 x 0 picture.
Decoded<Picture> DecodeBmp(const uint8_t* data, std::size_t size);

// Gives the pixels of row y (0 = top), 0xAARRGGBB, width of them.
using BmpRowSource = std::function<const uint32_t*(int y)>;

// The length of the file that EncodeBmpTo writes; 0 where it writes none.
uint64_t EncodedBmpSize(int width, int height, int bitsPerPixel);

// An uncompressed Windows BMP (14-byte file header, 40-byte information header, rows
// bottom-up, each padded to 4 bytes) at 24 or 32 bits per pixel, handed to a sink piece by
// piece, so that no copy of the whole file is made. A row source giving null for a row
// leaves that row black. Unwritable: a depth other than 24 or 32, a negative size, or a
// file beyond 4 GiB.
EncodeResult EncodeBmpTo(int width, int height, int bitsPerPixel, const BmpRowSource& rowAt,
                         const ByteSink& sink);

}  // namespace codec
