/*
 * Checks cursor files in both directions, entirely in memory. For decoding, small hand-drawn
 * images are packed into bitmap bodies, put behind a directory and decoded, and the result is
 * compared with the expected pixels, hot spot or error. Entries that are not bitmaps go through a
 * second builder taking ready-made bytes, and broken files are made by patching or cutting a good
 * one at fixed offsets, so those tests depend on the exact layout the builders produce. For
 * encoding, files are read back through the decoder or inspected at fixed offsets, and sinks that
 * record or refuse data check the failure paths.
 */
#include "codec/Cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BmpFiles.h"
#include "LittleEndian.h"

using codec::CursorImage;
using codec::DecodeCursor;
using codec::DecodeError;
using Bytes = std::vector<uint8_t>;

namespace {

// Decoded pixels the tables expect, 0xAARRGGBB.
constexpr uint32_t T = 0x00000000;  // see-through
// Also the expected result for a masked-out pixel whose stored colour is not black. A masked-out
// black pixel gives T instead.
constexpr uint32_t K = 0xFF000000;  // black
constexpr uint32_t W = 0xFFFFFFFF;
constexpr uint32_t B = 0xFF3060F0;  // blue-ish; unequal red and blue catch swapped channels
constexpr uint32_t O = 0xFFF06030;  // orange-ish

// One image of a test file, top row first as a person would draw it; the builder turns it
// into the file's bottom-up packed rows.
struct TestImage {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<uint32_t>
        palette;  // 0x00RRGGBB; a table short of 2^bits (or any at 24, 32) sets "colours used"
    // Needs width * height entries, top row first. ImageBytes reads them with at(), so a table
    // that is too short throws instead of reading past its end.
    std::vector<uint32_t> values;  // per pixel: a palette index, or 0x(AA)RRGGBB at 24 and 32 bits
    // Masking out does not by itself make a pixel see-through: in a cursor, a masked-out pixel
    // with a colour inverts the screen, and the tests expect the decoder to turn that into opaque
    // black.
    std::vector<uint8_t> mask;     // per pixel, 1 = masked out; empty means all shown
    int hotX = 0;
    int hotY = 0;
};

// Makes the part of the file a directory entry points at: a 40-byte header, the colour table, the
// colour rows and then the mask rows. There is no bitmap file header in front.
Bytes ImageBytes(const TestImage& im)
{
    Bytes b;
    // The size of a complete table: 2, 16 or 256 colours at 1, 4 or 8 bits, and 0 at 24 and 32,
    // where no table is needed.
    const uint32_t full = im.bits <= 8 ? 1u << im.bits : 0;
    // In the header, 0 stands for a complete table. Three colours at 4 bits are written as 3, and
    // two unneeded colours at 24 bits as 2, which tells the decoder how many bytes to skip before
    // the rows.
    const uint32_t used = im.palette.size() == full ? 0 : static_cast<uint32_t>(im.palette.size());
    Append32(b, 40);
    Append32(b, static_cast<uint32_t>(im.width));
    // The header's height counts the colour rows and the mask rows together, so a 2-row image says
    // 4.
    Append32(b, static_cast<uint32_t>(2 * im.height));
    Append16(b, 1);
    Append16(b, static_cast<uint32_t>(im.bits));
    // The six fields that end the header, from offset 16 on: the first is the compression (0,
    // none) and the fifth, at offset 32, the number of colours used.
    for (uint32_t v : {0u, 0u, 0u, 0u, used, 0u})
        Append32(b, v);
    for (uint32_t c : im.palette)
        Append32(b, c & 0xFFFFFF);  // B, G, R, 0

    // Pads to a multiple of 4 counted from the start of the row: 3 pixels at 24 bits take 9 bytes
    // and get 3 zeros.
    const auto pad = [&b](std::size_t from) {
        while ((b.size() - from) % 4)
            b.push_back(0);
    };
    for (int y = im.height - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        // Bits are gathered per row with the leftmost pixel ending up highest: at 4 bits, indices
        // 2 and 1 make the byte 0x21. Starting afresh for each row keeps the bits of one row out
        // of the next.
        uint32_t acc = 0;
        int accBits = 0;
        for (int x = 0; x < im.width; ++x) {
            const uint32_t v = im.values.at(static_cast<std::size_t>(y * im.width + x));
            if (im.bits == 32) {
                Append32(b, v);
            } else if (im.bits == 24) {
                // Low byte first, so 0x3060F0 becomes F0 60 30, which is B, G, R.
                Append16(b, v & 0xFFFF);
                b.push_back(static_cast<uint8_t>(v >> 16));
            } else {
                acc = (acc << im.bits) | v;
                accBits += im.bits;
                // Reached exactly because the depths packed here, 1, 4 and 8, divide 8. Another
                // depth could step over 8 and never write its byte.
                if (accBits == 8)
                    b.push_back(static_cast<uint8_t>(acc)), acc = 0, accBits = 0;
            }
        }
        // A row that ends inside a byte has its last pixels moved to the top bits: the ninth pixel
        // of a 1-bit row, if 1, is written as 0x80.
        if (accBits)
            b.push_back(static_cast<uint8_t>(acc << (8 - accBits)));
        pad(start);
    }
    // The mask is always written, at one bit per pixel whatever the colour depth; with no mask
    // given its bits are all 0, meaning shown.
    for (int y = im.height - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        for (int x = 0; x < im.width; x += 8) {
            uint8_t byte = 0;
            // The highest bit is the leftmost pixel, so a row starting 0 0 1 1 with zeros after it
            // gives 0x30. The second condition stops at the picture's edge in the last byte.
            for (int i = 0; i < 8 && x + i < im.width; ++i)
                if (!im.mask.empty() && im.mask.at(static_cast<std::size_t>(y * im.width + x + i)))
                    byte |= static_cast<uint8_t>(0x80 >> i);
            b.push_back(byte);
        }
        pad(start);
    }
    return b;
}

// Lays the file out as a 6-byte directory header, one 16-byte entry per image, then the bodies in
// the same order as their entries.
Bytes BuildCursor(const std::vector<TestImage>& images)
{
    Bytes b;
    Append16(b, 0);
    Append16(b, 2);
    Append16(b, static_cast<uint32_t>(images.size()));
    std::vector<Bytes> bodies;
    // Where the first body starts, right behind all the entries: 22 for one image, 38 for two.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const TestImage& im : images) {
        // The body has to exist before its entry is written, because the entry records its length.
        bodies.push_back(ImageBytes(im));
        // One byte cannot hold 256, which becomes 0 here; that is how the format writes it.
        b.push_back(static_cast<uint8_t>(im.width & 0xFF));
        b.push_back(static_cast<uint8_t>(im.height & 0xFF));
        b.push_back(0);
        b.push_back(0);
        // A cursor keeps its hot spot where an icon entry has planes and bit count. The depth is
        // therefore found only in the bitmap header, which is why tests that spoil it patch the
        // body.
        Append16(b, static_cast<uint32_t>(im.hotX));
        Append16(b, static_cast<uint32_t>(im.hotY));
        Append32(b, static_cast<uint32_t>(bodies.back().size()));
        Append32(b, offset);
        offset += static_cast<uint32_t>(bodies.back().size());
    }
    for (const Bytes& body : bodies)
        b.insert(b.end(), body.begin(), body.end());
    return b;
}

codec::Decoded<codec::DecodedCursor> Decode(const Bytes& b) { return DecodeCursor(b.data(), b.size()); }

// A plain image of one colour index at the given size and depth.
TestImage Plain(int size, int bits, int hot)
{
    // The same number serves as both hot spot coordinates, which lets a test tell by it which of
    // several images was chosen.
    TestImage im{size, size, bits, {}, {}, {}, hot, hot};
    if (bits <= 8)
        im.palette = {0x000000, 0x3060F0};
    // Index 1 is the blue of the two-colour table. At 24 bits the top byte is dropped; at 32 bits
    // it makes the picture opaque, and a picture with alpha does not use its mask.
    im.values.assign(static_cast<std::size_t>(size * size), bits <= 8 ? 1u : 0xFF3060F0u);
    return im;
}

// ---------------------------------------------------------------------------------------------

// Written out byte by byte so that the builder's conventions (bottom-up rows, most significant
// bit first, BGR tables) are pinned down independently of it.
TEST(DecodeCursor, ReadsAHandWrittenFile)
{
    // clang-format off
    const Bytes file = {
        0, 0, 2, 0, 1, 0,                                    // directory: cursor, one entry
        2, 2, 0, 0, 1, 0, 0, 0, 64, 0, 0, 0, 22, 0, 0, 0,   // 2 x 2, hot spot (1, 0), 64 bytes at 22
        40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0,    // header: 2 x (2 * 2), 1 bit
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0xF0, 0x60, 0x30, 0,                     // table: black, 0x3060F0
        0x40, 0, 0, 0,                                       // bottom colour row: 0 1
        0x80, 0, 0, 0,                                       // top colour row:    1 0
        0x80, 0, 0, 0,                                       // bottom mask row:   1 0
        0x00, 0, 0, 0,                                       // top mask row:      0 0
    };
    // clang-format on
    const auto cursor = Decode(file);
    ASSERT_TRUE(cursor.Ok());
    EXPECT_EQ(cursor.value.picture.width, 2);
    EXPECT_EQ(cursor.value.picture.height, 2);
    // The colour bytes 0x80 (top) and 0x40 (bottom) start with the bits 1 0 and 0 1, giving B K
    // above K B. The bottom mask row, 0x80, then masks out the first pixel of that row, and as it
    // is black it becomes T.
    EXPECT_EQ(cursor.value.picture.pixels, (std::vector<uint32_t>{B, K, T, B}));
    EXPECT_EQ(cursor.value.hotspotX, 1);
    EXPECT_EQ(cursor.value.hotspotY, 0);
}

struct GoodCase {
    std::string name;
    TestImage image;
    std::vector<uint32_t> expected;  // top row first
};

TEST(DecodeCursor, ReadsEveryDepth)
{
    // Wherever the mask counts, a masked-out pixel is T if its colour is black and K if not: in
    // the 1-bit case the third and fourth pixels are both masked out, with indices 0 and 1, and
    // give T and K. At 32 bits one alpha other than 0 is enough to switch the mask off for the
    // whole picture, so 0x00123456 comes back unchanged. With all alphas 0, the shown pixels have
    // to become opaque.
    const std::vector<GoodCase> cases = {
        {"1 bit, row across a byte boundary",
         {9,
          2,
          1,
          {0x000000, 0x3060F0},
          {0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0},
          {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
          8,
          1},
         {K, B, T, K, B, K, K, B, B, B, K, K, K, K, K, K, K, T}},
        {"4 bit, short colour table; an index past it is black",
         {3, 2, 4, {0x000000, 0x3060F0, 0xF06030}, {2, 1, 0, 9, 2, 2}, {0, 0, 1, 0, 1, 0}, 0, 1},
         {O, B, T, K, K, O}},
        {"8 bit, full table",
         [] {
             TestImage im{5,
                          3,
                          8,
                          std::vector<uint32_t>(256, 0x000000),
                          {200, 0, 17, 200, 17, 17, 17, 0, 0, 0, 0, 200, 200, 0, 17},
                          {0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1},
                          4,
                          2};
             // Only these two of the 256 entries have a colour, so an index read wrongly shows up
             // as black.
             im.palette[200] = 0x3060F0;
             im.palette[17] = 0xF06030;
             return im;
         }(),
         {B, T, O, B, O, O, O, T, T, T, K, B, B, K, K}},
        {"24 bit, padded rows",
         {3,
          2,
          24,
          {},
          {0x3060F0, 0xFFFFFF, 0x000000, 0xF06030, 0x000000, 0x3060F0},
          {0, 0, 1, 0, 0, 1},
          2,
          0},
         {B, W, T, O, K, K}},
        {"24 bit, a row wide enough for the vector decoders",
         [] {
             TestImage im{21, 1, 24, {}, {}, {}, 20, 0};
             // The channels grow by 3, 5 and 7 a pixel, from 0x132537 to 0x4F89C3, without
             // carrying into each other. A pixel or channel in the wrong place therefore gives a
             // wrong value. The row takes 63 bytes and 1 of padding.
             for (uint32_t x = 0; x < 21; ++x)
                 im.values.push_back(0x030507u * (x + 1) + 0x102030u);
             return im;
         }(),
         [] {
             std::vector<uint32_t> want;
             for (uint32_t x = 0; x < 21; ++x)
                 want.push_back(0xFF000000u | (0x030507u * (x + 1) + 0x102030u));
             return want;
         }()},
        {"24 bit after a colour table it does not use",
         {2, 1, 24, {0x111111, 0x222222}, {0xF06030, 0x3060F0}, {}, 1, 0},
         {O, B}},
        {"32 bit with alpha: the mask is ignored",
         {2,
          3,
          32,
          {},
          {0xFF3060F0, 0x80F06030, 0x00000000, 0x01FFFFFF, 0xFFF06030, 0x00123456},
          {1, 0, 1, 1, 0, 1},
          1,
          1},
         {B, 0x80F06030, T, 0x01FFFFFF, O, 0x00123456}},
        {"32 bit without alpha: the mask decides",
         {2,
          3,
          32,
          {},
          {0x003060F0, 0x00F06030, 0x00000000, 0x00FFFFFF, 0x00F06030, 0x00000000},
          {0, 0, 1, 1, 0, 0},
          0,
          2},
         {B, O, T, K, O, K}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cursor = Decode(BuildCursor({c.image}));
        ASSERT_TRUE(cursor.Ok());
        EXPECT_EQ(cursor.value.picture.width, c.image.width);
        EXPECT_EQ(cursor.value.picture.height, c.image.height);
        EXPECT_EQ(cursor.value.picture.pixels, c.expected);
        EXPECT_EQ(cursor.value.hotspotX, c.image.hotX);
        EXPECT_EQ(cursor.value.hotspotY, c.image.hotY);
    }
}

TEST(DecodeCursor, PicksTheUsableEntryNearest32)
{
    TestImage twoBits = Plain(32, 8, 3);
    Bytes withBadDepth = BuildCursor({twoBits, Plain(16, 8, 7)});
    // Sets the bit count in the first body, which starts at 38 behind two entries, to 2. The
    // directory still offers this image as 32 x 32, so the decoder has to turn from its best match
    // to the 16 x 16 one.
    Put16(withBadDepth, 6 + 2 * 16 + 14, 2);

    // Where all sizes are equal, the hot spot alone shows which entry was taken. In the first case
    // a 1-bit image of size 32 beats a 32-bit one of size 48: depth counts only between equal
    // sizes.
    const struct {
        std::string name;
        Bytes file;
        int width;
        int hot;
    } cases[] = {
        {"nearest size wins", BuildCursor({Plain(16, 8, 1), Plain(32, 1, 2), Plain(48, 32, 3)}), 32, 2},
        {"nearest from above", BuildCursor({Plain(64, 32, 1), Plain(40, 4, 2), Plain(8, 32, 3)}), 40, 2},
        {"same size: more bits", BuildCursor({Plain(32, 4, 1), Plain(32, 24, 2), Plain(32, 8, 3)}), 32, 2},
        {"same size and depth: the first", BuildCursor({Plain(32, 8, 1), Plain(32, 8, 2)}), 32, 1},
        {"undecodable entry skipped", withBadDepth, 16, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cursor = Decode(c.file);
        ASSERT_TRUE(cursor.Ok());
        EXPECT_EQ(cursor.value.picture.width, c.width);
        EXPECT_EQ(cursor.value.hotspotX, c.hot);
        EXPECT_EQ(cursor.value.hotspotY, c.hot);
        EXPECT_TRUE(cursor.value.png.empty());
    }
}

// One directory entry and the bytes it points at, for entries the bitmap builder cannot make.
struct RawEntry {
    int size = 0;  // 256 is written as 0
    int hotX = 0;
    int hotY = 0;
    Bytes body;
};

// Writes the same layout as BuildCursor, but takes the size from the entry and the body as it is,
// so the two need not agree.
Bytes BuildRaw(const std::vector<RawEntry>& entries)
{
    Bytes b;
    for (uint32_t v : {0u, 2u, static_cast<uint32_t>(entries.size())})
        Append16(b, v);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const RawEntry& e : entries) {
        b.push_back(static_cast<uint8_t>(e.size & 0xFF));
        b.push_back(static_cast<uint8_t>(e.size & 0xFF));
        b.push_back(0);
        b.push_back(0);
        Append16(b, static_cast<uint32_t>(e.hotX));
        Append16(b, static_cast<uint32_t>(e.hotY));
        Append32(b, static_cast<uint32_t>(e.body.size()));
        Append32(b, offset);
        offset += static_cast<uint32_t>(e.body.size());
    }
    for (const RawEntry& e : entries)
        b.insert(b.end(), e.body.begin(), e.body.end());
    return b;
}

// The signature and then bytes that only the caller's PNG decoder would look at.
Bytes PngStream(std::size_t size)
{
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // For a size of 8 or less nothing is added and the signature stands alone. The filler is no
    // valid PNG content, so a decoder that tried to read the image could not succeed.
    for (std::size_t i = b.size(); i < size; ++i)
        b.push_back(static_cast<uint8_t>(i * 7));
    return b;
}

// A PNG entry is handed back as its bytes with the directory's hot spot; choosing among entries
// treats it as a 32-bit image of the directory's size.
TEST(DecodeCursor, HandsAPngEntryBackUndecoded)
{
    const Bytes png = PngStream(300), tiny = PngStream(8);
    // The larger bitmap has 32 bits so that it ties with a PNG of the same size in depth too,
    // leaving the order of the entries to decide.
    const Bytes bitmap16 = ImageBytes(Plain(16, 8, 0)), bitmap32 = ImageBytes(Plain(32, 32, 0));
    const struct {
        std::string name;
        Bytes file;
        Bytes wantPng;  // empty: the bitmap entry wins
        int hotX;
        int hotY;
    } cases[] = {
        {"only a PNG entry", BuildRaw({{32, 5, 9, png}}), png, 5, 9},
        {"PNG nearer 32 than a bitmap", BuildRaw({{16, 1, 1, bitmap16}, {32, 4, 6, png}}), png, 4, 6},
        {"bitmap nearer 32 than a PNG", BuildRaw({{64, 4, 6, png}, {32, 2, 3, bitmap32}}), {}, 2, 3},
        {"same size as a 32-bit bitmap: the first",
         BuildRaw({{32, 2, 3, bitmap32}, {32, 4, 6, png}}),
         {},
         2,
         3},
        {"a 256 PNG, hot spot kept inside it", BuildRaw({{256, 300, 255, png}}), png, 255, 255},
        {"nothing but the signature", BuildRaw({{32, 0, 0, tiny}}), tiny, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cursor = Decode(c.file);
        ASSERT_TRUE(cursor.Ok());
        EXPECT_EQ(cursor.value.png, c.wantPng);
        EXPECT_EQ(cursor.value.hotspotX, c.hotX);
        EXPECT_EQ(cursor.value.hotspotY, c.hotY);
        // All bitmaps meant to win are 32 wide, so the width confirms the choice. For a PNG no
        // pixels may be filled in, since decoding it is left to the caller.
        if (c.wantPng.empty())
            EXPECT_EQ(cursor.value.picture.width, 32);
        else
            EXPECT_TRUE(cursor.value.picture.pixels.empty());
    }

    // Not located: a signature cut short, a stream running past the file's end.
    Bytes cutShort = BuildRaw({{32, 0, 0, Bytes(tiny.begin(), tiny.begin() + 7)}});
    // The 7 bytes are all in the file, so nothing is cut off: they are neither a PNG signature nor
    // long enough for a bitmap header, hence Invalid.
    EXPECT_EQ(Decode(cutShort).error, DecodeError::Invalid);
    Bytes pastTheEnd = BuildRaw({{32, 0, 0, png}});
    // The entry still announces 300 bytes from offset 22, up to 322, but the file now ends at 321.
    pastTheEnd.pop_back();
    EXPECT_EQ(Decode(pastTheEnd).error, DecodeError::ReadError);
}

TEST(DecodeCursor, KeepsTheHotSpotOnThePicture)
{
    TestImage im = Plain(16, 24, 0);
    // 16 is the first column outside the picture. 65535 is the largest value the field holds; read
    // as a signed number it would be -1 and end up at 0 instead of 15.
    im.hotX = 16;
    im.hotY = 65535;
    const auto cursor = Decode(BuildCursor({im}));
    ASSERT_TRUE(cursor.Ok());
    EXPECT_EQ(cursor.value.hotspotX, 15);
    EXPECT_EQ(cursor.value.hotspotY, 15);
}

TEST(DecodeCursor, Reads256Square)
{
    // The 0 in the entry has to be taken as 256 before it is compared with the width in the
    // header.
    const auto cursor = Decode(BuildCursor({Plain(256, 32, 200)}));  // sizes 256 are written as 0
    ASSERT_TRUE(cursor.Ok());
    EXPECT_EQ(cursor.value.picture.width, 256);
    EXPECT_EQ(cursor.value.picture.height, 256);
    EXPECT_EQ(cursor.value.picture.pixels.size(), 256u * 256u);
}

// Each row spoils a good 4 x 2, 8-bit file. Its layout: directory 0..6, entry 6..22, header
// 22..62, table 62..1086, colour rows 1086..1094, mask rows 1094..1102.
TEST(DecodeCursor, RefusesBadFiles)
{
    // The table takes 256 * 4 bytes, and each 4-pixel row 4 bytes of colour and, padded, 4 of
    // mask: 62 + 1024 + 8 + 8 = 1102.
    constexpr std::size_t kEntry = 6, kHeader = 22, kTable = 62, kMask = 1094, kEnd = 1102;
    TestImage base{4, 2, 8, std::vector<uint32_t>(256, 0x3060F0), std::vector<uint32_t>(8, 5), {}, 1, 1};
    const Bytes good = BuildCursor({base});
    ASSERT_EQ(good.size(), kEnd);
    // The file has to decode before it is spoiled, otherwise the refusals below would prove
    // nothing.
    ASSERT_TRUE(Decode(good).Ok());

    using Spoil = std::function<void(Bytes&)>;
    const auto cut = [](std::size_t n) { return Spoil([n](Bytes& b) { b.resize(n); }); };
    // The values are captured by copy because the returned function outlives these parameters.
    const auto set16 = [](std::size_t at, uint32_t v) { return Spoil([=](Bytes& b) { Put16(b, at, v); }); };
    const auto set32 = [](std::size_t at, uint32_t v) { return Spoil([=](Bytes& b) { Put32(b, at, v); }); };
    const struct {
        std::string name;
        Spoil spoil;
        // What matters is whether the file ends too soon, not whether an entry is too short: a
        // length one byte short of the mask is Invalid, as all the bytes are there, while a file
        // cut by one byte is a ReadError.
        DecodeError error = DecodeError::Invalid;  // ReadError where the data ends before what it announces
    } cases[] = {
        {"0 bytes", cut(0), DecodeError::ReadError},
        {"shorter than the directory", cut(5), DecodeError::ReadError},
        {"reserved not 0", set16(0, 1)},
        {"type 1 (icon)", set16(2, 1)},
        {"type 0", set16(2, 0)},
        {"count 0", set16(4, 0)},
        {"more entries than the file holds", set16(4, 0xFFFF), DecodeError::ReadError},
        {"truncated in the entry", cut(kEntry + 9), DecodeError::ReadError},
        {"truncated after the directory", cut(kHeader), DecodeError::ReadError},
        {"truncated in the header", cut(kHeader + 39), DecodeError::ReadError},
        {"truncated in the table", cut(kTable + 100), DecodeError::ReadError},
        {"truncated before the mask", cut(kMask), DecodeError::ReadError},
        {"truncated by one byte", cut(kEnd - 1), DecodeError::ReadError},
        {"offset past the end", set32(kEntry + 12, kEnd + 1), DecodeError::ReadError},
        {"offset at the end", set32(kEntry + 12, kEnd), DecodeError::ReadError},
        {"offset near 2^32 wrapping with the length",
         [](Bytes& b) {
             // In 32 bits, 0xFFFFFFF0 + 0x20 wraps to 0x10, which would look like an end inside
             // the file. The range check must not be fooled by that sum.
             Put32(b, kEntry + 12, 0xFFFFFFF0);
             Put32(b, kEntry + 8, 0x20);
         },
         DecodeError::ReadError},
        {"length 2^32 - 1", set32(kEntry + 8, 0xFFFFFFFF), DecodeError::ReadError},
        {"length one short of the mask", set32(kEntry + 8, kEnd - kHeader - 1)},
        {"length shorter than a header", set32(kEntry + 8, 39)},
        {"header size 12", set32(kHeader, 12)},
        {"header size beyond the length", set32(kHeader, kEnd - kHeader + 1)},
        {"header height not twice", set32(kHeader + 8, 2)},
        {"header height negative", set32(kHeader + 8, static_cast<uint32_t>(-4))},
        {"header width unlike the entry", set32(kHeader + 4, 5)},
        {"header width 0",
         [](Bytes& b) {
             // With the entry byte at 0 as well, the raw byte and the header agree, so comparing
             // them directly would let a width of 0 through.
             b[kEntry] = 0;
             Put32(b, kHeader + 4, 0);
         }},
        {"header width 257",
         [](Bytes& b) {
             // The entry now means 256, the widest it can express, and the header asks for one
             // more.
             b[kEntry] = 0;
             Put32(b, kHeader + 4, 257);
         }},
        {"entry width 0 means 256, header says 4", [](Bytes& b) { b[kEntry] = 0; }},
        {"bit count 0", set16(kHeader + 14, 0)},
        {"bit count 2", set16(kHeader + 14, 2)},
        {"bit count 16", set16(kHeader + 14, 16)},
        {"RLE compressed", set32(kHeader + 16, 1)},
        {"bit fields", set32(kHeader + 16, 3)},
        {"more colours used than 8 bits hold", set32(kHeader + 32, 257)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so the damage does not add up.
        Bytes file = good;
        c.spoil(file);
        EXPECT_EQ(Decode(file).error, c.error);
    }
    EXPECT_EQ(DecodeCursor(nullptr, 0).error, DecodeError::ReadError);
}

// Where no entry can be used, one that was cut off says what went wrong.
TEST(DecodeCursor, RefusesAFileWhoseEveryEntryIsBad)
{
    const Bytes file = BuildCursor({Plain(32, 8, 0), Plain(16, 4, 0)});
    Bytes bothMalformed = file, oneCutOff = file;
    Put16(bothMalformed, 6 + 2 * 16 + 14, 2);                // first entry: 2 bits
    // The second body's position depends on the length of the first, so it is read from the offset
    // field of the second entry, at 6 + 16 + 12.
    Put16(bothMalformed, Get32(file, 6 + 16 + 12) + 14, 2);  // second entry: 2 bits
    Put16(oneCutOff, 6 + 2 * 16 + 14, 2);                    // first entry: 2 bits
    Put32(oneCutOff, 6 + 16 + 12,
          static_cast<uint32_t>(oneCutOff.size()));  // second entry: offset at the end
    EXPECT_EQ(Decode(bothMalformed).error, DecodeError::Invalid);
    // The malformed entry comes first and is also the nearer to 32, yet the cut-off one decides
    // the error.
    EXPECT_EQ(Decode(oneCutOff).error, DecodeError::ReadError);
}

// ---------------------------------------------------------------------------------------------

CursorImage Sample(int width, int height, int hotX, int hotY)
{
    CursorImage c{{width, height, {}}, hotX, hotY};
    for (uint32_t i = 0; i < static_cast<uint32_t>(width * height); ++i) {
        // 37 is odd, so the alpha runs through all 256 values before repeating; pixel 1 is
        // 0x25010307. Pixel 256 has alpha 0 but a colour, which must survive the round trip. At
        // 256 x 256 the colour product wraps, which leaves the low 24 bits kept here unaffected.
        const uint32_t alpha = i * 37 % 256;
        c.picture.pixels.push_back((alpha << 24) | (i * 0x010307u & 0xFFFFFFu));
    }
    return c;
}

TEST(EncodeCursorTo, RoundTrips)
{
    // The sizes cover the limits: 256 is stored as 0, and 33 needs a fifth mask byte, padded to 8.
    // In the 1 x 1 picture the only pixel is 0, so the file has no alpha and the decoder falls
    // back on the mask.
    const CursorImage cases[] = {Sample(5, 3, 4, 2), Sample(32, 32, 0, 31), Sample(1, 1, 0, 0),
                                 Sample(256, 256, 255, 128), Sample(33, 7, 20, 3)};
    for (const CursorImage& original : cases) {
        SCOPED_TRACE(std::to_string(original.picture.width) + "x" + std::to_string(original.picture.height));
        const Bytes file = CursorFile(original);
        const auto decoded = Decode(file);
        ASSERT_TRUE(decoded.Ok());
        EXPECT_EQ(decoded.value.picture.width, original.picture.width);
        EXPECT_EQ(decoded.value.picture.height, original.picture.height);
        EXPECT_EQ(decoded.value.picture.pixels, original.picture.pixels);
        EXPECT_EQ(decoded.value.hotspotX, original.hotspotX);
        EXPECT_EQ(decoded.value.hotspotY, original.hotspotY);
    }
}

TEST(EncodeCursorTo, WritesTheHotSpotInTheEntryAndClampsIt)
{
    // Both hot spot values lie outside the 10 x 20 picture: 12 has to become 9, the last column,
    // and -3 has to become 0.
    const Bytes file = CursorFile(Sample(10, 20, 12, -3));
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(file[2], 2);                   // a cursor
    EXPECT_EQ(file[4] | file[5] << 8, 1);    // one entry
    EXPECT_EQ(file[6], 10);                  // width
    EXPECT_EQ(file[7], 20);                  // height
    EXPECT_EQ(file[10] | file[11] << 8, 9);  // hot spot x, kept on the picture
    EXPECT_EQ(file[12] | file[13] << 8, 0);  // hot spot y
}

// Programs that ignore alpha see only the mask: it must leave out the mostly see-through pixels.
TEST(EncodeCursorTo, DerivesTheMaskFromAlpha)
{
    // The values sit on both sides of the limit: 0x7F is masked out and 0x80 is shown. Nine of
    // them push the last pixel into a second mask byte.
    const uint32_t alphas[] = {0x00, 0x7F, 0x80, 0xFF, 0x01, 0xC8, 0x7F, 0x80, 0x00};
    CursorImage c{{9, 1, {}}, 0, 0};
    for (uint32_t a : alphas)
        c.picture.pixels.push_back(a << 24 | 0x3060F0);
    const Bytes file = CursorFile(c);
    // Directory header, entry, bitmap header and nine 4-byte pixels put the mask at 98. Its 9 bits
    // take 2 bytes, padded to 4, so the file ends at 102.
    const std::size_t maskAt = 6 + 16 + 40 + 9 * 4;
    ASSERT_EQ(file.size(), maskAt + 4);
    EXPECT_EQ(file[maskAt], 0b11001010);
    EXPECT_EQ(file[maskAt + 1], 0b10000000);

    // With its alpha bytes cleared the file falls back to that mask.
    Bytes noAlpha = file;
    // Alpha is the fourth byte of each pixel, after B, G and R; the colours stay as they were.
    for (std::size_t i = 0; i < 9; ++i)
        noAlpha[6 + 16 + 40 + 4 * i + 3] = 0;
    const auto decoded = Decode(noAlpha);
    ASSERT_TRUE(decoded.Ok());
    // The masked-out pixels come back as K and not T because they still have the colour 0x3060F0.
    EXPECT_EQ(decoded.value.picture.pixels, (std::vector<uint32_t>{K, K, B, B, K, B, K, B, K}));
}

TEST(EncodeCursorTo, RefusesPicturesNoCursorCanHold)
{
    // The fourth case has 15 pixels where 16 are needed. In the last, -1 * -1 is 1 and matches the
    // single pixel, so a check of the count alone would accept it.
    const CursorImage cases[] = {
        {{0, 0, {}}, 0, 0},
        {{257, 1, std::vector<uint32_t>(257)}, 0, 0},
        {{1, 257, std::vector<uint32_t>(257)}, 0, 0},
        {{4, 4, std::vector<uint32_t>(15)}, 0, 0},
        {{-1, -1, std::vector<uint32_t>(1)}, 0, 0},
    };
    for (const CursorImage& c : cases) {
        bool written = false;
        const auto sink = [&written](const uint8_t*, std::size_t) { return written = true; };
        EXPECT_EQ(codec::EncodeCursorTo(c, sink), codec::EncodeResult::Unwritable);
        EXPECT_FALSE(written);
    }
}

TEST(EncodeCursorTo, ReportsASinkThatFails)
{
    const auto refuse = [](const uint8_t*, std::size_t) { return false; };
    // The picture itself can be written, so the sink is the only thing that can fail.
    EXPECT_EQ(codec::EncodeCursorTo(Sample(4, 4, 0, 0), refuse), codec::EncodeResult::SinkFailed);
}

}  // namespace
