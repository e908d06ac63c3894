// The writer's files: their header fields and row layout byte by byte, and that both our
// reader and Qt's give back the pixels that went in.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "BmpFiles.h"
#include "LittleEndian.h"
#include "codec/Bmp.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture whose every pixel differs, with alpha that the file must drop.
struct Source {
    int width, height;
    std::vector<uint32_t> pixels;
    Source(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h)
    {
        // The fixed seed gives the same pixels on every run. The sequence wraps at 2^32 and its
        // low 24 bits do not repeat within 2^24 steps, so the pixels still differ from each other
        // once their alpha is gone.
        uint32_t seed = 12345;
        for (auto& p : pixels)
            p = seed = seed * 1664525u + 1013904223u;
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Bytes Encode(int bits) const
    {
        // The encoder gets pointers into this object's pixels, with y = 0 the top row, so the
        // object has to live until the call returns. The temporary in HeaderFields does: it lasts
        // to the end of its statement.
        return BmpFile(width, height, bits, [this](int y) { return pixels.data() + y * width; });
    }
};

// The parameter is the bit count of the file, so each test below runs once per depth.
class BmpWriteDepth : public testing::TestWithParam<int> {};

TEST_P(BmpWriteDepth, HeaderFields)
{
    const int bits = GetParam();
    const Bytes f = Source(5, 2).Encode(bits);
    const uint32_t stride = bits == 24 ? 16 : 20;  // 15 and 20 bytes of pixels
    // 14 bytes of file header and 40 of info header, with no colour table: 86 bytes in all at 24
    // bits, 94 at 32.
    ASSERT_EQ(f.size(), 54u + 2 * stride);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Get32(f, 2), f.size());
    EXPECT_EQ(Get32(f, 6), 0u);  // reserved
    EXPECT_EQ(Get32(f, 10), 54u);
    EXPECT_EQ(Get32(f, 14), 40u);
    EXPECT_EQ(Get32(f, 18), 5u);
    EXPECT_EQ(Get32(f, 22), 2u);  // positive: bottom-up
    EXPECT_EQ(Get16(f, 26), 1u);
    EXPECT_EQ(Get16(f, 28), static_cast<uint32_t>(bits));
    EXPECT_EQ(Get32(f, 30), 0u);  // BI_RGB
    EXPECT_EQ(Get32(f, 34), 2 * stride);
    EXPECT_EQ(Get32(f, 38), 3780u);
    EXPECT_EQ(Get32(f, 42), 3780u);
    EXPECT_EQ(Get32(f, 46), 0u);
    EXPECT_EQ(Get32(f, 50), 0u);
}

// Rows are bottom-up, pixels B, G, R (and a 0 at 32 bits), padding zero.
TEST_P(BmpWriteDepth, RowLayoutAndPaddingForWidths1To4)
{
    const int bits = GetParam();
    const int bytesPerPixel = bits / 8;
    for (int width = 1; width <= 4; ++width) {
        SCOPED_TRACE(width);
        const Source src(width, 3);
        const Bytes f = src.Encode(bits);
        // Rounds a row up to a multiple of 4: at 24 bits, width 1 takes 3 bytes and is padded to
        // 4, width 3 goes from 9 to 12, and width 4 fills its 12 exactly. At 32 bits the stride
        // equals the pixel bytes, so the padding loop below has nothing to do.
        const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
        ASSERT_EQ(f.size(), 54 + 3 * stride);
        for (int y = 0; y < 3; ++y) {
            // The source counts rows from the top and the file from the bottom: y = 0 lies two
            // strides past the headers, y = 2 directly after them.
            const std::size_t row = 54 + (2 - y) * stride;
            for (int x = 0; x < width; ++x) {
                const uint32_t p = src.At(x, y);
                const std::size_t at = row + x * bytesPerPixel;
                // Three bytes read low byte first make 0xRRGGBB, so one comparison covers both the
                // values and the B, G, R order.
                EXPECT_EQ(GetLe(f, at, 3), p & 0xFFFFFF);
                if (bits == 32) {
                    EXPECT_EQ(f[at + 3], 0);
                }
            }
            for (std::size_t i = width * bytesPerPixel; i < stride; ++i)
                EXPECT_EQ(f[row + i], 0);
        }
    }
}

TEST_P(BmpWriteDepth, OurReaderAndQtReadBackThePixels)
{
    const int bits = GetParam();
    // 300 x 300 goes out in more than one piece.
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {37, 19}, {64, 2}, {300, 300}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const Source src(w, h);
        const Bytes f = src.Encode(bits);

        const auto back = codec::DecodeBmp(f.data(), f.size());
        ASSERT_EQ(back.error, codec::DecodeError::None);
        ASSERT_EQ(back.value.width, w);
        ASSERT_EQ(back.value.height, h);
        // The file holds no alpha (a 0 byte at 32 bits, nothing at 24), so the reader has to
        // supply 0xFF itself.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(back.value.pixels[y * w + x], 0xFF000000 | src.At(x, y)) << x << "," << y;

        // Qt's reader shares nothing with ours, so a mistake made alike in our writer and our
        // reader would still show here.
        const QImage q = QImage::fromData(f.data(), static_cast<int>(f.size()), "BMP");
        ASSERT_FALSE(q.isNull());
        ASSERT_EQ(q.size(), QSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(q.pixel(x, y) & 0xFFFFFF, src.At(x, y) & 0xFFFFFF) << x << "," << y;
    }
}

TEST_P(BmpWriteDepth, EmptyPictureIsAValidFile)
{
    // 0 x 5 is the subtle one: it has five rows, each of no bytes, and the row source must still
    // not be called. Both dimensions have to survive in the header although there are no pixels.
    for (auto [w, h] : {std::pair{0, 0}, {0, 5}, {5, 0}}) {
        const Bytes f = BmpFile(w, h, GetParam(), [](int) -> const uint32_t* {
            ADD_FAILURE() << "no row to ask for";
            return nullptr;
        });
        ASSERT_EQ(f.size(), 54u);
        EXPECT_EQ(Get32(f, 2), 54u);
        EXPECT_EQ(Get32(f, 34), 0u);
        const auto back = codec::DecodeBmp(f.data(), f.size());
        EXPECT_EQ(back.error, codec::DecodeError::None);
        EXPECT_EQ(back.value.width, w);
        EXPECT_EQ(back.value.height, h);
        EXPECT_TRUE(back.value.pixels.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpWriteDepth, testing::Values(24, 32),
                         [](const auto& info) { return "Bits" + std::to_string(info.param); });

TEST(BmpWrite, RefusesWhatNoFileCanHoldBeforeWritingAByte)
{
    const uint32_t px = 0;
    const codec::BmpRowSource row = [&](int) { return &px; };
    // Apart from the null one, the row source works, so the named argument alone is the reason to
    // refuse. The last case needs 40000 * 40000 * 4 = 6,400,000,000 bytes, more than the 32-bit
    // size field can state.
    const struct {
        const char* what;
        int width, height, bits;
        codec::BmpRowSource rows;
    } cases[] = {
        {"16 bits", 1, 1, 16, row},           {"8 bits", 1, 1, 8, row},
        {"negative width", -1, 1, 24, row},   {"negative height", 1, -1, 24, row},
        {"no row source", 1, 1, 24, nullptr}, {"over 4 GiB", 40000, 40000, 32, row},
    };
    for (const auto& c : cases) {
        bool wrote = false;
        // Notes the call and accepts the data, so a refusal cannot be the sink's doing.
        const auto sink = [&](const uint8_t*, std::size_t) { return wrote = true; };
        EXPECT_EQ(codec::EncodeBmpTo(c.width, c.height, c.bits, c.rows, sink),
                  codec::EncodeResult::Unwritable)
            << c.what;
        EXPECT_FALSE(wrote) << c.what;
    }
}

TEST(BmpWrite, AFailingSinkStopsTheWriting)
{
    const Source src(300, 300);
    // The sink accepts call 1 and refuses call 2; a count of 3 would mean that the writer went on
    // after the refusal.
    int calls = 0;
    const auto result = codec::EncodeBmpTo(
        src.width, src.height, 32, [&](int y) { return src.pixels.data() + y * src.width; },
        [&](const uint8_t*, std::size_t) { return ++calls < 2; });
    EXPECT_EQ(result, codec::EncodeResult::SinkFailed);
    EXPECT_EQ(calls, 2);  // the headers, then the first piece of rows, refused
}

}  // namespace
