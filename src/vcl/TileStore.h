#pragma once
// Pictures are stored as maps of 64 x 64 tiles that are shared between copies and never
// changed once made: a copy of a picture costs only the tiles in which it differs from the
// picture it was taken from, as the tiled undo of paint programs does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int kTileSize = 64;

struct Tile {
    std::array<uint32_t, kTileSize * kTileSize> Pixels;
};

struct TileMap {
    int Width = 0;
    int Height = 0;
    int Columns = 0;
    int Rows = 0;
    std::vector<std::shared_ptr<const Tile>> Tiles;  // row by row

    static int CountFor(int pixels) { return (pixels + kTileSize - 1) / kTileSize; }
};

// A picture's live pixels, row after row without padding.
struct PixelPlane {
    uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
};

// Makes a tile map of the plane. Tiles not marked in dirty (one flag per tile) are taken from
// base, which must have the plane's size; marked tiles equal to base's are shared all the same.
std::shared_ptr<const TileMap> FreezePlane(const PixelPlane& plane, const TileMap* base,
                                           const std::vector<uint8_t>& dirty);

// Writes the map's pixels into a plane of the same size. Where the plane is known to hold
// current's tiles (those not marked in dirty), tiles that map shares with current are skipped.
void ThawPlane(const TileMap& map, const PixelPlane& plane, const TileMap* current = nullptr,
               const std::vector<uint8_t>* dirty = nullptr);
