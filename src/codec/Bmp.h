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

// Decodes a whole BMP file held in memory. An empty buffer gives a 0 x 0 picture.
BmpDecodeResult DecodeBmp(const uint8_t* data, std::size_t size);

// Gives the pixels of row y (0 = top), 0xAARRGGBB, width of them.
using BmpRowSource = std::function<const uint32_t*(int y)>;

// An uncompressed Windows BMP (14-byte file header, 40-byte information header, rows
// bottom-up, each padded to 4 bytes) at 24 or 32 bits per pixel.
std::vector<uint8_t> EncodeBmp(int width, int height, int bitsPerPixel, const BmpRowSource& rowAt);

// Takes the next bytes of the file; false stops the writing.
using BmpSink = std::function<bool(const uint8_t* bytes, std::size_t count)>;

enum class BmpWriteResult {
    Ok,
    Unwritable,  // a depth other than 24 or 32, a negative size, or a file beyond 4 GiB
    SinkFailed,
};

// The same file handed to a sink piece by piece, so that no copy of the whole file is made.
BmpWriteResult EncodeBmpTo(int width, int height, int bitsPerPixel, const BmpRowSource& rowAt,
                           const BmpSink& sink);

}  // namespace codec
