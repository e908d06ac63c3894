#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "codec/Picture.h"

namespace codec {

enum class BmpError {
    None,
    ReadError,    // the data ends before something that the headers announce
    Invalid,      // not a BMP, or one that no picture can be made from
    OutOfMemory,  // memory for the picture could not be had
};

struct BmpDecodeResult {
    BmpError error = BmpError::None;
    Picture picture;  // opaque (alpha 0xFF); meaningful only when error is None
};

// Where the reader takes a file's bytes from, a piece at a time, so that it reads only what
// the picture can use. Fetch makes `count` bytes from `offset` on readable: `bytes` points
// at them, `got` says how many the file holds there (fewer only where the file ends). The
// bytes stay valid until the next call. False when they could not be read.
class BmpSource {
public:
    virtual ~BmpSource() = default;
    virtual bool Fetch(uint64_t offset, std::size_t count, const uint8_t*& bytes, std::size_t& got) = 0;
};

// Decodes a BMP file from its source. A file without bytes gives a 0 x 0 picture.
BmpDecodeResult DecodeBmp(BmpSource& source);

// Gives room for `count` pixels, which the reader then writes every one of; null where
// there is no memory for them. Asked only for a picture that has pixels.
using BmpAllocate = std::function<uint32_t*(std::size_t count)>;

// The same into memory of the caller's, which need not be cleared first. The width and
// height are set only when the picture has been read.
BmpError DecodeBmpInto(BmpSource& source, int32_t& width, int32_t& height, const BmpAllocate& allocate);

// Decodes a whole BMP file held in memory. An empty buffer gives a 0 x 0 picture.
BmpDecodeResult DecodeBmp(const uint8_t* data, std::size_t size);

// Gives the pixels of row y (0 = top), 0xAARRGGBB, width of them.
using BmpRowSource = std::function<const uint32_t*(int y)>;

// Takes the next bytes of the file; false stops the writing.
using BmpSink = std::function<bool(const uint8_t* bytes, std::size_t count)>;

enum class BmpWriteResult {
    Ok,
    Unwritable,  // a depth other than 24 or 32, a negative size, or a file beyond 4 GiB
    SinkFailed,
};

// The length of the file that EncodeBmpTo writes; 0 where it writes none.
uint64_t EncodedBmpSize(int width, int height, int bitsPerPixel);

// An uncompressed Windows BMP (14-byte file header, 40-byte information header, rows
// bottom-up, each padded to 4 bytes) at 24 or 32 bits per pixel, handed to a sink piece by
// piece, so that no copy of the whole file is made. A row source giving null for a row
// leaves that row black.
BmpWriteResult EncodeBmpTo(int width, int height, int bitsPerPixel, const BmpRowSource& rowAt,
                           const BmpSink& sink);

}  // namespace codec
