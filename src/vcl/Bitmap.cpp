/*
 * Holds a picture in one of two forms, a writable plane or a shared map of frozen tiles, and moves
 * between them on demand. FIsLive says which form is current: drawing and ReadSurface thaw the map
 * into FLive, while Pixel can read a frozen tile directly. The canvas reports drawn areas, which
 * become marks in FDirty; Freeze passes the marks and the previous map on, then clears them.
 * Assign freezes the source and adopts its map.
 */
#include "vcl/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "codec/Picture.h"
#include "vcl/SysUtils.h"
#include "vcl/TileStore.h"

namespace {

// Counts the TBitmap objects that exist, whether or not their plane is live in the sense of
// FIsLive.
std::atomic<int> liveBitmaps{0};
constexpr uint32_t kWhite = 0xFFFFFFFFu;

}  // namespace

class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap& owner) : FOwner(owner) {}

protected:
    bool AcquireSurface(Surface& surface) override
    {
        // A frozen picture is thawed before the address of its plane is taken, and with that
        // FDirty has the marks that Changed will set.
        FOwner.MakeLive();
        if (FOwner.FWidth <= 0 || FOwner.FHeight <= 0)
            return false;
        surface = {FOwner.FLive.data(), FOwner.FWidth, FOwner.FHeight, FOwner.FWidth};
        return true;
    }
    void Changed(const TRect& rect) override { FOwner.MarkChanged(rect); }

private:
    TBitmap& FOwner;
};

TBitmap::TBitmap() { ++liveBitmaps; }

TBitmap::~TBitmap() { --liveBitmaps; }

int TBitmap::LiveCount() { return liveBitmaps.load(); }

TCanvas* TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<BitmapCanvas>(*this);
    return FCanvas.get();
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    // The new plane and marks are built aside and moved in after the last allocation, so running
    // out of memory leaves the old size and pixels. Going from 100 x 50 to 80 x 60 copies 80
    // pixels from each of 50 rows; the last 10 rows stay white.
    try {
        MakeLive();
        PixelBuffer pixels(static_cast<size_t>(width) * static_cast<size_t>(height), kWhite);
        const int w = std::min(width, FWidth), h = std::min(height, FHeight);
        for (int y = 0; y < h; ++y)
            std::copy_n(FLive.begin() + static_cast<ptrdiff_t>(y) * FWidth, w,
                        pixels.begin() + static_cast<ptrdiff_t>(y) * width);
        std::vector<uint8_t> dirty(static_cast<size_t>(TileMap::CountFor(width)) * TileMap::CountFor(height),
                                   1);
        FLive = std::move(pixels);
        FDirty = std::move(dirty);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    FWidth = width;
    FHeight = height;
    // The old map has the old size and cannot be the base of the next freeze.
    FBase.reset();
    FIsLive = true;
}

void TBitmap::MakeLive()
{
    if (FIsLive)
        return;
    try {
        // Thawing writes every pixel.
        PixelBuffer pixels(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight));
        // Right after thawing the plane equals FBase, so no tile is marked.
        std::vector<uint8_t> dirty(FBase ? FBase->Tiles.size() : 0, 0);
        FLive = std::move(pixels);
        FDirty = std::move(dirty);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    if (FBase)
        ThawPlane(*FBase, Plane());
    else
        std::fill(FLive.begin(), FLive.end(), kWhite);
    FIsLive = true;
}

PixelPlane TBitmap::Plane() { return {FLive.data(), FWidth, FHeight}; }

std::shared_ptr<const TileMap> TBitmap::Freeze()
{
    // Nothing was drawn since the map was made, so the map itself is the answer.
    if (!FIsLive && FBase)
        return FBase;
    try {
        auto map = FreezePlane(Plane(), FBase.get(), FDirty);
        FBase = map;
        // Plane and map agree again. The plane stays live, so further drawing needs no thaw.
        std::fill(FDirty.begin(), FDirty.end(), 0);
        FDirty.resize(map->Tiles.size(), 0);
        return map;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

void TBitmap::MarkChanged(const TRect& rect)
{
    const int columns = TileMap::CountFor(FWidth);
    // Right and Bottom are excluded, hence the - 1: a rectangle that ends on a tile border does
    // not mark the tile beyond it.
    const int left = std::max(rect.Left, 0) / kTileSize,
              right = (std::min(rect.Right, FWidth) - 1) / kTileSize;
    const int top = std::max(rect.Top, 0) / kTileSize,
              bottom = (std::min(rect.Bottom, FHeight) - 1) / kTileSize;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            FDirty[static_cast<size_t>(row) * columns + column] = 1;
}

void TBitmap::Assign(TBitmap* source)
{
    if (!source || source == this)
        return;
    auto map = source->Freeze();
    const bool sameSize = FIsLive && map->Width == FWidth && map->Height == FHeight;
    if (sameSize) {
        // Keep the plane that is already there: restoring the sheet then allocates nothing,
        // and copies only the tiles in which the two pictures differ.
        ThawPlane(*map, Plane(), FBase.get(), &FDirty);
        std::fill(FDirty.begin(), FDirty.end(), 0);
        FDirty.resize(map->Tiles.size(), 0);
    }
    // Replaced only now, because ThawPlane above still needs the old map.
    FBase = map;
    FWidth = map->Width;
    FHeight = map->Height;
    if (!sameSize) {
        FLive = {};
        FDirty = {};
        FIsLive = false;
    }
}

void TBitmap::AssignPicture(codec::Picture&& picture)
{
    // Every later read indexes the plane by the size: a plane that does not fit it is refused
    // before anything of this picture changes.
    if (picture.width < 0 || picture.height < 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        throw EInvalidGraphic();
    PixelBuffer pixels;
    try {
        // PixelBuffer has another allocator than the picture's vector, so the storage cannot be
        // moved across and the pixels are copied.
        pixels.assign(picture.pixels.begin(), picture.pixels.end());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    // White in a file must stay exactly white, the colour that shows as transparent.
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    AssignOpaquePixels(std::move(pixels), picture.width, picture.height);
}

void TBitmap::AssignOpaquePixels(PixelBuffer&& pixels, int width, int height)
{
    std::vector<uint8_t> dirty;
    try {
        // Allocated before any member changes, so a failure here keeps the old picture.
        dirty.assign(static_cast<size_t>(TileMap::CountFor(width)) * TileMap::CountFor(height), 1);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    FLive = std::move(pixels);
    FDirty = std::move(dirty);
    FWidth = width;
    FHeight = height;
    FBase.reset();
    FIsLive = true;
}

bool TBitmap::ReadSurface(TCanvas::Surface& surface)
{
    MakeLive();
    if (FWidth <= 0 || FHeight <= 0)
        return false;
    surface = {FLive.data(), FWidth, FHeight, FWidth};
    return true;
}

TColor TBitmap::Pixel(int X, int Y)
{
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return clWhite;
    if (!FIsLive) {
        // Assign is the one place that clears FIsLive, and it sets FBase first, so FBase is there.
        // Reading the tile directly spares a thaw for a single pixel.
        const Tile& tile = *FBase->Tiles[static_cast<size_t>(Y / kTileSize) * FBase->Columns + X / kTileSize];
        return PixelToColor(tile.Pixels[static_cast<size_t>(Y % kTileSize) * kTileSize + X % kTileSize]);
    }
    return PixelToColor(FLive[static_cast<size_t>(Y) * FWidth + X]);
}

void TBitmap::CollectTiles(std::unordered_set<const void*>& tiles) const
{
    if (!FBase)
        return;
    // Pictures that share a tile insert the same address, so the set holds it once.
    for (const auto& tile : FBase->Tiles)
        tiles.insert(tile.get());
}
