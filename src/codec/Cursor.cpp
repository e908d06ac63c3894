#include "codec/Cursor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "codec/BmpFormat.h"
#include "codec/BmpRows.h"

// A .cur file is an icon directory whose entries carry a hot spot, each pointing at a
// device-independent bitmap without a file header: a BITMAPINFOHEADER whose height counts the
// colour (XOR) image and the 1-bit AND mask stacked, then the colour table, the colour rows and
// the mask rows, all bottom-up with rows padded to 4 bytes.
//
// Which entry: of those that can be decoded, the one nearest to 32 x 32 (the size the program's
// cursors are drawn at and a desktop cursor commonly shows at), then the one with more bits per
// pixel, then the earlier one. Every entry is fully checked before any pixel is read, so picking
// costs only the headers however many entries a file claims.
//
// An entry may instead hold a PNG stream (it starts with the PNG signature). Decoding PNG is
// no business of this reader; such an entry competes as a 32-bit image of its directory size
// and, when chosen, its bytes are handed back as they are.
//
// Inverting pixels (mask 1 over a colour that is not black) turn the screen under them to its
// opposite colour on Windows. Qt cannot show that; we show them black, which is what they look
// like over the white sheet this program draws on.

namespace codec {
namespace {

constexpr uint64_t kDirectorySize = 6;  // reserved 0, type, number of entries
constexpr uint64_t kEntrySize = 16;
constexpr int kMaxSide = 256;
constexpr uint16_t kTypeCursor = 2;

// The fields of a directory entry.
constexpr std::size_t kEntryWidth = 0;  // one byte each; 0 means 256
constexpr std::size_t kEntryHeight = 1;
constexpr std::size_t kEntryHotspotX = 4;
constexpr std::size_t kEntryHotspotY = 6;
constexpr std::size_t kEntryLength = 8;
constexpr std::size_t kEntryOffset = 12;

// A cursor's images are device-independent bitmaps, laid out as in BMP files.
using namespace bmp;

// Where everything of one checked entry lies; all offsets are inside the buffer.
struct Layout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int hotspotX = 0;
    int hotspotY = 0;
    const uint8_t* palette = nullptr;  // paletteSize BGRx quads
    uint32_t paletteSize = 0;
    const uint8_t* colourRows = nullptr;  // bottom row first
    uint64_t colourStride = 0;
    const uint8_t* maskRows = nullptr;  // bottom row first
    uint64_t maskStride = 0;
    const uint8_t* png = nullptr;  // a PNG stream of pngSize bytes instead of the above
    uint64_t pngSize = 0;
};

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

Decoded<Layout> Refuse(DecodeError error) { return {error, {}}; }

Decoded<Layout> CheckEntry(const uint8_t* data, std::size_t size, const uint8_t* entry)
{
    const int dirWidth = entry[kEntryWidth] == 0 ? kMaxSide : entry[kEntryWidth];
    const int dirHeight = entry[kEntryHeight] == 0 ? kMaxSide : entry[kEntryHeight];
    const uint64_t length = Get32(entry + kEntryLength);
    const uint64_t offset = Get32(entry + kEntryOffset);
    // An entry that runs past the end of the data was cut off rather than malformed.
    if (offset > size || length > size - offset)
        return Refuse(DecodeError::ReadError);
    const uint8_t* image = data + offset;
    // A hot spot off the picture would point nowhere; keep it on the nearest pixel.
    const int hotspotX = std::min<int>(Get16(entry + kEntryHotspotX), dirWidth - 1);
    const int hotspotY = std::min<int>(Get16(entry + kEntryHotspotY), dirHeight - 1);

    if (length >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), image)) {
        Layout layout;
        layout.width = dirWidth;
        layout.height = dirHeight;
        layout.bitsPerPixel = 32;
        layout.hotspotX = hotspotX;
        layout.hotspotY = hotspotY;
        layout.png = image;
        layout.pngSize = length;
        return {DecodeError::None, layout};
    }
    if (length < kInfoHeaderSize)
        return Refuse(DecodeError::Invalid);

    const uint64_t headerSize = Get32(image + info::kHeaderSize);
    if (headerSize < kInfoHeaderSize || headerSize > length)
        return Refuse(DecodeError::Invalid);
    const int32_t width = static_cast<int32_t>(Get32(image + info::kWidth));
    const int32_t doubledHeight = static_cast<int32_t>(Get32(image + info::kHeight));
    const uint16_t bitsPerPixel = Get16(image + info::kBitCount);
    const uint32_t compression = Get32(image + info::kCompression);
    const uint32_t coloursUsed = Get32(image + info::kColorsUsed);

    // The bitmap must agree with its directory entry; when they differ, neither can be trusted.
    if (width != dirWidth || doubledHeight != 2 * dirHeight)
        return Refuse(DecodeError::Invalid);
    if (compression != kRgb)
        return Refuse(DecodeError::Invalid);
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 &&
        bitsPerPixel != 32)
        return Refuse(DecodeError::Invalid);

    // Deep images may still carry an (unused) table of coloursUsed entries before the pixels.
    uint32_t paletteSize = coloursUsed;
    if (bitsPerPixel <= 8) {
        const uint32_t full = 1u << bitsPerPixel;
        if (paletteSize == 0)
            paletteSize = full;
        if (paletteSize > full)
            return Refuse(DecodeError::Invalid);
    }

    Layout layout;
    layout.width = width;
    layout.height = dirHeight;
    layout.bitsPerPixel = bitsPerPixel;
    layout.hotspotX = hotspotX;
    layout.hotspotY = hotspotY;
    layout.colourStride = RowStride(static_cast<uint64_t>(width), bitsPerPixel);
    layout.maskStride = RowStride(static_cast<uint64_t>(width), 1);

    const uint64_t paletteAt = headerSize;
    const uint64_t colourAt = paletteAt + uint64_t{paletteSize} * 4;
    const uint64_t maskAt = colourAt + layout.colourStride * static_cast<uint64_t>(dirHeight);
    const uint64_t end = maskAt + layout.maskStride * static_cast<uint64_t>(dirHeight);
    if (end > length)
        return Refuse(DecodeError::Invalid);

    layout.palette = image + paletteAt;
    layout.paletteSize = bitsPerPixel <= 8 ? paletteSize : 0;
    layout.colourRows = image + colourAt;
    layout.maskRows = image + maskAt;
    return {DecodeError::None, layout};
}

bool MaskAt(const uint8_t* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

DecodedCursor Decode(const Layout& layout)
{
    DecodedCursor cursor;
    cursor.hotspotX = layout.hotspotX;
    cursor.hotspotY = layout.hotspotY;
    if (layout.png != nullptr) {
        cursor.png.assign(layout.png, layout.png + layout.pngSize);
        return cursor;
    }
    Picture& picture = cursor.picture;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.pixels.resize(static_cast<std::size_t>(layout.width) * layout.height);

    // A 32-bit image uses its alpha channel unless every alpha is 0: older writers leave it
    // empty and rely on the mask alone.
    bool useAlpha = false;
    if (layout.bitsPerPixel == 32) {
        for (int y = 0; y < layout.height && !useAlpha; ++y) {
            const uint8_t* row = layout.colourRows + layout.colourStride * y;
            for (int x = 0; x < layout.width && !useAlpha; ++x)
                useAlpha = row[4 * x + 3] != 0;
        }
    }

    // An index past a short table has no colour of its own; black is the least surprise.
    const Palette palette = ReadPalette(layout.palette, layout.paletteSize, 4);
    for (int y = 0; y < layout.height; ++y) {
        const uint64_t fileRow = static_cast<uint64_t>(layout.height - 1 - y);
        const uint8_t* colourRow = layout.colourRows + layout.colourStride * fileRow;
        const uint8_t* maskRow = layout.maskRows + layout.maskStride * fileRow;
        uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * layout.width;
        DecodeRow(layout.bitsPerPixel, colourRow, out, layout.width, palette);  // opaque
        for (int x = 0; x < layout.width; ++x) {
            if (useAlpha)
                out[x] = (out[x] & 0xFFFFFFu) | (static_cast<uint32_t>(colourRow[4 * x + 3]) << 24);
            else if (MaskAt(maskRow, x))
                out[x] = (out[x] & 0xFFFFFFu) == 0 ? 0u : 0xFF000000u;
        }
    }
    return cursor;
}

bool Better(const Layout& candidate, const Layout& best)
{
    const auto distance = [](const Layout& l) { return std::abs(l.width - 32) + std::abs(l.height - 32); };
    if (distance(candidate) != distance(best))
        return distance(candidate) < distance(best);
    return candidate.bitsPerPixel > best.bitsPerPixel;
}

}  // namespace

Decoded<DecodedCursor> DecodeCursor(const uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kDirectorySize)
        return {DecodeError::ReadError, {}};
    const uint16_t reserved = Get16(data);
    const uint16_t type = Get16(data + 2);
    const uint64_t count = Get16(data + 4);
    if (reserved != 0 || type != kTypeCursor || count == 0)
        return {DecodeError::Invalid, {}};
    if (kDirectorySize + count * kEntrySize > size)
        return {DecodeError::ReadError, {}};

    std::optional<Layout> best;
    // Where no entry can be used, one that was cut off tells best what went wrong.
    DecodeError refusal = DecodeError::Invalid;
    for (uint64_t i = 0; i < count; ++i) {
        const auto entry = CheckEntry(data, size, data + kDirectorySize + i * kEntrySize);
        if (!entry.Ok()) {
            if (entry.error == DecodeError::ReadError)
                refusal = entry.error;
        } else if (!best || Better(entry.value, *best)) {
            best = entry.value;
        }
    }
    if (!best)
        return {refusal, {}};
    return {DecodeError::None, Decode(*best)};
}

EncodeResult EncodeCursorTo(const CursorImage& cursor, const ByteSink& sink)
{
    const Picture& picture = cursor.picture;
    const int width = picture.width;
    const int height = picture.height;
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide ||
        picture.pixels.size() != static_cast<std::size_t>(width) * height || !sink)
        return EncodeResult::Unwritable;

    const uint32_t colourStride = static_cast<uint32_t>(RowStride(width, 32));
    const uint32_t maskStride = static_cast<uint32_t>(RowStride(width, 1));
    const uint32_t imageSize = (colourStride + maskStride) * height;
    const uint32_t length = static_cast<uint32_t>(kInfoHeaderSize) + imageSize;
    const uint32_t offset = static_cast<uint32_t>(kDirectorySize + kEntrySize);
    const auto clampHotspot = [](int value, int side) {
        return static_cast<uint32_t>(std::clamp(value, 0, side - 1));
    };

    // At most 256 x 256 pixels: the file is made whole and handed over in one piece.
    std::vector<uint8_t> out(offset + length, 0);
    uint8_t* const directory = out.data();
    Put16(directory + 2, kTypeCursor);
    Put16(directory + 4, 1);

    uint8_t* const entry = directory + kDirectorySize;
    entry[kEntryWidth] = static_cast<uint8_t>(width == kMaxSide ? 0 : width);
    entry[kEntryHeight] = static_cast<uint8_t>(height == kMaxSide ? 0 : height);
    // no colour table: the bytes at 2 and 3 stay 0
    Put16(entry + kEntryHotspotX, static_cast<uint16_t>(clampHotspot(cursor.hotspotX, width)));
    Put16(entry + kEntryHotspotY, static_cast<uint16_t>(clampHotspot(cursor.hotspotY, height)));
    Put32(entry + kEntryLength, length);
    Put32(entry + kEntryOffset, offset);

    uint8_t* const image = directory + offset;
    PutInfoHeader(image, width, 2 * height, 32, imageSize, 0);

    uint8_t* colour = image + kInfoHeaderSize;
    for (int y = height - 1; y >= 0; --y, colour += colourStride) {
        const uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            Put32(colour + 4 * x, row[x]);  // little-endian 0xAARRGGBB is B, G, R, A
    }
    // The mask serves programs that ignore alpha: mostly see-through pixels are left out.
    uint8_t* mask = colour;
    for (int y = height - 1; y >= 0; --y, mask += maskStride) {
        const uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) < 128)
                mask[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
    }
    return sink(out.data(), out.size()) ? EncodeResult::Ok : EncodeResult::SinkFailed;
}

}  // namespace codec
