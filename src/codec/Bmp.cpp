// Reads Windows and OS/2 bitmaps the way the Windows desktop loads them: every header
// kind from the 12-byte OS/2 1.x one to V5, palettes, bitfields and RLE4/RLE8. Every
// length, count and offset below is checked against the file before it is used; sizes
// are computed in 64 bits, and only the bytes that the picture can use are read.
#include "codec/Bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

#include "codec/BmpFormat.h"
#include "codec/BmpRows.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LINARKA_BMP_SSSE3 1
#include <immintrin.h>
#else
#define LINARKA_BMP_SSSE3 0
#endif

namespace codec {
namespace {

using namespace bmp;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxPixels = int64_t{1} << 28;

Decoded<PictureSize> Fail(DecodeError error) { return {error, {}}; }

struct Header {
    uint32_t size = 0;
    bool core = false;  // OS/2 1.x: 3-byte colour table entries
    bool os2 = false;   // OS/2 2.x: compressions 3 and 4 mean Huffman and RLE24
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
};

// One colour channel of a 16- or 32-bit pixel. A mask need not be contiguous: its bits,
// shifted down, make the channel's value and its maximum. Values scale to 0..255 with
// rounding, so a full channel gives exactly 255.
class Channel {
public:
    explicit Channel(uint32_t mask) : mask_(mask)
    {
        if (mask == 0)
            return;
        shift_ = std::countr_zero(mask);
        max_ = mask >> shift_;
        if (max_ <= 0xFFFF) {
            lut_.resize(max_ + 1);
            for (uint32_t v = 0; v <= max_; ++v)
                lut_[v] = Scale(v);
        }
    }

    uint32_t operator()(uint32_t pixel) const
    {
        if (mask_ == 0)
            return 0;
        const uint32_t v = (pixel & mask_) >> shift_;  // never above max_
        return lut_.empty() ? Scale(v) : lut_[v];
    }

private:
    uint8_t Scale(uint32_t v) const { return static_cast<uint8_t>((uint64_t{v} * 255 + max_ / 2) / max_); }

    uint32_t mask_;
    int shift_ = 0;
    uint32_t max_ = 0;
    std::vector<uint8_t> lut_;
};

struct Masks {
    uint32_t red, green, blue;
};

// --- uncompressed rows: decode `count` pixels of one row into `out` ---

template <int Bits>
void RowIndexed(const uint8_t* src, uint32_t* out, int64_t count, const Palette& pal)
{
    constexpr int perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    int64_t x = 0;
    for (; x + perByte <= count; x += perByte) {
        const unsigned byte = *src++;
        for (int i = 0; i < perByte; ++i)
            out[x + i] = pal[(byte >> (8 - Bits * (i + 1))) & mask];
    }
    if (x < count) {
        const unsigned byte = *src;
        for (int i = 0; x < count; ++i, ++x)
            out[x] = pal[(byte >> (8 - Bits * (i + 1))) & mask];
    }
}

// 24-bit rows are what big pictures mostly are, so they get the most care. Portably:
// four pixels from 12 bytes, B0 G0 R0 B1 G1 R1 B2 G2 | R2 B3 G3 R3, made as two pairs.
void Row24Scalar(const uint8_t* src, uint32_t* out, int64_t count)
{
    constexpr uint64_t alpha2 = 0xFF000000FF000000ull;
    int64_t x = 0;
    for (; x + 4 <= count; x += 4, src += 12) {
        const uint64_t a = uint64_t{Get32(src)} | (uint64_t{Get32(src + 4)} << 32);
        const uint64_t c = Get32(src + 8);
        const uint64_t p01 = alpha2 | (a & 0xFFFFFF) | ((a << 8) & 0x00FFFFFF00000000ull);
        const uint64_t p23 = alpha2 | (a >> 48) | ((c & 0xFF) << 16) | ((c >> 8) << 32);
        out[x] = static_cast<uint32_t>(p01);
        out[x + 1] = static_cast<uint32_t>(p01 >> 32);
        out[x + 2] = static_cast<uint32_t>(p23);
        out[x + 3] = static_cast<uint32_t>(p23 >> 32);
    }
    for (; x < count; ++x, src += 3)
        out[x] = kBlack | (uint32_t{src[2]} << 16) | (uint32_t{src[1]} << 8) | src[0];
}

using Row24Fn = void (*)(const uint8_t*, uint32_t*, int64_t);

#if LINARKA_BMP_SSSE3
// One byte shuffle spreads four 3-byte pixels over four words: about twice the speed of
// the portable loop on a full-HD picture (measured), where decoding is otherwise several
// times the cost of reading the file. Each 16-byte load stays within pixels x .. x + 5.
__attribute__((target("ssse3"))) void Row24Ssse3(const uint8_t* src, uint32_t* out, int64_t count)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kBlack));
    int64_t x = 0;
    for (; x + 6 <= count; x += 4, src += 12) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
    }
    Row24Scalar(src, out + x, count - x);
}
#endif

// The same shuffle on eight pixels at once, each half of the register taking four: some 15%
// faster again on a full-HD picture (measured). Each load stays within pixels x .. x + 9.
__attribute__((target("avx2"))) void Row24Avx2(const uint8_t* src, uint32_t* out, int64_t count)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                            3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kBlack));
    int64_t x = 0;
    for (; x + 10 <= count; x += 8, src += 24) {
        const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + 12),
                                              reinterpret_cast<const __m128i*>(src));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_or_si256(_mm256_shuffle_epi8(v, spread), alpha));
    }
    Row24Ssse3(src, out + x, count - x);
}

Row24Fn PickRow24()
{
#if LINARKA_BMP_SSSE3
    static const Row24Fn best = __builtin_cpu_supports("avx2")    ? Row24Avx2
                                : __builtin_cpu_supports("ssse3") ? Row24Ssse3
                                                                  : Row24Scalar;
    return best;
#else
    return Row24Scalar;
#endif
}

void Row32Default(const uint8_t* src, uint32_t* out, int64_t count)
{
    for (int64_t x = 0; x < count; ++x)
        out[x] = kBlack | (Get32(src + 4 * x) & 0x00FFFFFFu);
}

struct MaskedChannels {
    Channel r, g, b;
    explicit MaskedChannels(const Masks& m) : r(m.red), g(m.green), b(m.blue) {}
    uint32_t operator()(uint32_t px) const { return kBlack | (r(px) << 16) | (g(px) << 8) | b(px); }
};

void Row16(const uint8_t* src, uint32_t* out, int64_t count, const MaskedChannels& ch)
{
    for (int64_t x = 0; x < count; ++x)
        out[x] = ch(Get16(src + 2 * x));
}

void Row32(const uint8_t* src, uint32_t* out, int64_t count, const MaskedChannels& ch)
{
    for (int64_t x = 0; x < count; ++x)
        out[x] = ch(Get32(src + 4 * x));
}

// The stored rows from `start` on, fetched a band of rows at a time, so that only what
// the rows hold is read and each band is still in the cache when it is decoded.
DecodeError DecodeUncompressed(const Header& h, BmpSource& src, uint64_t start, const Palette& pal,
                               const Masks& masks, uint32_t* pixels)
{
    const uint64_t stride = RowStride(static_cast<uint64_t>(h.width), h.bitCount);
    const bool defaultMasks32 = masks.red == 0xFF0000u && masks.green == 0xFF00u && masks.blue == 0xFFu;
    const bool masked = h.bitCount == 16 || (h.bitCount == 32 && !defaultMasks32);
    // Built only for masked depths: the lookup tables cost more than a small picture.
    const MaskedChannels channels(masked ? masks : Masks{0, 0, 0});
    // Bands of up to 256 KiB of stored rows, top band first.
    const int64_t band = std::max<int64_t>(1, std::min<int64_t>(32, (256 << 10) / stride));

    for (int64_t y0 = 0; y0 < h.height; y0 += band) {
        const int64_t y1 = std::min(y0 + band, h.height);
        // The band's rows lie together in the file, in one order or the other.
        const int64_t firstStored = h.topDown ? y0 : h.height - y1;
        const uint8_t* bytes = nullptr;
        std::size_t got = 0;
        if (!src.Fetch(start + static_cast<uint64_t>(firstStored) * stride,
                       static_cast<std::size_t>(static_cast<uint64_t>(y1 - y0) * stride), bytes, got))
            return DecodeError::ReadError;
        for (int64_t y = y0; y < y1; ++y) {
            uint32_t* out = pixels + y * h.width;
            const int64_t r = (h.topDown ? y : h.height - 1 - y) - firstStored;  // within the band
            const uint64_t rowStart = static_cast<uint64_t>(r) * stride;
            int64_t count = 0;
            if (rowStart < got) {
                const uint64_t have = std::min(stride, got - rowStart);
                count = std::min<int64_t>(h.width, static_cast<int64_t>(have * 8 / h.bitCount));
            }
            const uint8_t* row = bytes + (count > 0 ? rowStart : 0);
            if (h.bitCount == 16)
                Row16(row, out, count, channels);
            else if (masked)
                Row32(row, out, count, channels);
            else
                DecodeRow(h.bitCount, row, out, count, pal);
            // Pixels the file is too short to hold load white.
            std::fill(out + count, out + h.width, kWhite);
        }
    }
    return DecodeError::None;
}

// Run-length data read forwards through a window of the file, never past `end`.
class RleStream {
public:
    RleStream(BmpSource& src, uint64_t start, uint64_t end) : src_(src), pos_(start), end_(end) {}

    // Up to n bytes from the current place, fewer where the data ends; null on a read failure.
    const uint8_t* Peek(std::size_t n, std::size_t& have)
    {
        if (size_ - at_ < n && !last_) {
            const uint64_t from = pos_ + at_;
            const auto count = static_cast<std::size_t>(std::min<uint64_t>(kWindow, end_ - from));
            if (!src_.Fetch(from, count, bytes_, size_))
                return nullptr;
            last_ = size_ < count || from + count == end_;  // the file or the bound ends there
            pos_ = from;
            at_ = 0;
        }
        have = std::min(n, size_ - at_);
        return bytes_ + at_;
    }
    void Skip(std::size_t n) { at_ += n; }

private:
    static constexpr std::size_t kWindow = 64 << 10;  // more than the longest command
    BmpSource& src_;
    uint64_t pos_;  // the file offset of bytes_[0]
    uint64_t end_;
    const uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    bool last_ = false;
};

// Runs, absolute runs, end of line, end of picture and deltas. Anything that would land
// outside the picture is dropped; pixels never set stay black.
DecodeError DecodeRle(const Header& h, BmpSource& src, uint64_t start, const Palette& pal, uint32_t* pixels)
{
    const bool four = h.compression == kRle4;
    const int64_t w = h.width;
    int64_t x = 0, y = 0;  // y counts rows from the bottom, as they are stored
    std::fill(pixels, pixels + w * h.height, kBlack);
    auto rowAt = [&]() { return pixels + (h.height - 1 - y) * w; };
    // Two bytes a pixel and an end of line a row are all that a picture needs; twice
    // that is read, and no more, however long the file.
    const uint64_t limit = 4 * static_cast<uint64_t>(w) * static_cast<uint64_t>(h.height) +
                           4 * static_cast<uint64_t>(h.height) + 4;
    RleStream in(src, start, start + limit);

    while (y < h.height) {
        std::size_t have = 0;
        const uint8_t* d = in.Peek(4, have);
        if (d == nullptr)
            return DecodeError::ReadError;
        if (have < 2)
            break;
        const unsigned first = d[0], second = d[1];
        if (first > 0) {  // a run of `first` pixels
            in.Skip(2);
            uint32_t* row = rowAt();
            const int64_t end = std::min(w, x + first);
            if (four) {
                const uint32_t c[2] = {pal[second >> 4], pal[second & 15]};
                for (int64_t i = x; i < end; ++i)
                    row[i] = c[(i - x) & 1];
            } else {
                std::fill(row + std::min(x, w), row + end, pal[second]);
            }
            x += first;
        } else if (second == 0) {  // end of line
            in.Skip(2);
            x = 0;
            ++y;
        } else if (second == 1) {  // end of picture
            break;
        } else if (second == 2) {  // delta
            if (have < 4)
                break;
            x += d[2];
            y += d[3];
            in.Skip(4);
        } else {  // absolute run of `second` pixels, padded to a 16-bit word
            const std::size_t bytes = four ? (second + 1) / 2 : second;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            const uint8_t* run = in.Peek(2 + padded, have);
            if (run == nullptr)
                return DecodeError::ReadError;
            run += 2;
            have -= 2;
            const int64_t count =
                std::min<int64_t>(second, four ? 2 * std::min(bytes, have) : std::min(bytes, have));
            uint32_t* row = rowAt();
            for (int64_t i = 0; i < count && x + i < w; ++i) {
                const unsigned b = run[four ? i / 2 : i];
                row[x + i] = pal[four ? ((i & 1) ? b & 15 : b >> 4) : b];
            }
            x += second;
            if (have < padded)
                break;
            in.Skip(2 + padded);
        }
    }
    return DecodeError::None;
}

// The information header's first min(h.size, kParsedHeaderBytes) bytes.
DecodeError ParseHeader(const uint8_t* ih, Header& h)
{
    if (h.size == kCoreHeaderSize) {
        h.core = true;
        h.width = Get16(ih + core::kWidth);
        h.height = Get16(ih + core::kHeight);
        h.planes = Get16(ih + core::kPlanes);
        h.bitCount = Get16(ih + core::kBitCount);
    } else {
        // 16..39 bytes: an OS/2 2.x header cut short; fields it leaves out are 0. The
        // first 40 bytes of every longer header share the Windows layout.
        h.os2 = h.size < kInfoHeaderSize || h.size == kOs2v2HeaderSize;
        const int32_t height = static_cast<int32_t>(Get32(ih + info::kHeight));
        if (height == INT32_MIN)
            return DecodeError::Invalid;
        h.width = static_cast<int32_t>(Get32(ih + info::kWidth));
        h.height = height < 0 ? -int64_t{height} : height;
        h.topDown = height < 0;
        h.planes = Get16(ih + info::kPlanes);
        h.bitCount = Get16(ih + info::kBitCount);
        if (h.size >= info::kCompression + 4)
            h.compression = Get32(ih + info::kCompression);
        if (h.size >= info::kColorsUsed + 4)
            h.colorsUsed = Get32(ih + info::kColorsUsed);
    }
    if (h.planes != 1)
        return DecodeError::Invalid;
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return DecodeError::Invalid;
    }
    const bool deep = h.bitCount == 16 || h.bitCount == 32;
    switch (h.compression) {
    case kRgb: break;
    case kRle8:
        if (h.bitCount != 8)
            return DecodeError::Invalid;
        break;
    case kRle4:
        if (h.bitCount != 4)
            return DecodeError::Invalid;
        break;
    case kBitfields:
    case kAlphaBitfields:  // the alpha mask is read past and ignored: pictures are opaque
        if (h.os2 || !deep)
            return DecodeError::Invalid;
        break;
    default: return DecodeError::Invalid;  // JPEG, PNG, OS/2 Huffman and RLE24, ...
    }
    if (h.width < 0 || h.width > kMaxSide || h.height > kMaxSide || h.width * h.height > kMaxPixels)
        return DecodeError::Invalid;
    // Windows keeps compressed pictures bottom-up only.
    if (h.topDown && (h.compression == kRle8 || h.compression == kRle4))
        return DecodeError::Invalid;
    return DecodeError::None;
}

// Reads count bytes that must all be there: false with `error` set where they are not.
bool FetchAll(BmpSource& src, uint64_t offset, std::size_t count, const uint8_t*& bytes, DecodeError& error)
{
    std::size_t got = 0;
    if (!src.Fetch(offset, count, bytes, got) || got < count) {
        error = DecodeError::ReadError;
        return false;
    }
    return true;
}

// Whether the file has at least `end` bytes. A read that fails sets `failed`.
bool Holds(BmpSource& src, uint64_t end, bool& failed)
{
    if (end == 0)
        return true;
    const uint8_t* bytes = nullptr;
    std::size_t got = 0;
    failed = !src.Fetch(end - 1, 1, bytes, got);
    return !failed && got == 1;
}

// What the parser reads of a header: the Windows fields and the three masks after them.
constexpr uint32_t kParsedHeaderBytes = info::kMasks + 16;

class MemorySource : public BmpSource {
public:
    MemorySource(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Fetch(uint64_t offset, std::size_t count, const uint8_t*& bytes, std::size_t& got) override
    {
        got = offset < size_ ? static_cast<std::size_t>(std::min<uint64_t>(count, size_ - offset)) : 0;
        bytes = got > 0 ? data_ + offset : data_;
        return true;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
};

}  // namespace

namespace bmp {

Palette ReadPalette(const uint8_t* table, std::size_t count, std::size_t entrySize)
{
    Palette pal;
    pal.fill(kBlack);
    count = std::min(count, pal.size());
    for (std::size_t i = 0; i < count; ++i, table += entrySize)
        pal[i] = kBlack | (uint32_t{table[2]} << 16) | (uint32_t{table[1]} << 8) | table[0];
    return pal;
}

void DecodeRow(int bitCount, const uint8_t* src, uint32_t* out, int64_t count, const Palette& palette)
{
    switch (bitCount) {
    case 1: RowIndexed<1>(src, out, count, palette); break;
    case 4: RowIndexed<4>(src, out, count, palette); break;
    case 8: RowIndexed<8>(src, out, count, palette); break;
    case 24: PickRow24()(src, out, count); break;
    default: Row32Default(src, out, count); break;
    }
}

}  // namespace bmp

Decoded<Picture> DecodeBmp(const uint8_t* data, std::size_t size)
{
    MemorySource source(data, size);
    return DecodeBmp(source);
}

Decoded<Picture> DecodeBmp(BmpSource& src)
{
    Picture pic;
    Decoded<PictureSize> size;
    try {
        size = DecodeBmpInto(src, [&pic](std::size_t count) {
            pic.pixels.resize(count);
            return pic.pixels.data();
        });
    } catch (const std::bad_alloc&) {
        size.error = DecodeError::OutOfMemory;
    }
    if (!size.Ok())
        return {size.error, {}};
    pic.width = size.value.width;
    pic.height = size.value.height;
    return {DecodeError::None, std::move(pic)};
}

Decoded<PictureSize> DecodeBmpInto(BmpSource& src, const BmpAllocate& allocate)
{
    DecodeError error = DecodeError::None;
    const uint8_t* d = nullptr;
    std::size_t got = 0;
    if (!src.Fetch(0, kFileHeaderSize + 4, d, got))
        return Fail(DecodeError::ReadError);
    if (got == 0)
        return {};
    if (got < kFileHeaderSize)
        return Fail(DecodeError::ReadError);
    if (d[file::kMagic] != 'B' || d[file::kMagic + 1] != 'M')
        return Fail(DecodeError::Invalid);
    if (got < kFileHeaderSize + 4)
        return Fail(DecodeError::ReadError);
    const uint64_t offBits = Get32(d + file::kDataOffset);

    Header h;
    h.size = Get32(d + kFileHeaderSize + info::kHeaderSize);
    if (h.size < kCoreHeaderSize || (h.size > kCoreHeaderSize && h.size < kMinOs2v2HeaderSize))
        return Fail(DecodeError::Invalid);
    const uint64_t headerEnd = uint64_t{kFileHeaderSize} + h.size;
    // Only the fields that it knows are read of a longer header, but the file must hold
    // all of it.
    bool failed = false;
    if (!Holds(src, headerEnd, failed))
        return Fail(DecodeError::ReadError);
    const std::size_t parsed = std::min(h.size, kParsedHeaderBytes);
    if (!FetchAll(src, kFileHeaderSize, parsed, d, error))
        return Fail(error);
    if (const DecodeError e = ParseHeader(d, h); e != DecodeError::None)
        return Fail(e);

    // Masks lie inside headers of 52 bytes and more (V2..V5); after a shorter Windows
    // header they follow it. With BI_RGB the depth's defaults hold.
    Masks masks = h.bitCount == 16 ? Masks{0x7C00, 0x03E0, 0x001F} : Masks{0xFF0000, 0x00FF00, 0x0000FF};
    uint64_t tableStart = headerEnd;
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        const uint8_t* m = d + info::kMasks;
        if (h.size < kV2HeaderSize) {
            const uint64_t maskBytes = h.compression == kAlphaBitfields ? 16 : 12;
            if (!FetchAll(src, headerEnd, 12, m, error))
                return Fail(error);
            tableStart += maskBytes;
        }
        masks = {Get32(m), Get32(m + 4), Get32(m + 8)};
    }
    if (!Holds(src, tableStart, failed))
        return Fail(DecodeError::ReadError);

    // The colour table holds biClrUsed entries (all 2^bits of them for 0), of which the
    // first 256 are read, whatever the pixel data offset says. The pixels start at that
    // offset where it lies within the file past the headers; otherwise they are taken to
    // follow the whole announced table.
    const uint64_t entrySize = h.core ? 3 : 4;
    uint64_t entries = h.colorsUsed;
    if (h.bitCount <= 8 && (entries == 0 || h.core))
        entries = uint64_t{1} << h.bitCount;
    Palette pal{};  // only pictures of 8 bits and fewer have one
    if (h.bitCount <= 8) {
        const auto n = static_cast<std::size_t>(std::min<uint64_t>(entries, 256));
        const uint8_t* t = nullptr;
        if (!FetchAll(src, tableStart, n * entrySize, t, error))
            return Fail(error);
        pal = ReadPalette(t, n, entrySize);
    }
    uint64_t dataStart;
    if (offBits >= tableStart && Holds(src, offBits, failed)) {
        dataStart = offBits;
    } else {
        if (failed)
            return Fail(DecodeError::ReadError);
        dataStart = tableStart + entries * entrySize;
        if (!Holds(src, dataStart, failed))
            return Fail(DecodeError::ReadError);
    }

    const PictureSize size{static_cast<int32_t>(h.width), static_cast<int32_t>(h.height)};
    if (h.width == 0 || h.height == 0)
        return {DecodeError::None, size};
    uint32_t* pixels = allocate(static_cast<std::size_t>(h.width * h.height));
    if (pixels == nullptr)
        return Fail(DecodeError::OutOfMemory);
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    error = rle ? DecodeRle(h, src, dataStart, pal, pixels)
                : DecodeUncompressed(h, src, dataStart, pal, masks, pixels);
    if (error != DecodeError::None)
        return Fail(error);
    return {DecodeError::None, size};
}

}  // namespace codec
