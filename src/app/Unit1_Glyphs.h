#pragma once
#include <cstdint>
#include <vector>
// Colour values as the program uses them: red in bits 0-7, green 8-15, blue 16-23.
struct Glyph {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t>
        Pixels;  // row-major, top row first; 0xFF00FF (magenta) is the transparent background
};
enum class GlyphId {
    New,
    Open,
    Save,
    Undo,
    Redo,
    Eraser,
    Highlighter,
    Pencil,
    Width1,
    Width2,
    Width3,
    Width4,
    Width5,
    Close
};
Glyph MakeGlyph(GlyphId id);
