#pragma once
// A picture in memory with a canvas of its own. Its pixels live in one plane while it is
// drawn on; copies share its frozen tiles until one side is drawn on.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vcl/Canvas.h"

namespace codec {
struct Picture;
}
// How the frozen pixels are kept is the business of Bitmap.cpp alone.
struct TileMap;
struct PixelPlane;

// Leaves the elements that a vector adds uninitialised: pixels that are written whole right
// after (a thawed plane, a decoded file) are not cleared first for nothing.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelBuffer = std::vector<uint32_t, UninitialisedAllocator<uint32_t>>;

class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    ~TBitmap();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size keeps the pixels that both sizes have; new pixels are white.
    void SetWidth(int value) { SetSize(value, FHeight); }
    void SetHeight(int value) { SetSize(FWidth, value); }
    void SetSize(int width, int height);

    // Made at first use and the same object afterwards, whatever happens to the pixels.
    TCanvas* Canvas();

    // Takes the source's size and pixels; the canvas and its settings stay this picture's own.
    // From then on the two are independent.
    void Assign(TBitmap* source);

    // Reads a BMP file, no more of it than the picture can use; the picture is replaced only
    // once it has been read.
    void LoadFromFile(const std::string& fileName);
    // Writes an uncompressed BMP at the screen's colour depth. Only regular files are written.
    // A file that exists is replaced only once the new one is complete, or, where a rename
    // would lose its links, owner or permissions, overwritten in place in space reserved
    // first: either way a full disk leaves it as it was.
    void SaveToFile(const std::string& fileName);

    // Takes a decoded picture's size and pixels in one step.
    void AssignPicture(codec::Picture&& picture);

    // The pixels to read, made live if need be. False for a picture without pixels.
    bool ReadSurface(TCanvas::Surface& surface);
    TColor Pixel(int X, int Y);

    // Memory accounting: the identities of the tiles that this picture holds frozen.
    void CollectTiles(std::unordered_set<const void*>& tiles) const;
    static int LiveCount();

private:
    class BitmapCanvas;
    friend class BitmapCanvas;

    void MakeLive();
    // Takes pixels of that size that are known to be opaque, as the BMP reader's are.
    void AssignOpaquePixels(PixelBuffer&& pixels, int width, int height);
    std::shared_ptr<const TileMap> Freeze();
    void MarkChanged(const TRect& rect);
    PixelPlane Plane();

    int FWidth = 0;
    int FHeight = 0;
    bool FIsLive = true;                   // FLive holds the pixels
    PixelBuffer FLive;                     // FWidth * FHeight while live
    std::shared_ptr<const TileMap> FBase;  // the pixels as last frozen, if they were
    std::vector<uint8_t> FDirty;           // tiles drawn on since FBase, while live
    std::unique_ptr<BitmapCanvas> FCanvas;
};
