// Toolbar glyphs as pixel art, so that a picture can be read and touched up in the source.
#include "app/Unit1_Glyphs.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

// Besides being the legend's transparent colour, this is the background of the width bars and the
// fallback of ColourOf. Its red and blue bytes are equal, so it reads the same in either byte
// order.
constexpr uint32_t kMagenta = 0xFF00FF;

// Ties one character of the art to one colour. Red is in the lowest byte, the reverse of the usual
// RRGGBB notation: 0x90C8F0 means red F0, green C8, blue 90.
struct Ink {
    char Key;
    uint32_t Colour;  // red in bits 0-7, green 8-15, blue 16-23
};

// One legend for every picture below.
constexpr Ink kLegend[] = {
    {'.', kMagenta},  // transparent
    {'K', 0x000000},  // black
    {'W', 0xFFFFFF},  // white
    {'G', 0xC0C0C0},  // grey
    {'D', 0x808080},  // dark grey
    {'Y', 0x00FFFF},  // yellow
    {'y', 0x00B0D8},  // dark yellow
    {'O', 0x008080},  // olive
    {'R', 0x2020E0},  // red
    {'T', 0x90C8F0},  // bare wood
    {'L', 0x30FFC8},  // yellow-green
    {'g', 0x00A878},  // dark yellow-green
};

// Needed beside ColourOf, which answers magenta for an unknown key and so cannot tell a typing
// error from a transparent pixel. Keys are case-sensitive: Y and y are two different yellows.
constexpr bool IsInk(char key)
{
    for (const Ink& ink : kLegend)
        if (ink.Key == key)
            return true;
    return false;
}

constexpr uint32_t ColourOf(char key)
{
    for (const Ink& ink : kLegend)
        if (ink.Key == key)
            return ink.Colour;
    // Not reached for art that has passed WellFormed; it gives the function a value for any other
    // key.
    return kMagenta;
}

// Checked at compile time, so a ragged row or a key missing from the legend cannot ship.
template <std::size_t H>
constexpr bool WellFormed(const char* const (&rows)[H], std::size_t width, std::size_t height)
{
    // H is deduced from the number of strings, so a row added or lost in the art shows up here as
    // a mismatch with the stated height.
    if (H != height)
        return false;
    for (const char* row : rows) {
        // The view measures up to the terminating zero, so its size is the number of keys in the
        // row.
        std::string_view text(row);
        if (text.size() != width)
            return false;
        for (char key : text)
            if (!IsInk(key))
                return false;
    }
    return true;
}

// Turns the art into pixels row by row from the top, so the pixel at x, y lands at index y * Width
// + x. The width is taken from the first row alone; a longer or shorter row would shift everything
// after it, which is why each picture has a WellFormed assertion. The 21 x 16 Undo art gives 336
// pixels.
template <std::size_t H>
Glyph FromArt(const char* const (&rows)[H])
{
    Glyph glyph;
    glyph.Height = static_cast<int>(H);
    glyph.Width = static_cast<int>(std::string_view(rows[0]).size());
    glyph.Pixels.reserve(static_cast<std::size_t>(glyph.Width) * H);
    for (const char* row : rows)
        for (char key : std::string_view(row))
            glyph.Pixels.push_back(ColourOf(key));
    return glyph;
}

// The pictures stay one row of text a row of pixels.
// clang-format off
constexpr const char* kNew[] = {
    "....................",
    "...KKKKKKKKKK.......",
    "...KWWWWWWWWKK......",
    "...KWWWWWWWWKGK.....",
    "...KWWWWWWWWKGGK....",
    "...KWWWWWWWWKKKKK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWK...",
    "...KKKKKKKKKKKKKK...",
    "....................",
};
// The arguments are width, then height. They have to be changed together with the art when a
// picture is resized.
static_assert(WellFormed(kNew, 20, 20));

constexpr const char* kOpen[] = {
    "....................",
    "..........KKKK......",
    "........KK....KK....",
    ".......K........K...",
    ".......K......KKKKK.",
    "...............KKK..",
    "................K...",
    ".KKKK...............",
    "KyyyyKKKKKKKK.......",
    "KyyyyyyyyyyyK.......",
    "KyyyyyyyyyyyK.......",
    "KyyyyyyyyyyyK.......",
    "KyyyyKKKKKKKKKKKKKK.",
    "KyyyKYYYYYYYYYYYYK..",
    "KyyKYYYYYYYYYYYYK...",
    "KyKYYYYYYYYYYYYK....",
    "KKYYYYYYYYYYYYK.....",
    "KKKKKKKKKKKKKK......",
    "....................",
    "....................",
};
static_assert(WellFormed(kOpen, 20, 20));

constexpr const char* kSave[] = {
    "................",
    ".OOOOOOOOOOOOOO.",
    ".OKGGGGGGGGGGKO.",
    ".OKGGGGGGGGGGKO.",
    ".OKGGGGGGGGGGKO.",
    ".OKGGGGGGGGGGKO.",
    ".OKGGGGGGGGGGKO.",
    ".OKKKKKKKKKKKKO.",
    ".OKKKKKKKKKKKKO.",
    ".OKKKKKKKKKKKKO.",
    ".OKKGGGGGGGGKKO.",
    ".OKKGGKKGGGGKKO.",
    ".OKKGGKKGGGGKKO.",
    ".OKKGGKKGGGGKKO.",
    ".OOOOOOOOOOOOOO.",
    "................",
};
// Pictures differ in size, 16 x 16 here against 20 x 20 for the two above, so each assertion
// states its own and users of a glyph must read its Width and Height.
static_assert(WellFormed(kSave, 16, 16));

// Also the source of the Redo glyph, so an edit here changes both buttons. The dashed bottom line
// is symmetrical and looks the same after mirroring.
constexpr const char* kUndo[] = {
    ".....................",
    ".....K...............",
    "....KK...............",
    "...KKK...............",
    "..KKKKKKKKKKKKK......",
    "..KKKKKKKKKKKKKKK....",
    "...KKK.........KKK...",
    "....KK..........KKK..",
    ".....K...........KK..",
    ".................KK..",
    "................KKK..",
    "..........KKKKKKKK...",
    "..........KKKKKKK....",
    ".....................",
    "KK..KKK..KKK..KKK..KK",
    ".....................",
};
static_assert(WellFormed(kUndo, 21, 16));

constexpr const char* kEraser[] = {
    "................KK......",
    "...............KWWK.....",
    "..............KYWWWK....",
    ".............KYYYWWWK...",
    "............KWYYYYWWWK..",
    "...........KWWWYYYYWWK..",
    "..........KYWWWWYYYYK...",
    ".........KYYYWWWWYYK....",
    "........KWYYYYWWWWK.....",
    ".......KWWWYYYYWWK......",
    "......KYWWWWYYYYK.......",
    ".....KYYYWWWWYYK........",
    "....KGYYYYWWWWK.........",
    "...KGGGYYYYWWK..........",
    "..KGGGGGYYYYK...........",
    "..KGGGGGGYYK............",
    "...KGGGGGGK.............",
    "....KGGGGK..............",
    ".....KGGK...............",
    "......KK................",
};
static_assert(WellFormed(kEraser, 24, 20));

// Small g is the dark yellow-green of the cap. A capital G would be grey and would still pass the
// check below, since both keys are in the legend.
constexpr const char* kHighlighter[] = {
    "......................",
    "...............KK.....",
    "..............KgKK....",
    ".............KgggKK...",
    "............KKggggK...",
    "...........KLLKggK....",
    "..........KLLLLKK.....",
    ".........KLLLLLK......",
    "........KLLLLLK.......",
    ".......KLLLLLK........",
    "......KLLLLLK.........",
    ".....KLLLLLK..........",
    ".....KKLLLK...........",
    "....KDDKLK............",
    "...KDDKK..............",
    "..KggK................",
    "..KKK.................",
};
static_assert(WellFormed(kHighlighter, 22, 17));

// The shaft is lit with Y and shaded along its lower right edge with y; T is the bare wood at the
// tip.
constexpr const char* kPencil[] = {
    "............KK..",
    "...........KRRK.",
    "..........KYRRRK",
    ".........KYYYRRK",
    "........KYYYYyK.",
    ".......KYYYYyK..",
    "......KYYYYyK...",
    ".....KYYYYyK....",
    "....KYYYYyK.....",
    "...KYYYYyK......",
    "..KTYYYyK.......",
    "..KTTYyK........",
    ".KTTTTK.........",
    ".KTTKK..........",
    "KKKK............",
    "KK..............",
};
static_assert(WellFormed(kPencil, 16, 16));

// The largest of the pictures. The dots outside the white rim are transparent, which rounds the
// corners.
constexpr const char* kClose[] = {
    ".....WWWWWWWWWWWWWWWWWWW.....",
    "...WWWWWWWWWWWWWWWWWWWWWWW...",
    "..WWWRRRRRRRRRRRRRRRRRRRWWW..",
    ".WWRRRRRRRRRRRRRRRRRRRRRRRWW.",
    ".WWRRRRRRRRRRRRRRRRRRRRRRRWW.",
    "WWRRRRRRRRRRRRRRRRRRRRRRRRRWW",
    "WWRRRRRRRRRRRRRRRRRRRRRRRRRWW",
    "WWRRRRRWWRRRRRRRRRRRWWRRRRRWW",
    "WWRRRRRWWWRRRRRRRRRWWWRRRRRWW",
    "WWRRRRRRWWWRRRRRRRWWWRRRRRRWW",
    "WWRRRRRRRWWWRRRRRWWWRRRRRRRWW",
    "WWRRRRRRRRWWWRRRWWWRRRRRRRRWW",
    "WWRRRRRRRRRWWWRWWWRRRRRRRRRWW",
    "WWRRRRRRRRRRWWWWWRRRRRRRRRRWW",
    "WWRRRRRRRRRRRWWWRRRRRRRRRRRWW",
    "WWRRRRRRRRRRWWWWWRRRRRRRRRRWW",
    "WWRRRRRRRRRWWWRWWWRRRRRRRRRWW",
    "WWRRRRRRRRWWWRRRWWWRRRRRRRRWW",
    "WWRRRRRRRWWWRRRRRWWWRRRRRRRWW",
    "WWRRRRRRWWWRRRRRRRWWWRRRRRRWW",
    "WWRRRRRWWWRRRRRRRRRWWWRRRRRWW",
    "WWRRRRRWWRRRRRRRRRRRWWRRRRRWW",
    "WWRRRRRRRRRRRRRRRRRRRRRRRRRWW",
    "WWRRRRRRRRRRRRRRRRRRRRRRRRRWW",
    ".WWRRRRRRRRRRRRRRRRRRRRRRRWW.",
    ".WWRRRRRRRRRRRRRRRRRRRRRRRWW.",
    "..WWWRRRRRRRRRRRRRRRRRRRWWW..",
    "...WWWWWWWWWWWWWWWWWWWWWWW...",
    ".....WWWWWWWWWWWWWWWWWWW.....",
};
static_assert(WellFormed(kClose, 29, 29));
// clang-format on

Glyph Mirrored(Glyph glyph)
{
    // The glyph was passed by value, so the rows are reversed in a private copy. Within a row, x
    // moves to Width - 1 - x: in a picture 21 wide, column 2 goes to column 18. The order of the
    // rows stays as it was.
    for (int y = 0; y < glyph.Height; ++y) {
        auto row = glyph.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * glyph.Width;
        std::reverse(row, row + glyph.Width);
    }
    return glyph;
}

// The pen widths are plain bars, one per width, so they are drawn rather than stored.
Glyph WidthBar(int barWidth)
{
    constexpr int kSide = 20;
    constexpr int kBarHeight = 16;
    // Starts with all 400 pixels transparent, so only the bar itself has to be drawn.
    Glyph glyph{kSide, kSide, std::vector<uint32_t>(kSide * kSide, kMagenta)};
    // Whole-number division puts the spare column of an odd width on the right: a bar of 5 gets
    // left = 7 and fills columns 7 to 11, leaving 7 free before it and 8 after. Widths above kSide
    // would write outside the row; MakeGlyph passes 1 to 5.
    const int left = (kSide - barWidth) / 2;
    // Gives 2, so the bar covers rows 2 to 17 with two free rows above and below.
    const int top = (kSide - kBarHeight) / 2;
    for (int y = top; y < top + kBarHeight; ++y)
        for (int x = left; x < left + barWidth; ++x)
            glyph.Pixels[y * kSide + x] = 0x000000;
    return glyph;
}

}  // namespace

// Builds a new glyph on every call and keeps none, so the caller owns the result and may change it
// freely.
Glyph MakeGlyph(GlyphId id)
{
    switch (id) {
    case GlyphId::New: return FromArt(kNew);
    case GlyphId::Open: return FromArt(kOpen);
    case GlyphId::Save: return FromArt(kSave);
    case GlyphId::Undo: return FromArt(kUndo);
    // Redo has no art of its own; flipping the Undo arrow keeps the pair identical in shape.
    case GlyphId::Redo: return Mirrored(FromArt(kUndo));
    case GlyphId::Eraser: return FromArt(kEraser);
    case GlyphId::Highlighter: return FromArt(kHighlighter);
    case GlyphId::Pencil: return FromArt(kPencil);
    case GlyphId::Width1: return WidthBar(1);
    case GlyphId::Width2: return WidthBar(2);
    case GlyphId::Width3: return WidthBar(3);
    case GlyphId::Width4: return WidthBar(4);
    case GlyphId::Width5: return WidthBar(5);
    case GlyphId::Close: return FromArt(kClose);
    }
    // Reached only for a value that is none of the cases, and yields a glyph without pixels. With
    // no default label, a compiler can warn when a new GlyphId is not handled above.
    return {};
}
