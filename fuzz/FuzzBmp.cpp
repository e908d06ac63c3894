// Any bytes into the BMP reader. A picture that loads, if small, must also survive a trip
// through the writer at both depths with its pixels unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BmpFiles.h"
#include "codec/Bmp.h"

namespace {

void RoundTrip(const codec::Picture& pic, int bits)
{
    const auto file = BmpFile(pic.width, pic.height, bits, [&](int y) {
        return pic.pixels.data() + static_cast<std::size_t>(y) * pic.width;
    });
    const auto back = codec::DecodeBmp(file.data(), file.size());
    if (back.error != codec::DecodeError::None || back.value.width != pic.width ||
        back.value.height != pic.height || back.value.pixels != pic.pixels)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto result = codec::DecodeBmp(data, size);
    if (result.error != codec::DecodeError::None)
        return 0;
    const codec::Picture& pic = result.value;
    if (pic.pixels.size() != static_cast<std::size_t>(pic.width) * pic.height)
        std::abort();
    if (pic.width > 0 && pic.height > 0 && pic.pixels.size() <= 64 * 1024) {
        RoundTrip(pic, 24);
        RoundTrip(pic, 32);
    }
    return 0;
}
