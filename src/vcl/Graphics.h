#pragma once
// Colours, pens, brushes and fonts; the canvas and the bitmap have units of their own.
#include <cstdint>
#include <string>

// Red in bits 0-7, green in 8-15, blue in 16-23.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clOlive = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWhite = 0xFFFFFF;

// Surfaces hold opaque 0xFFRRGGBB pixels, the layout that Qt paints fastest.
constexpr uint32_t ColorToPixel(TColor c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor PixelToColor(uint32_t p)
{
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom edges are outside the rectangle.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

enum TPenMode { pmCopy, pmMask };
enum TBrushStyle { bsSolid, bsClear };

class TPen {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value < 1 ? 1 : value; }
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode value) { FMode = value; }

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenMode FMode = pmCopy;
};

// A clear brush is white; giving it a colour makes it solid again.
class TBrush {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value)
    {
        FColor = value;
        FStyle = bsSolid;
    }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value)
    {
        FStyle = value;
        if (value == bsClear)
            FColor = clWhite;
    }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// A plain sans-serif face of 8 points: 11-pixel characters, 13-pixel lines at 96 dpi.
class TFont {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    const std::string& Name() const { return FName; }
    int PixelHeight() const { return FPixelHeight; }

private:
    TColor FColor = clBlack;
    std::string FName = "DejaVu Sans";
    int FPixelHeight = 11;
};
