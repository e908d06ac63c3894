/*
 * Draws lines, rectangles, text and copies straight into a 32-bit pixel surface that a subclass
 * supplies. A drawing call gets the surface and its clip from Begin, cuts its shape to that clip,
 * writes the pixels and tells the subclass through Changed which area was touched. Rectangles
 * exclude their right and bottom edges throughout. The pen's mask mode affects lines and the frame
 * of a rectangle, while brush fills, text and copies ignore it. LineTo and TextOut also move the
 * pen position, even when nothing is visible.
 */
#include "vcl/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "vcl/Bitmap.h"

namespace {

// Rectangles that merely touch have no common area: {0, 0, 10, 10} and {10, 0, 20, 10} give Left
// 10 and Right 10, and so the default rectangle.
TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return {};
    return r;
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

void Include(TRect& r, const TRect& more)
{
    if (IsEmpty(more))
        return;
    // An empty rectangle is replaced, not extended. Otherwise adding {50, 60, 51, 61} to {0, 0, 0,
    // 0} would give {0, 0, 51, 61} and report far more than was drawn.
    if (IsEmpty(r)) {
        r = more;
        return;
    }
    r = {std::min(r.Left, more.Left), std::min(r.Top, more.Top), std::max(r.Right, more.Right),
         std::max(r.Bottom, more.Bottom)};
}

QFont MakeFont(const TFont& font)
{
    QFont qfont(QString::fromStdString(font.Name()));
    // A size in pixels, not points, keeps the text height independent of the screen's resolution.
    qfont.setPixelSize(font.PixelHeight());
    // Crisp one-colour text, as a bitmap font gives: no blended pixels of other colours.
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setHintingPreference(QFont::PreferFullHinting);
    return qfont;
}

// The image uses the surface's own memory without copying it, so painting on it changes the
// picture, and the surface must outlast it. Stride counts pixels while QImage wants bytes per row,
// hence the factor 4.
QImage WrapSurface(const TCanvas::Surface& s)
{
    return QImage(reinterpret_cast<uchar*>(s.Bits), s.Width, s.Height, static_cast<qsizetype>(s.Stride * 4),
                  QImage::Format_RGB32);
}

}  // namespace

// Name and PixelHeight record what the font was made for, and Prepared compares them. The colour
// is left out because TextOut gives it to the painter at each call.
struct TCanvas::PreparedFont {
    std::string Name;
    int PixelHeight;
    QFont Font;
    QFontMetrics Metrics;
};

// Every paint measures and writes the credit line: the font and its metrics are made once
// for the face and size, not at every call.
const TCanvas::PreparedFont& TCanvas::Prepared()
{
    if (!FPrepared || FPrepared->Name != FFont.Name() || FPrepared->PixelHeight != FFont.PixelHeight()) {
        const QFont font = MakeFont(FFont);
        FPrepared = std::make_shared<const PreparedFont>(
            PreparedFont{FFont.Name(), FFont.PixelHeight(), font, QFontMetrics(font)});
    }
    return *FPrepared;
}

// On true the clip is not empty and lies inside the surface, so callers that stay within it can
// index rows without further checks. FClip can narrow the area but not widen it. False means that
// there is nothing to draw on.
bool TCanvas::Begin(Surface& surface, TRect& clip)
{
    if (!AcquireSurface(surface) || surface.Width <= 0 || surface.Height <= 0)
        return false;
    clip = {0, 0, surface.Width, surface.Height};
    if (FClip)
        clip = Intersect(clip, *FClip);
    return !IsEmpty(clip);
}

void TCanvas::Blend(uint32_t* pixel, uint32_t value) const
{
    // Masking ANDs the two pixels: 0xFFFF0000 with 0xFF00FF00 gives 0xFF000000, and a pen of
    // 0xFFFFFFFF changes nothing.
    if (FPen.Mode() == pmMask)
        *pixel &= value;
    else
        *pixel = value;
}

// Fills from x0 up to but not including x1. The caller has already clipped the span. Brush fills
// pass withMode as false, so that the pen's mode does not reach them.
void TCanvas::FillSpan(const Surface& s, int y, int x0, int x1, uint32_t value, bool withMode)
{
    uint32_t* row = s.Row(y);
    if (withMode && FPen.Mode() == pmMask) {
        for (int x = x0; x < x1; ++x)
            row[x] &= value;
    } else {
        std::fill(row + x0, row + x1, value);
    }
}

void TCanvas::ThinLine(const Surface& s, const TRect& clip, TPoint from, TPoint to, TRect& touched)
{
    if (from.Y == to.Y && from != to) {
        // Staff lines and frames: a horizontal line is one span, its end point left out.
        const long long first = from.X < to.X ? from.X : static_cast<long long>(to.X) + 1;
        const long long last = from.X < to.X ? static_cast<long long>(to.X) - 1 : from.X;
        if (from.Y < clip.Top || from.Y >= clip.Bottom)
            return;
        const int x0 = static_cast<int>(std::max<long long>(first, clip.Left));
        const int x1 = static_cast<int>(std::min<long long>(last + 1, clip.Right));
        if (x0 < x1) {
            FillSpan(s, from.Y, x0, x1, ColorToPixel(FPen.Color()), true);
            Include(touched, {x0, from.Y, x1, from.Y + 1});
        }
        return;
    }
    const uint32_t value = ColorToPixel(FPen.Color());
    // The distance between two int coordinates can exceed what int holds, so it is taken in 64
    // bits.
    const long long dx = std::llabs(static_cast<long long>(to.X) - from.X);
    const long long dy = std::llabs(static_cast<long long>(to.Y) - from.Y);
    const int sx = from.X < to.X ? 1 : -1;
    const int sy = from.Y < to.Y ? 1 : -1;
    // Each step moves one pixel along the major axis. The end point itself is left out, so
    // that a chain of lines covers each joint once.
    const bool xMajor = dx >= dy;
    const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // Only steps whose major coordinate lies within the clip can draw, so a line that reaches
    // far outside (a captured mouse, a stroke off the window) costs no more than its visible part.
    const long long start = xMajor ? from.X : from.Y;
    const long long lo = xMajor ? clip.Left : clip.Top, hi = xMajor ? clip.Right : clip.Bottom;
    const bool forward = (xMajor ? sx : sy) > 0;
    // The steps first to end - 1 are those inside the clip along the major axis. With a clip from
    // 0 to 100, a line going right from -5 starts at step 5 and ends before step 105; one going
    // left from 105 starts at step 6, which is pixel 99.
    const long long first = std::max(0LL, forward ? lo - start : start - hi + 1);
    const long long end = std::min(major, forward ? hi - start : start - lo + 1);
    // A line of no length has major 0 and leaves here, before the division by major below.
    if (first >= end)
        return;
    // The state after `first` steps, as stepping there one by one would leave it: the minor
    // axis has moved first * minor / major times, rounded to nearest with halves down, and the
    // error term (negated for a steep line) is what is left over. 128 bits hold the product.
    __extension__ using Wide = __int128;
    // With major 10 and minor 5, step 1 would have moved 0.5 and gives (5 + 4) / 10 = 0, step 2
    // gives (10 + 4) / 10 = 1 and step 3, at 1.5, still 1. A clipped line thus hits the same
    // pixels as the unclipped one.
    const Wide k = (static_cast<Wide>(first) * minor + (major - 1) / 2) / major;
    const long long rest = static_cast<long long>(static_cast<Wide>(major - minor) -
                                                  static_cast<Wide>(first) * minor + k * major);
    const long long moved = static_cast<long long>(k);
    long long x = from.X + sx * (xMajor ? first : moved);
    long long y = from.Y + sy * (xMajor ? moved : first);
    long long err = xMajor ? rest : -rest;
    long long minX = x, maxX = x, minY = y, maxY = y;
    bool any = false;
    for (long long i = first; i < end; ++i) {
        // The step range limits the major axis alone; the minor coordinate can still lie outside
        // the clip, so each pixel is tested before it is written.
        if (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom) {
            Blend(s.Row(static_cast<int>(y)) + x, value);
            if (!any) {
                minX = maxX = x;
                minY = maxY = y;
                any = true;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // Both tests need the error from before this step, so it is saved before the first of them
        // changes err.
        const long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    if (any)
        Include(touched, {static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX) + 1,
                          static_cast<int>(maxY) + 1});
}

// A wide pen covers every pixel whose centre lies within half the width of the segment: a
// capsule, so that successive segments join roundly. Odd widths centre the path on the
// pixel, even widths on its top left corner.
void TCanvas::WideLine(const Surface& s, const TRect& clip, TPoint from, TPoint to, TRect& touched)
{
    const int width = FPen.Width();
    const double r = width / 2.0;
    // Width 3 at X 10 has its centre at 10.5 and covers pixels 9 to 11; width 2 has it at 10.0 and
    // covers 9 and 10.
    const double offset = (width % 2) ? 0.5 : 0.0;
    const double ax = from.X + offset, ay = from.Y + offset;
    const double bx = to.X + offset, by = to.Y + offset;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    // Tolerance for rounding, so that a pixel centre exactly on the outline counts as covered.
    const double eps = 1e-9;

    // Bounds are limited while still doubles: a path far outside lies beyond what int holds.
    auto within = [](double v, int min, int max) {
        return static_cast<int>(std::clamp(v, double(min), double(max)));
    };
    // The rows reach one beyond the shape for safety against rounding; a row that the shape misses
    // finds no span below and is skipped.
    const int top = within(std::floor(std::min(ay, by) - r - 1), clip.Top, clip.Bottom);
    const int bottom = within(std::ceil(std::max(ay, by) + r + 1), clip.Top, clip.Bottom);
    const uint32_t value = ColorToPixel(FPen.Color());

    // A capsule is convex, so each row crosses it in one piece. That piece runs from the smallest
    // to the largest x found among the two end discs and the band between them.
    for (int y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        double lo = INFINITY, hi = -INFINITY;
        auto disc = [&](double cx, double cy) {
            const double h = yc - cy;
            if (std::fabs(h) <= r + eps) {
                // Within the tolerance h may be slightly more than r, and the maximum keeps the
                // square root from getting a negative number.
                const double half = std::sqrt(std::max(0.0, r * r - h * h));
                lo = std::min(lo, cx - half);
                hi = std::max(hi, cx + half);
            }
        };
        disc(ax, ay);
        disc(bx, by);
        // A segment of no length is just the disc; the band's formulas would divide by zero.
        if (len2 > 0) {
            // Points (x, yc) whose projection falls on the segment and lie within r of it.
            double tlo = -INFINITY, thi = INFINITY;
            // Narrows tlo to thi to the x values that satisfy one linear condition. With almost no
            // slope the condition does not depend on x, so it either holds for the whole row or
            // empties the range. A negative slope turns the two limits round, hence the swap.
            auto bound = [&](double slope, double constant, double min, double max) {
                // min <= slope * x + constant <= max
                if (std::fabs(slope) < 1e-12) {
                    if (constant < min || constant > max) {
                        tlo = INFINITY;
                        thi = -INFINITY;
                    }
                    return;
                }
                double a = (min - constant) / slope, b = (max - constant) / slope;
                if (a > b)
                    std::swap(a, b);
                tlo = std::max(tlo, a);
                thi = std::min(thi, b);
            };
            // First condition: the position along the segment, 0 at its start and 1 at its end.
            // Second: the signed distance from the line through it, at most r to either side.
            bound(dx / len2, ((-ax) * dx + (yc - ay) * dy) / len2, 0.0, 1.0);
            bound(dy / len, ((-ax) * dy - (yc - ay) * dx) / len, -r, r);
            if (tlo <= thi) {
                lo = std::min(lo, tlo);
                hi = std::max(hi, thi);
            }
        }
        if (lo > hi)
            continue;
        // Pixel x has its centre at x + 0.5, so a span from 9.0 to 12.0 takes first = ceil(8.5) =
        // 9 and last = floor(11.5) = 11.
        const double first = std::ceil(lo - 0.5 - eps);
        const double last = std::floor(hi - 0.5 + eps);
        const int x0 = within(first, clip.Left, clip.Right);
        const int x1 = within(last + 1, clip.Left, clip.Right);
        if (x0 >= x1)
            continue;
        FillSpan(s, y, x0, x1, value, true);
        Include(touched, {x0, y, x1, y + 1});
    }
}

void TCanvas::LineTo(int X, int Y)
{
    const TPoint from = FPenPos;
    const TPoint to{X, Y};
    // The pen moves before anything can return, so a line that is clipped away still sets the
    // start of the next one.
    FPenPos = to;
    Surface s;
    TRect clip;
    if (!Begin(s, clip))
        return;
    TRect touched;
    if (FPen.Width() <= 1)
        ThinLine(s, clip, from, to, touched);
    else
        WideLine(s, clip, from, to, touched);
    if (!IsEmpty(touched))
        Changed(touched);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    // Corners may come in either order; all that follows needs X1 <= X2 and Y1 <= Y2.
    if (X2 < X1)
        std::swap(X1, X2);
    if (Y2 < Y1)
        std::swap(Y1, Y2);
    Surface s;
    TRect clip;
    if (!Begin(s, clip))
        return;
    const TRect area = Intersect({X1, Y1, X2, Y2}, clip);
    if (IsEmpty(area))
        return;
    const int w = FPen.Width();
    if (FBrush.Style() == bsSolid) {
        // The fill begins inside the frame: corners 0, 0 and 10, 10 with a pen of 1 leave 1 to 8
        // in both directions. Without a solid brush the inside keeps its pixels.
        const TRect inside = Intersect({X1 + w, Y1 + w, X2 - w, Y2 - w}, clip);
        const uint32_t fill = ColorToPixel(FBrush.Color());
        for (int y = inside.Top; y < inside.Bottom; ++y)
            FillSpan(s, y, inside.Left, inside.Right, fill, false);
    }
    const uint32_t pen = ColorToPixel(FPen.Color());
    // The side bars run between the top and bottom bars, so that the corners belong to the
    // horizontal bars alone.
    const TRect edges[] = {{X1, Y1, X2, Y1 + w},
                           {X1, Y2 - w, X2, Y2},
                           {X1, Y1 + w, X1 + w, Y2 - w},
                           {X2 - w, Y1 + w, X2, Y2 - w}};
    for (const TRect& edge : edges) {
        const TRect e = Intersect(edge, clip);
        for (int y = e.Top; y < e.Bottom; ++y)
            FillSpan(s, y, e.Left, e.Right, pen, true);
    }
    Changed(area);
}

void TCanvas::FillRect(const TRect& rect)
{
    // Returning before Begin also means that a frozen bitmap is not thawed for a brush that paints
    // nothing.
    if (FBrush.Style() != bsSolid)
        return;
    Surface s;
    TRect clip;
    if (!Begin(s, clip))
        return;
    const TRect area = Intersect(rect, clip);
    if (IsEmpty(area))
        return;
    const uint32_t fill = ColorToPixel(FBrush.Color());
    for (int y = area.Top; y < area.Bottom; ++y)
        FillSpan(s, y, area.Left, area.Right, fill, false);
    Changed(area);
}

// The height belongs to the font alone, so an empty text has the same height as any other.
int TCanvas::TextHeight(const std::string& text)
{
    (void)text;
    return Prepared().Metrics.height();
}

int TCanvas::TextWidth(const std::string& text)
{
    return Prepared().Metrics.horizontalAdvance(QString::fromStdString(text));
}

void TCanvas::TextOut(int X, int Y, const std::string& text)
{
    // Both references stay valid for the whole call: the font does not change in between, so the
    // second Prepared returns the same object.
    const QFont& font = Prepared().Font;
    const QFontMetrics& metrics = Prepared().Metrics;
    const QString qtext = QString::fromStdString(text);
    const int width = metrics.horizontalAdvance(qtext);
    FPenPos = {X + width, Y};
    Surface s;
    TRect clip;
    if (!Begin(s, clip))
        return;
    // The text's cell, from its advance width and the font height. The painter is clipped to it,
    // so parts of glyphs that reach beyond the cell are cut off and stay within what Changed
    // reports.
    const TRect box = Intersect({X, Y, X + width, Y + metrics.height()}, clip);
    if (IsEmpty(box))
        return;
    QImage image = WrapSurface(s);
    QPainter painter(&image);
    painter.setClipRect(QRect(box.Left, box.Top, box.Width(), box.Height()));
    if (FBrush.Style() == bsSolid)
        painter.fillRect(QRect(X, Y, width, metrics.height()), QColor::fromRgb(ColorToPixel(FBrush.Color())));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(ColorToPixel(FFont.Color())));
    // Y is the top of the text, but drawText wants the baseline: with an ascent of 12 and Y 20 it
    // lies at 32.
    painter.drawText(X, Y + metrics.ascent(), qtext);
    painter.end();
    Changed(box);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect)
{
    Surface from;
    // The source is asked for its surface directly, without Begin, so its own clip does not limit
    // what can be read from it.
    if (!source || !source->AcquireSurface(from))
        return;
    Surface s;
    TRect clip;
    if (!Begin(s, clip))
        return;
    // Unscaled, as the capture of a window is: whole rows of what the source has. Rectangles
    // of different sizes copy what they have in common from their top left corners.
    const int width = std::min(dest.Width(), sourceRect.Width());
    const int height = std::min(dest.Height(), sourceRect.Height());
    if (width <= 0 || height <= 0)
        return;
    const TRect area = Intersect({dest.Left, dest.Top, dest.Left + width, dest.Top + height}, clip);
    // What the clip cut from the destination is cut from the source too: with dest.Left 10,
    // sourceRect.Left 5 and a clip starting at 12, reading starts at 12 - 10 + 5 = 7. The source's
    // own bounds then trim it further, and the writes and the reported area are mapped back from
    // the result.
    const TRect inSource =
        Intersect({area.Left - dest.Left + sourceRect.Left, area.Top - dest.Top + sourceRect.Top,
                   area.Right - dest.Left + sourceRect.Left, area.Bottom - dest.Top + sourceRect.Top},
                  {0, 0, from.Width, from.Height});
    for (int sy = inSource.Top; sy < inSource.Bottom; ++sy)
        std::copy_n(from.Row(sy) + inSource.Left, inSource.Width(),
                    s.Row(sy - sourceRect.Top + dest.Top) + inSource.Left - sourceRect.Left + dest.Left);
    if (!IsEmpty(inSource))
        Changed({inSource.Left - sourceRect.Left + dest.Left, inSource.Top - sourceRect.Top + dest.Top,
                 inSource.Right - sourceRect.Left + dest.Left, inSource.Bottom - sourceRect.Top + dest.Top});
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor transparent)
{
    Surface from;
    if (!bitmap || !bitmap->ReadSurface(from))
        return;
    Surface s;
    TRect clip;
    if (!Begin(s, clip) || dest.Width() <= 0 || dest.Height() <= 0)
        return;
    const TRect src = Intersect(source, {0, 0, from.Width, from.Height});
    // Unlike CopyRect, a source rectangle that reaches outside the bitmap draws nothing: trimming
    // it would change the scale between the two rectangles.
    if (IsEmpty(src) || src != source)
        return;
    const TRect area = Intersect(dest, clip);
    if (IsEmpty(area))
        return;
    // The key is compared with all 32 bits, so a pixel that differs from it in alpha alone is not
    // transparent. Transparent pixels take the brush colour if the brush is solid, and otherwise
    // leave the destination as it is.
    const uint32_t key = ColorToPixel(transparent);
    const bool solid = FBrush.Style() == bsSolid;
    const uint32_t fill = ColorToPixel(FBrush.Color());

    // Each destination pixel takes the source pixel under its centre. The loops select
    // without branching so that they vectorise: this copy runs over the whole window at
    // every paint.
    const bool sameWidth = src.Width() == dest.Width();
    std::vector<int> columns;
    if (!sameWidth) {
        // The source column for each visible destination column is worked out once and reused for
        // every row. Stretching 4 columns to 8, offset 3 takes (2 * 3 + 1) * 4 / 16 = 1. The
        // result stays below the source width, because 2 * offset + 1 is less than twice the
        // destination width.
        columns.resize(static_cast<size_t>(area.Width()));
        for (int x = area.Left; x < area.Right; ++x)
            columns[static_cast<size_t>(x - area.Left)] =
                src.Left +
                static_cast<int>(((2LL * (x - dest.Left) + 1) * src.Width()) / (2LL * dest.Width()));
    }
    const int count = area.Width();
    for (int y = area.Top; y < area.Bottom; ++y) {
        // The same rule for rows; with equal heights it gives back the offset itself.
        const int sy =
            src.Top + static_cast<int>(((2LL * (y - dest.Top) + 1) * src.Height()) / (2LL * dest.Height()));
        // __restrict promises the compiler that the two rows do not overlap, so the bitmap must
        // not be the one that this canvas draws on.
        const uint32_t* __restrict in = from.Row(sy);
        uint32_t* __restrict out = s.Row(y) + area.Left;
        if (sameWidth) {
            in += src.Left + (area.Left - dest.Left);
            if (solid)
                for (int i = 0; i < count; ++i)
                    out[i] = in[i] == key ? fill : in[i];
            else
                for (int i = 0; i < count; ++i)
                    out[i] = in[i] == key ? out[i] : in[i];
        } else {
            for (int i = 0; i < count; ++i) {
                const uint32_t p = in[columns[static_cast<size_t>(i)]];
                out[i] = p == key ? (solid ? fill : out[i]) : p;
            }
        }
    }
    Changed(area);
}

// Reads the whole surface whatever FClip says. Outside it, or without a surface, the answer is
// white.
TColor TCanvas::Pixel(int X, int Y)
{
    Surface s;
    if (!AcquireSurface(s) || X < 0 || Y < 0 || X >= s.Width || Y >= s.Height)
        return clWhite;
    return PixelToColor(s.Row(Y)[X]);
}

void TCanvas::SetPixel(int X, int Y, TColor color)
{
    Surface s;
    TRect clip;
    if (!Begin(s, clip) || X < clip.Left || Y < clip.Top || X >= clip.Right || Y >= clip.Bottom)
        return;
    // The colour replaces the pixel whatever the pen's mode, and the pen position stays where it
    // was.
    s.Row(Y)[X] = ColorToPixel(color);
    Changed({X, Y, X + 1, Y + 1});
}
