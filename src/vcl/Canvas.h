#pragma once
// A canvas draws with its pen, brush and font on a surface of 0xFFRRGGBB pixels: a bitmap's
// pixels or what a window shows. It keeps its settings and its pen position for as long as it
// lives, whatever happens to the pixels under it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vcl/Graphics.h"

class TBitmap;

class TCanvas {
public:
    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas() = default;

    TPen* Pen() { return &FPen; }
    TBrush* Brush() { return &FBrush; }
    TFont* Font() { return &FFont; }

    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint value) { FPenPos = value; }
    void MoveTo(int X, int Y) { FPenPos = {X, Y}; }

    // A line from the pen position to (X, Y) with the pen; a 1-pixel pen leaves the end point
    // out, a wider one is round at both ends, as a pen on paper. The pen position moves there.
    void LineTo(int X, int Y);
    // Outline with the pen and inside with a solid brush, over columns X1 to X2 - 1 and rows
    // Y1 to Y2 - 1. The pen position is neither used nor moved.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    // The rectangle in the brush's colour, when the brush is solid.
    void FillRect(const TRect& rect);
    // A solid brush fills the text's box first. The pen position moves to the end of the text.
    void TextOut(int X, int Y, const std::string& text);
    int TextHeight(const std::string& text);
    int TextWidth(const std::string& text);
    // The source rectangle of another canvas into dest, unscaled; pixels that the source
    // does not have leave dest as it is.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
    // The bitmap's source rectangle scaled onto dest, width and height apart. Source pixels of
    // the colour transparent leave dest as it is under a clear brush, and take the brush's
    // colour under a solid one; every other source pixel replaces its destination pixel.
    void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor transparent);

    TColor Pixel(int X, int Y);
    void SetPixel(int X, int Y, TColor color);

    // Limits drawing to a rectangle, as a paint limits it to the area being painted.
    void SetClipRect(std::optional<TRect> clip) { FClip = clip; }

    struct Surface {
        uint32_t* Bits = nullptr;
        int Width = 0;
        int Height = 0;
        std::ptrdiff_t Stride = 0;  // in pixels
        uint32_t* Row(int y) const { return Bits + y * Stride; }
    };

protected:
    // The pixels to draw on; false when there are none. May throw EOutOfMemory.
    virtual bool AcquireSurface(Surface& surface) = 0;
    // Told of every rectangle whose pixels may have changed, already clipped to the surface.
    virtual void Changed(const TRect& rect) = 0;

private:
    struct PreparedFont;
    const PreparedFont& Prepared();
    bool Begin(Surface& surface, TRect& clip);
    void Blend(uint32_t* pixel, uint32_t value) const;
    void FillSpan(const Surface& s, int y, int x0, int x1, uint32_t value, bool withMode);
    void ThinLine(const Surface& s, const TRect& clip, TPoint from, TPoint to, TRect& touched);
    void WideLine(const Surface& s, const TRect& clip, TPoint from, TPoint to, TRect& touched);

    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TPoint FPenPos;
    std::optional<TRect> FClip;
    std::shared_ptr<const PreparedFont> FPrepared;
};
