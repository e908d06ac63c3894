// Reads Windows and OS/2 bitmaps the way the Windows desktop loads them: every header
// kind from the 12-byte OS/2 1.x one to V5, palettes, bitfields and RLE4/RLE8. Every
// length, count and offset below is checked against the buffer before it is used; sizes
// are computed in 64 bits.
#include <algorithm>
#include <array>
#include <bit>
#include <new>

#include "codec/Bmp.h"
#include "codec/BmpFormat.h"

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

using Palette = std::array<uint32_t, 256>;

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

BmpDecodeResult Fail(BmpError error) { return BmpDecodeResult{error, {}}; }

// One colour channel of a 16- or 32-bit pixel. A mask need not be contiguous: its bits,
// shifted down, make the channel's value and its maximum. Values scale to 0..255 with
// rounding, so a full channel gives exactly 255.
class Channel {
public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        shift_ = std::countr_zero(mask);
        max_ = mask >> shift_;
        if (max_ <= 0xFFFF) {
            lut_.resize(max_ + 1);
            for (uint32_t v = 0; v <= max_; ++v) lut_[v] = Scale(v);
        }
    }

    uint32_t operator()(uint32_t pixel) const {
        if (mask_ == 0) return 0;
        const uint32_t v = (pixel & mask_) >> shift_;  // never above max_
        return lut_.empty() ? Scale(v) : lut_[v];
    }

private:
    uint8_t Scale(uint32_t v) const {
        return static_cast<uint8_t>((uint64_t{v} * 255 + max_ / 2) / max_);
    }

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
void RowIndexed(const uint8_t* src, uint32_t* out, int64_t count, const Palette& pal) {
    constexpr int perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    int64_t x = 0;
    for (; x + perByte <= count; x += perByte) {
        const unsigned byte = *src++;
        for (int i = 0; i < perByte; ++i) out[x + i] = pal[(byte >> (8 - Bits * (i + 1))) & mask];
    }
    if (x < count) {
        const unsigned byte = *src;
        for (int i = 0; x < count; ++i, ++x) out[x] = pal[(byte >> (8 - Bits * (i + 1))) & mask];
    }
}

// 24-bit rows are what big pictures mostly are, so they get the most care. Portably:
// four pixels from 12 bytes, B0 G0 R0 B1 G1 R1 B2 G2 | R2 B3 G3 R3, made as two pairs.
void Row24Scalar(const uint8_t* src, uint32_t* out, int64_t count) {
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
__attribute__((target("ssse3"))) void Row24Ssse3(const uint8_t* src, uint32_t* out,
                                                 int64_t count) {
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

Row24Fn PickRow24() {
#if LINARKA_BMP_SSSE3
    static const Row24Fn best = __builtin_cpu_supports("ssse3") ? Row24Ssse3 : Row24Scalar;
    return best;
#else
    return Row24Scalar;
#endif
}

void Row32Default(const uint8_t* src, uint32_t* out, int64_t count) {
    for (int64_t x = 0; x < count; ++x) out[x] = kBlack | (Get32(src + 4 * x) & 0x00FFFFFFu);
}

struct MaskedChannels {
    Channel r, g, b;
    explicit MaskedChannels(const Masks& m) : r(m.red), g(m.green), b(m.blue) {}
    uint32_t operator()(uint32_t px) const { return kBlack | (r(px) << 16) | (g(px) << 8) | b(px); }
};

void Row16(const uint8_t* src, uint32_t* out, int64_t count, const MaskedChannels& ch) {
    for (int64_t x = 0; x < count; ++x) out[x] = ch(Get16(src + 2 * x));
}

void Row32(const uint8_t* src, uint32_t* out, int64_t count, const MaskedChannels& ch) {
    for (int64_t x = 0; x < count; ++x) out[x] = ch(Get32(src + 4 * x));
}

void DecodeUncompressed(const Header& h, const uint8_t* data, std::size_t size,
                        std::size_t start, const Palette& pal, const Masks& masks,
                        Picture& pic) {
    const uint64_t stride = RowStride(static_cast<uint64_t>(h.width), h.bitCount);
    const uint64_t avail = size - start;
    const bool defaultMasks32 =
        masks.red == 0xFF0000u && masks.green == 0xFF00u && masks.blue == 0xFFu;
    const bool masked = h.bitCount == 16 || (h.bitCount == 32 && !defaultMasks32);
    // Built only for masked depths: the lookup tables cost more than a small picture.
    const MaskedChannels channels(masked ? masks : Masks{0, 0, 0});
    const Row24Fn row24 = PickRow24();
    // The picture grows by bands of rows, top first: the vector zeroes each band before
    // we write it, and a band is small enough to be still in the cache then (measured
    // faster than zeroing the whole picture first).
    constexpr int64_t kBand = 32;
    pic.pixels.reserve(static_cast<std::size_t>(h.width * h.height));

    for (int64_t y = 0; y < h.height; ++y) {
        if (y % kBand == 0)
            pic.pixels.resize(static_cast<std::size_t>(std::min(y + kBand, h.height) * h.width));
        uint32_t* out = pic.pixels.data() + y * h.width;
        const int64_t r = h.topDown ? y : h.height - 1 - y;  // the row as stored
        const uint64_t rowStart = static_cast<uint64_t>(r) * stride;
        int64_t count = 0;
        if (rowStart < avail) {
            const uint64_t bytes = std::min(stride, avail - rowStart);
            count = std::min<int64_t>(h.width, static_cast<int64_t>(bytes * 8 / h.bitCount));
        }
        const uint8_t* src = data + start + (count > 0 ? rowStart : 0);
        switch (h.bitCount) {
            case 1: RowIndexed<1>(src, out, count, pal); break;
            case 4: RowIndexed<4>(src, out, count, pal); break;
            case 8: RowIndexed<8>(src, out, count, pal); break;
            case 16: Row16(src, out, count, channels); break;
            case 24: row24(src, out, count); break;
            default:
                if (masked)
                    Row32(src, out, count, channels);
                else
                    Row32Default(src, out, count);
                break;
        }
        // Pixels the file is too short to hold load white.
        std::fill(out + count, out + h.width, kWhite);
    }
}

// Runs, absolute runs, end of line, end of picture and deltas. Anything that would land
// outside the picture is dropped; pixels never set stay black (the buffer starts black).
void DecodeRle(const Header& h, const uint8_t* data, std::size_t size, std::size_t start,
               const Palette& pal, Picture& pic) {
    const bool four = h.compression == kRle4;
    const int64_t w = h.width;
    int64_t x = 0, y = 0;  // y counts rows from the bottom, as they are stored
    std::size_t p = start;
    auto rowAt = [&]() { return pic.pixels.data() + (h.height - 1 - y) * w; };

    while (y < h.height && size - p >= 2) {
        const unsigned first = data[p], second = data[p + 1];
        p += 2;
        if (first > 0) {  // a run of `first` pixels
            uint32_t* row = rowAt();
            const int64_t end = std::min(w, x + first);
            if (four) {
                const uint32_t c[2] = {pal[second >> 4], pal[second & 15]};
                for (int64_t i = x; i < end; ++i) row[i] = c[(i - x) & 1];
            } else {
                std::fill(row + std::min(x, w), row + end, pal[second]);
            }
            x += first;
        } else if (second == 0) {  // end of line
            x = 0;
            ++y;
        } else if (second == 1) {  // end of picture
            break;
        } else if (second == 2) {  // delta
            if (size - p < 2) break;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {  // absolute run of `second` pixels, padded to a 16-bit word
            const std::size_t bytes = four ? (second + 1) / 2 : second;
            const std::size_t have = std::min(bytes, size - p);
            const int64_t count = std::min<int64_t>(second, four ? 2 * have : have);
            uint32_t* row = rowAt();
            for (int64_t i = 0; i < count && x + i < w; ++i) {
                const unsigned b = data[p + (four ? i / 2 : i)];
                row[x + i] = pal[four ? ((i & 1) ? b & 15 : b >> 4) : b];
            }
            x += second;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (size - p < padded) break;
            p += padded;
        }
    }
}

// The information header at data + 14; the caller has checked that `h.size` bytes of it
// are present.
BmpError ParseHeader(const uint8_t* d, Header& h) {
    const uint8_t* ih = d + kFileHeaderSize;
    if (h.size == kCoreHeaderSize) {
        h.core = true;
        h.width = Get16(ih + 4);
        h.height = Get16(ih + 6);
        h.planes = Get16(ih + 8);
        h.bitCount = Get16(ih + 10);
    } else {
        // 16..39 bytes: an OS/2 2.x header cut short; fields it leaves out are 0. The
        // first 40 bytes of every longer header share the Windows layout.
        h.os2 = h.size < kInfoHeaderSize || h.size == kOs2v2HeaderSize;
        const int32_t height = static_cast<int32_t>(Get32(ih + 8));
        if (height == INT32_MIN) return BmpError::Invalid;
        h.width = static_cast<int32_t>(Get32(ih + 4));
        h.height = height < 0 ? -int64_t{height} : height;
        h.topDown = height < 0;
        h.planes = Get16(ih + 12);
        h.bitCount = Get16(ih + 14);
        if (h.size >= 20) h.compression = Get32(ih + 16);
        if (h.size >= 36) h.colorsUsed = Get32(ih + 32);
    }
    if (h.planes != 1) return BmpError::Invalid;
    switch (h.bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return BmpError::Invalid;
    }
    const bool deep = h.bitCount == 16 || h.bitCount == 32;
    switch (h.compression) {
        case kRgb: break;
        case kRle8: if (h.bitCount != 8) return BmpError::Invalid; break;
        case kRle4: if (h.bitCount != 4) return BmpError::Invalid; break;
        case kBitfields:
        case kAlphaBitfields:  // the alpha mask is read past and ignored: pictures are opaque
            if (h.os2 || !deep) return BmpError::Invalid;
            break;
        default: return BmpError::Invalid;  // JPEG, PNG, OS/2 Huffman and RLE24, ...
    }
    if (h.width < 0 || h.width > kMaxSide || h.height > kMaxSide ||
        h.width * h.height > kMaxPixels)
        return BmpError::Invalid;
    // Windows keeps compressed pictures bottom-up only.
    if (h.topDown && (h.compression == kRle8 || h.compression == kRle4))
        return BmpError::Invalid;
    return BmpError::None;
}

}  // namespace

BmpDecodeResult DecodeBmp(const uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    if (size < kFileHeaderSize) return Fail(BmpError::ReadError);
    if (data[0] != 'B' || data[1] != 'M') return Fail(BmpError::Invalid);
    if (size < kFileHeaderSize + 4) return Fail(BmpError::ReadError);

    Header h;
    h.size = Get32(data + kFileHeaderSize);
    if (h.size < kCoreHeaderSize || (h.size > kCoreHeaderSize && h.size < kMinOs2v2HeaderSize))
        return Fail(BmpError::Invalid);
    const uint64_t headerEnd = uint64_t{kFileHeaderSize} + h.size;
    if (headerEnd > size) return Fail(BmpError::ReadError);
    if (const BmpError e = ParseHeader(data, h); e != BmpError::None) return Fail(e);

    // Masks lie inside headers of 52 bytes and more (V2..V5); after a shorter Windows
    // header they follow it. With BI_RGB the depth's defaults hold.
    Masks masks = h.bitCount == 16 ? Masks{0x7C00, 0x03E0, 0x001F}
                                   : Masks{0xFF0000, 0x00FF00, 0x0000FF};
    uint64_t tableStart = headerEnd;
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        const uint8_t* m = data + kFileHeaderSize + kInfoHeaderSize;
        if (h.size < 52) {
            const uint64_t maskBytes = h.compression == kAlphaBitfields ? 16 : 12;
            if (headerEnd + maskBytes > size) return Fail(BmpError::ReadError);
            m = data + headerEnd;
            tableStart += maskBytes;
        }
        masks = {Get32(m), Get32(m + 4), Get32(m + 8)};
    }

    // The colour table holds biClrUsed entries (all 2^bits of them for 0). Where the
    // pixel data offset is sane, it bounds the table: only the entries that fit before it
    // are used. Otherwise the pixels are taken to follow the whole announced table.
    const uint64_t entrySize = h.core ? 3 : 4;
    uint64_t entries = h.colorsUsed;
    if (h.bitCount <= 8 && (entries == 0 || h.core)) entries = uint64_t{1} << h.bitCount;
    const uint64_t offBits = Get32(data + 10);
    uint64_t dataStart;
    if (offBits >= tableStart && offBits <= size) {
        entries = std::min(entries, (offBits - tableStart) / entrySize);
        dataStart = offBits;
    } else {
        dataStart = tableStart + entries * entrySize;
        if (dataStart > size) return Fail(BmpError::ReadError);
    }
    Palette pal;
    pal.fill(kBlack);  // indices past the table give black
    if (h.bitCount <= 8) {
        const uint8_t* t = data + tableStart;
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(entries, 256));
        for (std::size_t i = 0; i < n; ++i, t += entrySize)
            pal[i] = kBlack | (uint32_t{t[2]} << 16) | (uint32_t{t[1]} << 8) | t[0];
    }

    BmpDecodeResult result;
    Picture& pic = result.picture;
    pic.width = static_cast<int32_t>(h.width);
    pic.height = static_cast<int32_t>(h.height);
    if (h.width == 0 || h.height == 0) return result;
    const auto start = static_cast<std::size_t>(dataStart);
    try {
        if (h.compression == kRle8 || h.compression == kRle4) {
            pic.pixels.assign(static_cast<std::size_t>(h.width * h.height), kBlack);
            DecodeRle(h, data, size, start, pal, pic);
        } else {
            DecodeUncompressed(h, data, size, start, pal, masks, pic);
        }
    } catch (const std::bad_alloc&) {
        return Fail(BmpError::OutOfMemory);
    }
    return result;
}

}  // namespace codec
