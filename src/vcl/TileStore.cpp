/*
 * Converts between a flat pixel plane and a map of shared tiles. FreezePlane copies out the tiles
 * that may have changed and takes the rest from a base map by pointer. ThawPlane copies tiles back
 * and skips those whose pointer shows that the plane already holds them, so the sharing done when
 * freezing is what makes thawing cheap.
 */
#include "vcl/TileStore.h"

#include <algorithm>
#include <cstring>

namespace {

void CopyOut(const PixelPlane& plane, int column, int row, Tile& tile)
{
    const int x0 = column * kTileSize, y0 = row * kTileSize;
    // Clips at the right and bottom edges: in a plane 100 wide, column 1 starts at 64 and copies
    // 36 pixels.
    const int w = std::min(kTileSize, plane.Width - x0), h = std::min(kTileSize, plane.Height - y0);
    // Edge tiles keep their unused part zero, so that equal pictures give equal tiles.
    if (w < kTileSize || h < kTileSize)
        tile.Pixels.fill(0);
    for (int y = 0; y < h; ++y)
        std::memcpy(&tile.Pixels[static_cast<size_t>(y) * kTileSize],
                    plane.Bits + static_cast<size_t>(y0 + y) * plane.Width + x0, sizeof(uint32_t) * w);
}

}  // namespace

std::shared_ptr<const TileMap> FreezePlane(const PixelPlane& plane, const TileMap* base,
                                           const std::vector<uint8_t>& dirty)
{
    auto map = std::make_shared<TileMap>();
    map->Width = plane.Width;
    map->Height = plane.Height;
    map->Columns = TileMap::CountFor(plane.Width);
    map->Rows = TileMap::CountFor(plane.Height);
    const size_t count = static_cast<size_t>(map->Columns) * map->Rows;
    // With another size the same index would mean another area, so such a base is ignored.
    const bool useBase = base && base->Width == plane.Width && base->Height == plane.Height;
    map->Tiles.resize(count);
    for (int row = 0; row < map->Rows; ++row) {
        for (int column = 0; column < map->Columns; ++column) {
            const size_t i = static_cast<size_t>(row) * map->Columns + column;
            // Tiles beyond the end of dirty count as marked; an empty vector therefore copies the
            // whole plane.
            const bool marked = i < dirty.size() ? dirty[i] != 0 : true;
            if (useBase && !marked) {
                map->Tiles[i] = base->Tiles[i];
                continue;
            }
            auto tile = std::make_shared<Tile>();
            CopyOut(plane, column, row, *tile);
            // A marked tile may hold its old pixels again. Keeping base's pointer frees the new
            // copy and lets ThawPlane recognise the tile as unchanged.
            if (useBase && base->Tiles[i] && base->Tiles[i]->Pixels == tile->Pixels)
                map->Tiles[i] = base->Tiles[i];
            else
                map->Tiles[i] = std::move(tile);
        }
    }
    return map;
}

void ThawPlane(const TileMap& map, const PixelPlane& plane, const TileMap* current,
               const std::vector<uint8_t>* dirty)
{
    const bool known = current && current->Width == map.Width && current->Height == map.Height && dirty &&
                       dirty->size() == map.Tiles.size();
    for (int row = 0; row < map.Rows; ++row) {
        const int y0 = row * kTileSize;
        const int h = std::min(kTileSize, plane.Height - y0);
        for (int column = 0; column < map.Columns; ++column) {
            const size_t i = static_cast<size_t>(row) * map.Columns + column;
            // Both tests are needed: a clean flag says the plane still holds current's tile, and
            // equal pointers say that map wants that same tile.
            if (known && !(*dirty)[i] && current->Tiles[i] == map.Tiles[i])
                continue;
            const Tile& tile = *map.Tiles[i];
            const int x0 = column * kTileSize;
            const int w = std::min(kTileSize, plane.Width - x0);
            for (int y = 0; y < h; ++y)
                std::memcpy(plane.Bits + static_cast<size_t>(y0 + y) * plane.Width + x0,
                            &tile.Pixels[static_cast<size_t>(y) * kTileSize], sizeof(uint32_t) * w);
        }
    }
}
