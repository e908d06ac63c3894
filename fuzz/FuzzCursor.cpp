// Any bytes go into the cursor reader; whatever it accepts must survive being written out and
// read back unchanged, so the writer and the reader agree on every picture the reader can make.
// A PNG entry comes back undecoded: its bytes must lie in the input and start with the signature.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BmpFiles.h"
#include "codec/Cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto decoded = codec::DecodeCursor(data, size);
    if (!decoded.Ok())
        return 0;
    const codec::DecodedCursor& cursor = decoded.value;
    if (!cursor.png.empty()) {
        static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (cursor.png.size() > size || cursor.png.size() < sizeof kSignature ||
            std::memcmp(cursor.png.data(), kSignature, sizeof kSignature) != 0 ||
            !cursor.picture.pixels.empty() || cursor.hotspotX < 0 || cursor.hotspotX > 255 ||
            cursor.hotspotY < 0 || cursor.hotspotY > 255)
            std::abort();
        return 0;
    }
    const codec::Picture& picture = cursor.picture;
    if (picture.width < 1 || picture.width > 256 || picture.height < 1 || picture.height > 256 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        std::abort();
    if (cursor.hotspotX < 0 || cursor.hotspotX >= picture.width || cursor.hotspotY < 0 ||
        cursor.hotspotY >= picture.height)
        std::abort();

    const auto file = CursorFile(cursor);
    const auto back = codec::DecodeCursor(file.data(), file.size());
    const codec::DecodedCursor& again = back.value;
    if (!back.Ok() || again.picture.width != picture.width || again.picture.height != picture.height ||
        again.picture.pixels != picture.pixels || again.hotspotX != cursor.hotspotX ||
        again.hotspotY != cursor.hotspotY)
        std::abort();
    return 0;
}
