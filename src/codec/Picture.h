#pragma once
#include <cstdint>
#include <vector>

namespace codec {

// A decoded picture: pixels 0xAARRGGBB in native byte order, row-major, top row first,
// width * height of them. Opaque pictures carry alpha 0xFF.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

}  // namespace codec
