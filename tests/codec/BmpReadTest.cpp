// Hand-made files, byte by byte, for every header kind, depth and compression the reader
// takes, and for the ways a file can be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "codec/Bmp.h"

namespace {

using codec::DecodeBmp;
using codec::DecodeError;
using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// What goes into one test file. The information header is written in full and then cut
// to headerSize bytes, so short OS/2 headers leave their later fields out.
struct FileLayout {
    // The defaults describe a 24-bit uncompressed file with the common 40-byte header. A test sets
    // only what it is about.
    uint32_t headerSize = 40;
    int32_t width = 0;
    // A negative height means that the rows are stored top first.
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    // 0 is uncompressed, 1 is RLE8, 2 is RLE4, 3 is bit fields and 6 is bit fields with an alpha
    // mask.
    uint32_t compression = 0;
    // 0 announces the full table for the depth, such as 256 entries at 8 bits, whatever palette
    // really holds. Tests use the difference to make tables that end early.
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks;      // inside a header of 52 bytes or more, else after it
    std::vector<uint32_t> palette;    // 0xRRGGBB; 3 bytes each after a 12-byte header
    std::size_t gap = 0;              // junk bytes between the colour table and the pixels
    std::optional<uint32_t> offBits;  // default: where the pixels are
    Bytes pixels;                     // as stored
};

// Nothing is checked here: sizes, counts and offsets go in as given, so the same function makes
// good files and broken ones.
Bytes Build(const FileLayout& s)
{
    const bool core = s.headerSize == 12;
    // At least 124 bytes are reserved so that every field can be written at its fixed place, even
    // for an 11-byte header. The resize below then cuts the header to the length it announces.
    Bytes info(std::max<std::size_t>(s.headerSize, 124));
    PutLe(info, 0, s.headerSize, 4);
    if (core) {
        // The 12-byte header has 16-bit sizes, which moves planes and depth forward to offsets 8
        // and 10. It has no fields after them.
        PutLe(info, 4, static_cast<uint32_t>(s.width), 2);
        PutLe(info, 6, static_cast<uint32_t>(s.height), 2);
        PutLe(info, 8, s.planes, 2);
        PutLe(info, 10, s.bitCount, 2);
    } else {
        PutLe(info, 4, static_cast<uint32_t>(s.width), 4);
        PutLe(info, 8, static_cast<uint32_t>(s.height), 4);
        PutLe(info, 12, s.planes, 2);
        PutLe(info, 14, s.bitCount, 2);
        PutLe(info, 16, s.compression, 4);
        PutLe(info, 20, static_cast<uint32_t>(s.pixels.size()), 4);
        PutLe(info, 32, s.colorsUsed, 4);
    }
    // 52 is the 40-byte header plus three masks of 4 bytes. A fourth mask, for alpha, lands at
    // offset 52 and survives the cut only in a header of 56 bytes or more.
    const bool masksInside = s.headerSize >= 52;
    if (masksInside)
        for (std::size_t i = 0; i < s.masks.size(); ++i)
            PutLe(info, 40 + 4 * i, s.masks[i], 4);
    info.resize(s.headerSize);

    Bytes f(14);
    f[0] = 'B';
    f[1] = 'M';
    f.insert(f.end(), info.begin(), info.end());
    if (!masksInside)
        for (uint32_t m : s.masks)
            Append32(f, m);
    for (uint32_t c : s.palette) {
        // Colours are stored blue first: 0x102030 becomes the bytes 30 20 10 and, outside the
        // 12-byte header, a zero.
        const uint8_t entry[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                  static_cast<uint8_t>(c >> 16), 0};
        f.insert(f.end(), entry, entry + (core ? 3 : 4));
    }
    // The filler is not zero, so a reader that ignored the data offset would take 0xEE for pixel
    // data.
    f.insert(f.end(), s.gap, 0xEE);
    // The size is taken before the pixels are appended, so it is exactly where they start. For the
    // 8-bit picture with a 40-byte header that is 14 + 40 + 1024 = 1078.
    PutLe(f, 10, s.offBits.value_or(static_cast<uint32_t>(f.size())), 4);
    f.insert(f.end(), s.pixels.begin(), s.pixels.end());
    // The total size is known only now, so this field is filled in last.
    PutLe(f, 2, static_cast<uint32_t>(f.size()), 4);
    return f;
}

// Stored rows from rows given top first: each padded to 4 bytes, bottom row first.
Bytes BottomUp(const std::vector<Bytes>& topFirst, bool topDown = false)
{
    Bytes out;
    for (std::size_t i = 0; i < topFirst.size(); ++i) {
        // With topDown set the rows keep their order and only the padding is added.
        Bytes row = topFirst[topDown ? i : topFirst.size() - 1 - i];
        // Rounds up to a multiple of four: 3 bytes become 4, 9 become 12, and 4 stay 4.
        row.resize((row.size() + 3) / 4 * 4);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

constexpr uint32_t K = 0xFF000000;  // black: RLE pixels never set, indices past the table
// Pixels of uncompressed rows that the file ends too soon to supply are expected in this colour.
constexpr uint32_t W = 0xFFFFFFFF;
const std::vector<uint32_t> kPal = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
// These are the entries of kPal as the decoder returns them, with full alpha. Change both
// together.
constexpr uint32_t P0 = 0xFF102030, P1 = 0xFF405060, P2 = 0xFF708090, P3 = 0xFFA0B0C0, P4 = 0xFFD0E0F0;

// The 3 x 2 indexed picture most header kinds carry, with the whole table of 256 colours
// that a colour count of 0 announces.
const Bytes kIndexed8 = BottomUp({{0, 1, 2}, {3, 4, 0}});
const Pixels kIndexed8Pixels = {P0, P1, P2, P3, P4, P0};

FileLayout Indexed8(uint32_t headerSize)
{
    FileLayout s;
    s.headerSize = headerSize;
    s.width = 3;
    s.height = 2;
    s.bitCount = 8;
    s.palette = kPal;
    // The colour count stays 0, so the file must really hold 256 entries; with the five alone it
    // would end inside its table, as some refusal cases do.
    s.palette.resize(256, 0x000000);
    s.pixels = kIndexed8;
    return s;
}

// The argument is a copy, so a shared base layout stays as it was for the next case. It serves for
// layouts and for finished files alike.
template <typename T, typename F>
T With(T s, F change)
{
    change(s);
    return s;
}

struct DecodeCase {
    std::string name;
    Bytes file;
    int width, height;
    Pixels pixels;  // top row first
};

std::vector<DecodeCase> DecodeCases()
{
    std::vector<DecodeCase> c;
    // --- header kinds ---
    c.push_back({"Core12", Build(Indexed8(12)), 3, 2, kIndexed8Pixels});
    // 16 bytes hold no colour count: all 256 entries are announced.
    c.push_back({"Os2v2_16", Build(Indexed8(16)), 3, 2, kIndexed8Pixels});
    c.push_back({"Info40", Build(Indexed8(40)), 3, 2, kIndexed8Pixels});
    c.push_back({"Os2v2_64", Build(Indexed8(64)), 3, 2, kIndexed8Pixels});
    c.push_back({"V4_108", Build(Indexed8(108)), 3, 2, kIndexed8Pixels});
    c.push_back({"V5_124", Build(Indexed8(124)), 3, 2, kIndexed8Pixels});
    // 70 matches none of the usual header lengths, yet the file must load like the others: the
    // fields up to offset 40 are where they are expected.
    c.push_back({"Unknown70", Build(Indexed8(70)), 3, 2, kIndexed8Pixels});

    // --- indexed depths ---
    c.push_back({"Pal1Width9",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                // One bit is one pixel, highest bit first. 0xB2 is 10110010,
                                // giving P1 P0 P1 P1 P0 P0 P1 P0, and the ninth pixel comes from
                                // the top bit of 0x80.
                                s.width = 9;
                                s.bitCount = 1;
                                s.palette = {kPal[0], kPal[1]};
                                s.pixels = BottomUp({{0xB2, 0x80}, {0x4D, 0x00}});
                            })),
                 9,
                 2,
                 {P1, P0, P1, P1, P0, P0, P1, P0, P1, P0, P1, P0, P0, P1, P1, P0, P1, P0}});
    c.push_back({"Pal4IndexPastTable",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                // The high half of a byte comes first: 0x12 0x30 gives indices 1,
                                // 2, 3. In the second row, index 15 lies past the five announced
                                // colours and comes out black.
                                s.bitCount = 4;
                                s.colorsUsed = 5;
                                s.pixels = BottomUp({{0x12, 0x30}, {0x40, 0xF0}});
                            })),
                 3,
                 2,
                 {P1, P2, P3, P4, P0, K}});
    c.push_back({"Pal8TopDown",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                s.height = -2;
                                s.pixels = BottomUp({{0, 1, 2}, {3, 4, 0}}, true);
                            })),
                 3, 2, kIndexed8Pixels});
    // A data offset inside the table does not cut it: all five colours are read, and the
    // rows are taken from the offset on, here from the table's third and fourth entries.
    c.push_back({"Pal8OffsetInsideTheTable",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                // The offset is 62, the table's third entry. Its bytes 02 01 00 00
                                // are the bottom row, indices 2 and 1, and the fourth entry's 04
                                // 03 00 00 are the top row, indices 4 and 3.
                                s.width = 2;
                                s.colorsUsed = 5;
                                s.palette = {kPal[0], kPal[1], 0x000102, 0x000304, kPal[4]};
                                s.offBits = 14 + 40 + 2 * 4;
                                s.pixels.clear();
                            })),
                 2,
                 2,
                 {P4, 0xFF000304, 0xFF000102, P1}});
    c.push_back({"Pal8ThreeHundredColours",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                // The count exceeds what 8 bits can address. The extra entries
                                // must neither be refused nor disturb the first 256, so index 255
                                // still finds its colour.
                                s.palette.assign(300, 0x000001);
                                s.palette[255] = kPal[4];
                                s.colorsUsed = 300;
                                s.width = 1;
                                s.height = 1;
                                s.pixels = {255, 0, 0, 0};
                            })),
                 1,
                 1,
                 {P4}});
    c.push_back({"Pal8GapBeforePixels", Build(With(Indexed8(40), [](FileLayout& s) { s.gap = 12; })), 3, 2,
                 kIndexed8Pixels});
    c.push_back({"Pal8OffsetZeroMeansAfterTable",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                // With no offset the rows are looked for right after the announced
                                // table, at 14 + 40 + 5 * 4 = 74, so the table must hold exactly
                                // the five entries announced.
                                s.colorsUsed = 5;
                                s.palette = kPal;
                                s.offBits = 0;
                            })),
                 3, 2, kIndexed8Pixels});

    // --- 16 and 32 bits ---
    FileLayout rgb16;
    rgb16.width = 4;
    rgb16.height = 1;
    rgb16.bitCount = 16;
    // Little-endian words: 0x7C00 is full red, 0x001F full blue and 0x4210 has 16 in every
    // channel. 16 of 31 scales to 131.6 and rounds to 132, 0x84.
    rgb16.pixels = {0x00, 0x7C, 0x1F, 0x00, 0x10, 0x42, 0x00, 0xFC};  // top bit ignored
    const Pixels rgb555 = {0xFFFF0000, 0xFF0000FF, 0xFF848484, 0xFFFF0000};
    c.push_back({"Rgb16Default555", Build(rgb16), 4, 1, rgb555});
    // With BI_RGB the masks of a V5 header do not count.
    c.push_back({"Rgb16V5MasksIgnored",
                 Build(With(rgb16,
                            [](FileLayout& s) {
                                s.headerSize = 124;
                                s.masks = {0xF800, 0x07E0, 0x001F};
                            })),
                 4, 1, rgb555});
    c.push_back({"Bitfields16_565",
                 Build(With(rgb16,
                            [](FileLayout& s) {
                                // Green has six bits here. The last word, 0x0841, holds 1, 2 and
                                // 1: 1 of 31 and 2 of 63 both round to 8.
                                s.width = 3;
                                s.compression = 3;
                                s.masks = {0xF800, 0x07E0, 0x001F};
                                s.pixels = {0x00, 0xF8, 0xE0, 0x07, 0x41, 0x08, 0, 0};
                            })),
                 3,
                 1,
                 {0xFFFF0000, 0xFF00FF00, 0xFF080808}});
    // A 2-bit red, no green, a gappy blue mask (0b10100000) and an alpha that is ignored.
    c.push_back({"Bitfields16OddMasksH56",
                 Build(With(rgb16,
                            [](FileLayout& s) {
                                // Each channel is scaled by the largest value its mask can give.
                                // Red 1 of 3 is 0x55 and 2 of 3 is 0xAA. The blue mask shifted
                                // down is 5, so 0x20 counts as 1 of 5, which is 51 or 0x33.
                                s.headerSize = 56;
                                s.compression = 3;
                                s.masks = {0x0003, 0x0000, 0x00A0, 0xF000};
                                s.pixels = {0x01, 0x00, 0xA3, 0x0F, 0x20, 0x00, 0x02, 0xF0};
                            })),
                 4,
                 1,
                 {0xFF550000, 0xFFFF00FF, 0xFF000033, 0xFFAA0000}});
    c.push_back({"Rgb24",
                 Build(With(rgb16,
                            [](FileLayout& s) {
                                // Pixels are stored blue, green, red, so the bytes 1, 2, 3 read
                                // back as 0x030201. Nine bytes a row are padded to twelve.
                                s.width = 3;
                                s.height = 2;
                                s.bitCount = 24;
                                s.pixels = BottomUp({{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0},
                                                     {0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 1, 2, 3}});
                            })),
                 3,
                 2,
                 {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030, W, 0xFF030201}});
    c.push_back({"Rgb24TopDownOs2v2_64",
                 Build(With(rgb16,
                            [](FileLayout& s) {
                                s.headerSize = 64;
                                s.width = 1;
                                s.height = -2;
                                s.bitCount = 24;
                                s.pixels = BottomUp({{0, 0, 0xFF}, {0xFF, 0, 0}}, true);
                            })),
                 1,
                 2,
                 {0xFFFF0000, 0xFF0000FF}});
    FileLayout rgb32 = With(rgb16, [](FileLayout& s) {
        s.width = 2;
        s.bitCount = 32;
        // The fourth byte is 0x12 in one pixel and 0 in the other. Both must come back opaque.
        s.pixels = {0x30, 0x20, 0x10, 0x12, 0xFF, 0x00, 0x00, 0x00};
    });
    c.push_back({"Rgb32AlphaByteIgnored", Build(rgb32), 2, 1, {0xFF102030, 0xFF0000FF}});
    c.push_back({"Bitfields32XbgrH52",
                 Build(With(rgb32,
                            [](FileLayout& s) {
                                // The masks swap red and blue against the usual order: the bytes
                                // 30 20 10 now start with red and give 0x302010.
                                s.headerSize = 52;
                                s.compression = 3;
                                s.masks = {0x0000FF, 0x00FF00, 0xFF0000};
                            })),
                 2,
                 1,
                 {0xFF302010, 0xFFFF0000}});
    // 10 bits a channel: 512 of 1023 rounds to 128, 3 to 1, 2 to 0.
    c.push_back({"Bitfields32_101010",
                 Build(With(rgb32,
                            [](FileLayout& s) {
                                s.compression = 3;
                                s.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
                                s.pixels.clear();
                                Append32(s.pixels, (1023u << 20) | (512u << 10));
                                Append32(s.pixels, (1u << 20) | (2u << 10) | 3u);
                            })),
                 2,
                 1,
                 {0xFFFF8000, 0xFF000001}});
    c.push_back({"AlphaBitfields32",
                 Build(With(rgb32,
                            [](FileLayout& s) {
                                // Four masks follow the 40-byte header, so the rows start 16 bytes
                                // after it. The alpha mask is read over but the result stays
                                // opaque.
                                s.compression = 6;
                                s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
                            })),
                 2,
                 1,
                 {0xFF102030, 0xFF0000FF}});

    // --- RLE: runs, absolute runs with their padding, end of line, delta, end ---
    c.push_back({"Rle8",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                // The bottom row is filled by a run of two and three literal
                                // pixels with one padding byte. Then a delta of (2, 0) puts P0 in
                                // column 2 of the middle row. From column 3, a delta of (1, 1)
                                // leads to column 4 of the top row for P2. Skipped pixels stay
                                // black.
                                s.width = 5;
                                s.height = 3;
                                s.compression = 1;
                                s.pixels = {2, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // bottom: run, absolute, EOL
                                            0, 2, 2, 0, 1, 0,              // delta right 2, one pixel
                                            0, 2, 1, 1, 1, 2, 0, 1,        // delta up, one pixel, end
                                            1, 3};                         // after the end: unread
                            })),
                 5,
                 3,
                 {K, K, K, K, P2, K, K, P0, K, K, P1, P1, P2, P3, P4}});
    c.push_back({"Rle4",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                // Five literal pixels take three bytes, 0x12 0x34 0x00, plus one
                                // byte to reach an even count. The run 3, 0x12 alternates its two
                                // halves and gives P1 P2 P1; the delta then skips two columns.
                                s.width = 6;
                                s.height = 2;
                                s.bitCount = 4;
                                s.compression = 2;
                                s.pixels = {0, 5,    0x12, 0x34, 0x00, 0x00, 1, 0x20, 0, 0,
                                            3, 0x12, 0,    2,    2,    0,    1, 0x30, 0, 1};
                            })),
                 6,
                 2,
                 {P1, P2, P1, K, K, P3, P1, P2, P3, P4, P0, P2}});

    // A valid header with no rows gives an empty picture of that width.
    c.push_back({"ZeroHeight",
                 Build(With(Indexed8(40),
                            [](FileLayout& s) {
                                s.height = 0;
                                s.pixels.clear();
                            })),
                 3,
                 0,
                 {}});
    return c;
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class BmpDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(BmpDecode, GivesEveryPixel)
{
    const DecodeCase& c = GetParam();
    const auto r = DecodeBmp(c.file.data(), c.file.size());
    // A failed decode ends the test here, since comparing its picture would only add noise.
    ASSERT_EQ(r.error, DecodeError::None);
    EXPECT_EQ(r.value.width, c.width);
    EXPECT_EQ(r.value.height, c.height);
    EXPECT_EQ(r.value.pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpDecode, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return info.param.name; });

struct RefuseCase {
    std::string name;
    Bytes file;
    DecodeError error;
};

// Cuts a file short without touching its header fields, so the sizes and offsets in it still
// promise the full length.
Bytes Cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

std::vector<RefuseCase> RefuseCases()
{
    // In the cases below ReadError stands for a file that ends before its headers or table do, and
    // Invalid for contents that are complete but not accepted.
    const FileLayout pal8 = Indexed8(40);
    const Bytes good = Build(pal8);
    FileLayout bitfields = With(pal8, [](FileLayout& s) {
        s.bitCount = 16;
        s.compression = 3;
        s.masks = {0xF800, 0x07E0, 0x001F};
        s.palette.clear();
    });
    std::vector<RefuseCase> c;
    // One byte is an error although an empty buffer is not; BmpDecodeEdges covers the empty one.
    c.push_back({"OneByte", {'B'}, DecodeError::ReadError});
    c.push_back({"ThirteenBytes", Cut(good, 13), DecodeError::ReadError});
    c.push_back({"NotBM", With(good, [](Bytes& b) { b[1] = 'A'; }), DecodeError::Invalid});
    // 16 bytes end half way through the 4-byte header length that follows the 14-byte file header.
    c.push_back({"NoHeaderLength", Cut(good, 16), DecodeError::ReadError});
    c.push_back({"HeaderLength11", Build(Indexed8(11)), DecodeError::Invalid});
    c.push_back({"HeaderLength14", Build(Indexed8(14)), DecodeError::Invalid});
    c.push_back({"HeaderEndsEarly", Cut(good, 14 + 30), DecodeError::ReadError});
    // Only 6 of the 12 mask bytes are left, so the second mask is incomplete.
    c.push_back({"MasksCutShort", Cut(Build(bitfields), 14 + 40 + 6), DecodeError::ReadError});
    // The cut falls two bytes into the fourth entry. A short table is an error, unlike short pixel
    // rows, which load with white.
    c.push_back({"ColourTableCutShort", Cut(good, 14 + 40 + 4 * 3 + 2), DecodeError::ReadError});
    const FileLayout core256 = With(Indexed8(12), [](FileLayout& s) { s.palette.assign(256, 0x123456); });
    // The file ends inside the announced table, before the data offset as well as after it.
    const auto fiveOf256 = [](uint32_t headerSize) {
        // Five entries are present while the count of 0 announces 256. The 8 bytes of pixels after
        // them are far too few to make up the difference.
        return Build(With(Indexed8(headerSize), [](FileLayout& s) { s.palette = kPal; }));
    };
    c.push_back({"TableOf256EndsAfterFive", fiveOf256(40), DecodeError::ReadError});
    c.push_back({"Os2v2TableOf256EndsAfterFive", fiveOf256(16), DecodeError::ReadError});
    c.push_back({"CoreTableOf256EndsAfterFive", fiveOf256(12), DecodeError::ReadError});
    c.push_back({"CoreColourTableCutShort", Cut(Build(core256), 14 + 12 + 3 * 200), DecodeError::ReadError});
    c.push_back({"Planes2", Build(With(pal8, [](FileLayout& s) { s.planes = 2; })), DecodeError::Invalid});
    for (uint16_t bits : {0, 2, 3, 64})
        c.push_back({"BitCount" + std::to_string(bits),
                     Build(With(pal8, [&](FileLayout& s) { s.bitCount = bits; })), DecodeError::Invalid});
    for (uint32_t comp : {4, 5, 7, 11})
        c.push_back({"Compression" + std::to_string(comp),
                     Build(With(pal8, [&](FileLayout& s) { s.compression = comp; })), DecodeError::Invalid});
    // Each run-length kind belongs to one depth: RLE8 to 8 bits and RLE4 to 4. The next case is
    // the reverse mismatch.
    c.push_back({"Rle8At4Bits", Build(With(pal8, [](FileLayout& s) { s.bitCount = 4, s.compression = 1; })),
                 DecodeError::Invalid});
    c.push_back(
        {"Rle4At8Bits", Build(With(pal8, [](FileLayout& s) { s.compression = 2; })), DecodeError::Invalid});
    c.push_back({"BitfieldsAt8Bits", Build(With(pal8, [](FileLayout& s) { s.compression = 3; })),
                 DecodeError::Invalid});
    // In a 64-byte OS/2 header compression 3 is Huffman coding.
    c.push_back({"Os2Huffman", Build(With(bitfields, [](FileLayout& s) { s.headerSize = 64; })),
                 DecodeError::Invalid});
    // Run-length rows are built from the bottom up, so a negative height is not allowed with them.
    c.push_back({"RleTopDown", Build(With(pal8, [](FileLayout& s) { s.compression = 1, s.height = -2; })),
                 DecodeError::Invalid});
    c.push_back(
        {"Width32769", Build(With(pal8, [](FileLayout& s) { s.width = 32769; })), DecodeError::Invalid});
    c.push_back(
        {"Height32769", Build(With(pal8, [](FileLayout& s) { s.height = 32769; })), DecodeError::Invalid});
    c.push_back({"TopDownHeight32769", Build(With(pal8, [](FileLayout& s) { s.height = -32769; })),
                 DecodeError::Invalid});
    // 40000 still fits the 16-bit width field of the short header, so the size limit has to be
    // applied to this kind of header too.
    c.push_back({"CoreWidth40000", Build(With(Indexed8(12), [](FileLayout& s) { s.width = 40000; })),
                 DecodeError::Invalid});
    // 32768 times 8192 is exactly 2 to the 28th, so one more row passes the limit on the area
    // while neither side is over 32768.
    c.push_back({"Over2To28Pixels",
                 Build(With(pal8, [](FileLayout& s) { s.width = 32768, s.height = 8193; })),
                 DecodeError::Invalid});
    c.push_back(
        {"NegativeWidth", Build(With(pal8, [](FileLayout& s) { s.width = -3; })), DecodeError::Invalid});
    // This value has no positive counterpart in 32 bits, so turning it into a row count by plain
    // negation would overflow.
    c.push_back({"HeightInt32Min", Build(With(pal8, [](FileLayout& s) { s.height = INT32_MIN; })),
                 DecodeError::Invalid});
    return c;
}

void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }

class BmpRefuse : public testing::TestWithParam<RefuseCase> {};

TEST_P(BmpRefuse, GivesItsError)
{
    const RefuseCase& c = GetParam();
    EXPECT_EQ(DecodeBmp(c.file.data(), c.file.size()).error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpRefuse, testing::ValuesIn(RefuseCases()),
                         [](const auto& info) { return info.param.name; });

TEST(BmpDecodeEdges, EmptyBufferGivesEmptyPicture)
{
    // A null pointer with length 0 must not be read from. It counts as a picture of no size rather
    // than as an error.
    const auto r = DecodeBmp(nullptr, 0);
    EXPECT_EQ(r.error, DecodeError::None);
    EXPECT_EQ(r.value.width, 0);
    EXPECT_EQ(r.value.height, 0);
    EXPECT_TRUE(r.value.pixels.empty());
}

// The file ends in the top row, part way into its second pixel: the pixels it does hold
// load, the rest is white.
TEST(BmpDecodeEdges, ShortPixelDataLoadsWhite)
{
    FileLayout s;
    s.width = 3;
    s.height = 2;
    s.pixels = BottomUp({{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    const Bytes whole = Build(s);
    // Rows are 12 bytes and the top one is stored last. Four of its bytes remain: the red pixel
    // and one byte of the next, which is not enough to show it.
    const Bytes file = Cut(whole, whole.size() - 12 + 4);
    const auto r = DecodeBmp(file.data(), file.size());
    ASSERT_EQ(r.error, DecodeError::None);
    EXPECT_EQ(r.value.pixels, (Pixels{0xFFFF0000, W, W, 0xFF030201, 0xFF060504, 0xFF090807}));

    // With no pixel bytes at all the headers are still complete, so the result is a full-size
    // white picture and no error.
    const Bytes headersOnly = Cut(whole, whole.size() - s.pixels.size());
    const auto blank = DecodeBmp(headersOnly.data(), headersOnly.size());
    ASSERT_EQ(blank.error, DecodeError::None);
    EXPECT_EQ(blank.value.pixels, Pixels(6, W));
}

TEST(BmpDecodeEdges, ShortOneBitRowKeepsWholeBytes)
{
    FileLayout s = Indexed8(40);
    s.width = 20;
    s.height = 1;
    s.bitCount = 1;
    s.palette = {kPal[0], kPal[1]};
    s.pixels = {0xFF, 0x00, 0xFF, 0x00};
    const Bytes whole = Build(s);
    // Two of the four row bytes remain, so 16 of the 20 pixels are known: eight P1, eight P0, and
    // four white.
    const Bytes file = Cut(whole, whole.size() - 2);
    const auto r = DecodeBmp(file.data(), file.size());
    ASSERT_EQ(r.error, DecodeError::None);
    Pixels want(20, W);
    std::fill(want.begin(), want.begin() + 8, P1);
    std::fill(want.begin() + 8, want.begin() + 16, P0);
    EXPECT_EQ(r.value.pixels, want);
}

// Runs and deltas that leave the picture are cut at its edges; data that stops part way
// through leaves the rest black.
TEST(BmpDecodeEdges, RleIsClippedAndMayStopAnywhere)
{
    FileLayout s = Indexed8(40);
    s.width = 3;
    s.height = 2;
    s.compression = 1;
    // The expected pixels are listed top row first, while the codes fill the bottom row first, so
    // the effect of the first codes is in the last three values.
    struct Case {
        const char* what;
        Bytes rle;
        Pixels want;
    } cases[] = {
        {"run past the right edge does not wrap", {5, 1}, {K, K, K, P1, P1, P1}},
        {"absolute run past the edge", {0, 5, 1, 2, 3, 4, 0, 0, 0, 0, 1, 4}, {P4, K, K, P1, P2, P3}},
        {"delta past the right edge, then a run", {0, 2, 9, 0, 2, 1, 0, 0, 1, 2}, {P2, K, K, K, K, K}},
        {"delta past the top", {1, 1, 0, 2, 0, 200, 3, 2}, {K, K, K, P1, K, K}},
        {"end of lines past the top", {0, 0, 0, 0, 0, 0, 0, 0, 3, 1}, {K, K, K, K, K, K}},
        {"cut in an absolute run", {1, 3, 0, 4, 1, 2}, {K, K, K, P3, P1, P2}},
        {"cut in a delta", {2, 4, 0, 2, 1}, {K, K, K, P4, P4, K}},
        {"cut after an odd byte", {1, 2, 0}, {K, K, K, P2, K, K}},
        {"no data at all", {}, {K, K, K, K, K, K}},
    };
    for (const Case& c : cases) {
        // The layout is reused and only its codes change, so Build must run again to write the new
        // sizes.
        s.pixels = c.rle;
        const Bytes file = Build(s);
        const auto r = DecodeBmp(file.data(), file.size());
        ASSERT_EQ(r.error, DecodeError::None) << c.what;
        EXPECT_EQ(r.value.pixels, c.want) << c.what;
    }
}

TEST(BmpDecodeEdges, Rle4ClipsRunsAndAbsoluteRuns)
{
    FileLayout s = Indexed8(40);
    s.width = 3;
    s.height = 1;
    s.bitCount = 4;
    s.compression = 2;
    // The run of seven is cut to three pixels. The end of line then leaves the one-row picture, so
    // the literal run after it must draw nothing, yet still be accepted.
    s.pixels = {7, 0x12, 0, 0, 0, 5, 0x34, 0x12, 0x00, 0};
    Bytes file = Build(s);
    auto r = DecodeBmp(file.data(), file.size());
    ASSERT_EQ(r.error, DecodeError::None);
    EXPECT_EQ(r.value.pixels, (Pixels{P1, P2, P1}));

    // Five literal pixels in a row of three: 3, 4 and 1 are kept and the last two are dropped.
    s.pixels = {0, 5, 0x34, 0x12, 0x00, 0};
    file = Build(s);
    r = DecodeBmp(file.data(), file.size());
    ASSERT_EQ(r.error, DecodeError::None);
    EXPECT_EQ(r.value.pixels, (Pixels{P3, P4, P1}));
}

// Wide 24-bit rows take a faster path than their last few pixels; every width up to 21
// crosses between the two differently.
TEST(BmpDecodeEdges, Rgb24EveryWidthUpTo21)
{
    for (int width = 1; width <= 21; ++width) {
        FileLayout s;
        s.width = width;
        s.height = 2;
        std::vector<Bytes> rows(2);
        Pixels want;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) {
                // Each channel follows its own formula and wraps at 256, so swapped channels or a
                // shift by one pixel would show up in the comparison.
                const auto b = static_cast<uint8_t>(7 * x + y), g = static_cast<uint8_t>(200 - x),
                           r = static_cast<uint8_t>(31 * x + 100 * y);
                rows[y].insert(rows[y].end(), {b, g, r});
                want.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
            }
        }
        // The widths run through all row paddings from 0 to 3 bytes; width 1 has one byte and
        // width 4 has none.
        s.pixels = BottomUp(rows);
        const Bytes file = Build(s);
        const auto res = DecodeBmp(file.data(), file.size());
        ASSERT_EQ(res.error, DecodeError::None);
        EXPECT_EQ(res.value.pixels, want) << "width " << width;
    }
}

}  // namespace

// A file of `size` bytes: `head` at its start and zeros after it, as a sparse file reads.
// It counts what the reader asks of it.
class HugeFile : public codec::BmpSource {
public:
    HugeFile(Bytes head, uint64_t size) : head_(std::move(head)), size_(size) {}
    // Returning false means that the read failed. The end of the file is no failure: it returns
    // true with got below count, or 0 when the offset is past the end.
    bool Fetch(uint64_t offset, std::size_t count, const uint8_t*& bytes, std::size_t& got) override
    {
        // A request fails as soon as any part of it passes the limit, not only when it starts
        // there.
        if (failAt_ && offset + count > *failAt_)
            return false;
        // In a file of 100 bytes, 20 bytes asked for at offset 90 give 10. Testing the offset
        // first keeps the unsigned subtraction from wrapping.
        got = offset < size_ ? static_cast<std::size_t>(std::min<uint64_t>(count, size_ - offset)) : 0;
        buffer_.assign(got, 0);
        for (std::size_t i = 0; i < got && offset + i < head_.size(); ++i)
            buffer_[i] = head_[offset + i];
        // The bytes belong to this object and hold only until the next Fetch, which refills the
        // same buffer.
        bytes = buffer_.data();
        // The total shows whether data is read needlessly or repeatedly, and the largest single
        // piece shows how much is held at once.
        fetched += got;
        largest = std::max(largest, got);
        return true;
    }
    void FailFrom(uint64_t offset) { failAt_ = offset; }
    uint64_t fetched = 0;
    std::size_t largest = 0;

private:
    Bytes head_;
    uint64_t size_;
    // While this is unset no read fails; the tests set it through FailFrom.
    std::optional<uint64_t> failAt_;
    Bytes buffer_;
};

// Far more than could be loaded into memory, so a reader that took in the whole file could not
// pass.
constexpr uint64_t kTiB = uint64_t{1} << 40;

TEST(BmpSourceReads, ANonBmpOfAnySizeIsRefusedFromItsFirstBytes)
{
    HugeFile file({'G', 'I', 'F', '8', '9', 'a'}, kTiB);
    EXPECT_EQ(DecodeBmp(file).error, DecodeError::Invalid);
    // The bound leaves room for reading the headers in one piece but not for going on after the
    // wrong signature.
    EXPECT_LE(file.fetched, 64u);
}

// Whatever follows the rows in the file is never read.
TEST(BmpSourceReads, OnlyTheHeadersTableAndRowsAreRead)
{
    struct Case {
        const char* what;
        FileLayout layout;
        // Rows count with their padding: 100 pixels of 3 bytes are 300, already a multiple of
        // four, and 10 pixels of 1 byte are 12. For RLE the figure is an upper limit, here 844
        // bytes.
        uint64_t needed;  // bytes from the data offset on that the picture can use
    } cases[] = {
        {"24-bit rows", With(FileLayout{}, [](FileLayout& s) { s.width = 100, s.height = 50; }), 300 * 50},
        {"top-down 8-bit rows",
         With(Indexed8(40), [](FileLayout& s) { s.width = 10, s.height = -3, s.pixels.clear(); }), 12 * 3},
        {"RLE8 that never ends",
         With(Indexed8(40),
              [](FileLayout& s) { s.width = 20, s.height = 10, s.compression = 1, s.pixels.clear(); }),
         4 * 20 * 10 + 4 * 10 + 4},
    };
    for (const Case& c : cases) {
        const Bytes head = Build(c.layout);
        HugeFile file(head, kTiB);
        const auto r = DecodeBmp(file);
        ASSERT_EQ(r.error, DecodeError::None) << c.what;
        // Both sides are compared as size_t, and the height is positive even for the file stored
        // top-down.
        EXPECT_EQ(r.value.pixels.size(), static_cast<std::size_t>(r.value.width) * r.value.height);
        // The headers and table are read once or twice in small pieces, the rows once.
        EXPECT_LE(file.fetched, 3 * head.size() + c.needed) << c.what;
        // No single request may be larger than the headers with their table or the pixel data, so
        // neither can be fetched together with the terabyte behind it.
        EXPECT_LE(file.largest, std::max<uint64_t>(head.size(), c.needed)) << c.what;
    }
}

// Zero-length deltas make no progress at all: the bound on run-length data ends them.
TEST(BmpSourceReads, RunLengthDataIsReadNoFurtherThanItsBound)
{
    FileLayout s = Indexed8(40);
    s.width = 4;
    s.height = 4;
    s.compression = 1;
    s.pixels.clear();
    Bytes head = Build(s);
    const std::size_t data = head.size();
    // 4096 deltas of (0, 0) make 16384 bytes, far beyond the limit of 84 for a 4 by 4 picture: 4 *
    // 16 + 4 * 4 + 4. The check below allows 4 bytes more.
    for (int i = 0; i < 4096; ++i)
        head.insert(head.end(), {0, 2, 0, 0});
    HugeFile file(head, head.size());
    const auto r = DecodeBmp(file);
    ASSERT_EQ(r.error, DecodeError::None);
    // No code sets a pixel, so reaching the limit counts as the end of the data and leaves a black
    // picture without an error.
    EXPECT_EQ(r.value.pixels, Pixels(16, K));
    EXPECT_LE(file.fetched, 3 * data + 4 * 4 * 4 + 4 * 4 + 4 + 4);
}

TEST(BmpSourceReads, AFailedReadIsAReadError)
{
    const Bytes head = Build(With(
        FileLayout{}, [](FileLayout& s) { s.width = 64, s.height = 64, s.pixels.assign(64 * 64 * 3, 7); }));
    // The three points fall in the very first read, inside the information header, and 1000 bytes
    // into the rows, which start at 54. A failed read in the rows is an error, unlike a file that
    // simply ends there.
    for (uint64_t failFrom : {uint64_t{0}, uint64_t{20}, uint64_t{54 + 1000}}) {
        HugeFile file(head, head.size());
        file.FailFrom(failFrom);
        EXPECT_EQ(DecodeBmp(file).error, DecodeError::ReadError) << "failing from " << failFrom;
    }
}
