#pragma once
// A whole BMP or cursor file in memory, written by the same writers that the program runs,
// for the tests, benchmarks and fuzzers that want a file's bytes. Header-only and free of
// Qt, so that codec tests and fuzzers can use it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/Bmp.h"
#include "codec/Cursor.h"

// The file's bytes; empty where the writer refuses the picture.
inline std::vector<uint8_t> BmpFile(int width, int height, int bitsPerPixel, const codec::BmpRowSource& rowAt)
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<std::size_t>(codec::EncodedBmpSize(width, height, bitsPerPixel)));
    const auto sink = [&out](const uint8_t* bytes, std::size_t count) {
        out.insert(out.end(), bytes, bytes + count);
        return true;
    };
    if (codec::EncodeBmpTo(width, height, bitsPerPixel, rowAt, sink) != codec::EncodeResult::Ok)
        return {};
    return out;
}

// The file's bytes; empty where the writer refuses the cursor.
inline std::vector<uint8_t> CursorFile(const codec::CursorImage& cursor)
{
    std::vector<uint8_t> out;
    const auto sink = [&out](const uint8_t* bytes, std::size_t count) {
        out.insert(out.end(), bytes, bytes + count);
        return true;
    };
    if (codec::EncodeCursorTo(cursor, sink) != codec::EncodeResult::Ok)
        return {};
    return out;
}
