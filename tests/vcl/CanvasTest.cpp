// Drawing with the canvas, on a bitmap and on what a form shows: the same rules on both.
#include "vcl/Canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Bitmap.h"
#include "vcl/Forms.h"

namespace {

// Runs its drawing checks twice, once on a bitmap's canvas and once on a form's, chosen by a bool
// test parameter. The fixture creates one of the two surfaces, borrows its canvas and paints all W
// by H pixels in the ground colour. The tests then set up pen, brush or font, draw, and compare
// what they read back, either as exact colours or as the set of points that lost the ground
// colour. Pen and brush settings carry over between the cases of one test, and Fill resets the
// brush, so cases call Fill first and set the brush after it. The brush is also tested alone at
// the end, without a surface.
constexpr int W = 100;
constexpr int H = 80;
// Drawn() tells painted from unpainted by this value alone, so a test that draws in clLime would
// not see its own pixels.
constexpr TColor kGround = clLime;  // what lies under the drawing, unlike every colour drawn

using Pixels = std::vector<TColor>;
using PointSet = std::set<std::pair<int, int>>;

// The parameter is true for a form and false for a bitmap. The owner of the other kind stays null,
// which a test can use to tell the two apart.
class CanvasTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            form_ = std::make_unique<TForm>();
            form_->SetClientSize(W, H);
            canvas_ = form_->Canvas();
        } else {
            bitmap_ = std::make_unique<TBitmap>();
            bitmap_->SetSize(W, H);
            canvas_ = bitmap_->Canvas();
        }
        Fill(kGround);
    }

    // Leaves the canvas's brush as a new canvas has it.
    void Fill(TColor color)
    {
        // Setting a colour also makes the brush solid, so the fill covers everything even when the
        // case before left the brush clear.
        canvas_->Brush()->SetColor(color);
        canvas_->FillRect({0, 0, W, H});
        // This leaves the style solid too. A caller that wants another colour or bsClear has to
        // set it after Fill, as anything set before is lost.
        canvas_->Brush()->SetColor(clWhite);
    }

    Pixels Read()
    {
        // Row by row: (x, y) is at y * W + x, so (3, 2) is at index 203.
        Pixels p(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                p[static_cast<size_t>(y) * W + x] = canvas_->Pixel(x, y);
        return p;
    }

    // The points whose colour is no longer the ground's.
    PointSet Drawn()
    {
        PointSet s;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (canvas_->Pixel(x, y) != kGround)
                    s.insert({x, y});
        return s;
    }

    void Line(int x1, int y1, int x2, int y2)
    {
        // Moves first, so that the line does not start where the one before it ended. The pen's
        // colour, width and mode are whatever the caller left.
        canvas_->MoveTo(x1, y1);
        canvas_->LineTo(x2, y2);
    }

    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<TForm> form_;
    // Borrowed from whichever of the two owners above is set, and valid as long as that one lives.
    TCanvas* canvas_ = nullptr;
};

// Supplies the last part of each test's name. GoogleTest takes only letters, digits and
// underscores there, and the names must differ.
std::string Where(const ::testing::TestParamInfo<bool>& info) { return info.param ? "OnForm" : "OnBitmap"; }

INSTANTIATE_TEST_SUITE_P(Surfaces, CanvasTest, ::testing::Bool(), Where);

TEST_P(CanvasTest, RectangleOutlinesWithThePenAndFillsWithASolidBrush)
{
    // Right and bottom are exclusive: 10 to 30 covers the columns 10 to 29. The cases two by two
    // and one pixel high have no interior, so they come out in the pen's colour alone.
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        TBrushStyle style;
    } cases[] = {
        {"inside, solid", 10, 12, 30, 20, bsSolid},
        {"inside, clear", 10, 12, 30, 20, bsClear},
        {"two by two", 40, 40, 42, 42, bsSolid},
        {"one pixel high", 40, 50, 60, 51, bsSolid},
        {"over the top left corner", -5, -7, 20, 15, bsSolid},
        {"over the bottom right corner", 90, 70, 130, 120, bsSolid},
        {"over the bottom right corner, clear", 90, 70, 130, 120, bsClear},
        {"larger than the canvas", -10, -10, W + 10, H + 10, bsSolid},
        {"wholly outside", W + 5, 10, W + 20, 20, bsSolid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(kGround);
        canvas_->Pen()->SetColor(clBlue);
        canvas_->Brush()->SetColor(clYellow);
        // Has to follow SetColor, which would turn a clear brush solid again.
        canvas_->Brush()->SetStyle(c.style);
        // Parks the pen at a point that is no corner of any case, so that a Rectangle that moved
        // it would be noticed.
        canvas_->MoveTo(3, 77);
        canvas_->Rectangle(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(canvas_->PenPos(), (TPoint{3, 77}));

        const Pixels got = Read();
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                TColor want = kGround;
                if (x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2) {
                    // Edges are those of the whole rectangle, not of its visible part. For 90, 70,
                    // 130, 120 the right edge is column 129, off the canvas, so only column 90 and
                    // row 70 are blue and the canvas's own last column stays yellow.
                    const bool edge = x == c.x1 || x == c.x2 - 1 || y == c.y1 || y == c.y2 - 1;
                    want = edge ? clBlue : c.style == bsSolid ? clYellow : kGround;
                }
                // The count runs on past five and only the messages stop, so a wholly wrong
                // picture does not flood the log.
                if (got[static_cast<size_t>(y) * W + x] != want && ++wrong <= 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex
                                  << got[static_cast<size_t>(y) * W + x] << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(CanvasTest, AOnePixelLineLeavesItsEndPointOut)
{
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        PointSet want;
    } cases[] = {
        {"horizontal", 15, 30, W - 15, 30,
         [] {
             // The end point is x = W - 15 = 85, so 84 is the last column drawn.
             PointSet s;
             for (int x = 15; x <= W - 16; ++x)
                 s.insert({x, 30});
             return s;
         }()},
        {"horizontal, leftwards", 60, 30, 50, 30,
         [] {
             // It is the end point that is left out, not the larger coordinate: going from 60 to
             // 50, column 60 is drawn and 50 is not.
             PointSet s;
             for (int x = 51; x <= 60; ++x)
                 s.insert({x, 30});
             return s;
         }()},
        {"vertical", 7, 5, 7, 9, {{7, 5}, {7, 6}, {7, 7}, {7, 8}}},
        {"diagonal", 10, 10, 14, 14, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
        {"diagonal, up and left", 14, 14, 10, 10, {{14, 14}, {13, 13}, {12, 12}, {11, 11}}},
        {"one step", 20, 20, 21, 20, {{20, 20}}},
        {"zero length", 20, 20, 20, 20, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(kGround);
        canvas_->Pen()->SetColor(clBlack);
        Line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Drawn(), c.want);
        // The pen still arrives at the undrawn end point, so a following LineTo starts there and
        // draws it.
        EXPECT_EQ(canvas_->PenPos(), (TPoint{c.x2, c.y2}));
    }
}

// A line that starts or ends far away draws the part inside just as the same line drawn from
// points of it near the canvas.
TEST_P(CanvasTest, LinesReachingFarOutsideDrawTheirInsidePart)
{
    // Both near points lie exactly on the far line and off the canvas, for example (-20, -10) on y
    // = x / 2, and x + y = 99 for all four points of the anti-diagonal. Each near line runs the
    // same way as its far line, because a tie such as y = 0.5 at x = 1 may round differently by
    // direction. Coordinate differences reach 2^32 - 1 here, more than an int holds.
    const struct {
        const char* name;
        int farX1, farY1, farX2, farY2;
        int nearX1, nearY1, nearX2, nearY2;
    } cases[] = {
        {"horizontal", -100000, 40, 100000, 40, -1, 40, W + 1, 40},
        {"horizontal, whole int range", INT_MIN, 40, INT_MAX, 40, -1, 40, W + 1, 40},
        {"vertical, whole int range", 33, INT_MAX, 33, INT_MIN, 33, H + 1, 33, -1},
        {"shallow", -2000000000, -1000000000, 2000000000, 1000000000, -20, -10, 400, 200},
        {"shallow, backwards", 2000000000, 1000000000, -2000000000, -1000000000, 400, 200, -20, -10},
        {"steep", -1000000000, -2000000000, 1000000000, 2000000000, -10, -20, 200, 400},
        {"steep, backwards", 1000000000, 2000000000, -1000000000, -2000000000, 200, 400, -10, -20},
        {"diagonal", -1000000, -1000000, 1000000, 1000000, -5, -5, 300, 300},
        {"anti-diagonal", INT_MIN + 100, INT_MAX, INT_MAX, INT_MIN + 100, -1, 100, 100, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas_->Pen()->SetColor(clBlack);
        Fill(kGround);
        Line(c.nearX1, c.nearY1, c.nearX2, c.nearY2);
        const PointSet want = Drawn();
        // An empty reference would match a far line that drew nothing, and the comparison would
        // prove nothing.
        ASSERT_FALSE(want.empty());

        Fill(kGround);
        Line(c.farX1, c.farY1, c.farX2, c.farY2);
        EXPECT_EQ(Drawn(), want);
        EXPECT_EQ(canvas_->PenPos(), (TPoint{c.farX2, c.farY2}));
    }
    // Wholly outside: nothing. A line walked step by step would take minutes here, which the
    // test's time limit catches.
    Fill(kGround);
    // This row lies above the canvas and the next line's column left of it, so neither may leave a
    // pixel although both span the whole int range.
    Line(INT_MIN, -5, INT_MAX, -5);
    Line(INT_MIN, INT_MIN, INT_MIN, INT_MAX);
    Line(-3, INT_MIN, W + 3, INT_MAX - 7);  // passes nearly vertically through the middle
    const PointSet through = Drawn();
    // One pixel in each row. Drawn() sees all three lines together, so this count also shows that
    // the first two drew nothing.
    EXPECT_EQ(through.size(), static_cast<size_t>(H));
    // Row 0 is about half way down the line, so x is about -3 + 106 / 2 = 50, and it barely
    // changes over 80 rows. One column either way allows for rounding.
    for (const auto& [x, y] : through)
        EXPECT_TRUE(x >= 49 && x <= 51) << x << ", " << y;
}

TEST_P(CanvasTest, AWideHorizontalLineCoversAsManyRowsAsThePenIsWide)
{
    for (int width : {2, 3, 4, 5, 15}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Fill(kGround);
        canvas_->Pen()->SetColor(clBlack);
        canvas_->Pen()->SetWidth(width);
        Line(20, 40, 80, 40);
        EXPECT_EQ(canvas_->PenPos(), (TPoint{80, 40}));
        std::set<int> rows, columnsOfRow40;
        for (const auto& [x, y] : Drawn()) {
            // Column 50 is 30 pixels from both end points, beyond the reach of the widest pen's
            // round ends, so it shows the plain thickness.
            if (x == 50)
                rows.insert(y);
            if (y == 40)
                columnsOfRow40.insert(x);
        }
        ASSERT_EQ(rows.size(), static_cast<size_t>(width));
        EXPECT_EQ(*rows.rbegin() - *rows.begin() + 1, width);         // no holes
        // First and last row add up to 80 when centred: 39 + 41 for width 3. An even width cannot
        // be centred on a pixel row, so width 2 may give 39 + 40 or 40 + 41.
        EXPECT_LE(std::abs(*rows.begin() + *rows.rbegin() - 80), 1);  // centred on row 40
        // Round ends reach half the width beyond both end points, the end point included.
        EXPECT_TRUE(columnsOfRow40.count(80));
        // For width 5 the leftmost column is 20 - 2 = 18. The tolerance of one covers even widths,
        // whose extra pixel may fall on either side.
        EXPECT_LE(std::abs(*columnsOfRow40.begin() - (20 - width / 2)), 1);
        EXPECT_LE(std::abs(*columnsOfRow40.rbegin() - (80 + width / 2)), 1);
    }
}

TEST_P(CanvasTest, AWidePenIsRoundAtTheEnds)
{
    canvas_->Pen()->SetColor(clBlack);
    canvas_->Pen()->SetWidth(5);
    Line(20, 40, 60, 40);
    const PointSet drawn = Drawn();
    // Two pixels out from either end on the path and on the diagonal neighbours of that.
    EXPECT_TRUE(drawn.count({18, 40}));
    EXPECT_TRUE(drawn.count({62, 40}));
    // The radius is 2.5. An offset of (2, 1) is about 2.24 from the end point and so inside, while
    // the (2, 2) of the corners below is about 2.83 and outside.
    EXPECT_TRUE(drawn.count({18, 39}) && drawn.count({18, 41}));
    EXPECT_FALSE(drawn.count({17, 40}));
    EXPECT_FALSE(drawn.count({63, 40}));
    // The corners of a square cap lie beyond the radius.
    for (auto corner : {std::pair{18, 38}, {18, 42}, {62, 38}, {62, 42}})
        EXPECT_FALSE(drawn.count(corner));
    // A dot: a zero-length stroke of a wide pen is the disc alone.
    Fill(kGround);
    Line(50, 50, 50, 50);
    const PointSet dot = Drawn();
    EXPECT_TRUE(dot.count({50, 50}) && dot.count({48, 50}) && dot.count({52, 50}) && dot.count({50, 48}));
    EXPECT_FALSE(dot.count({48, 48}));
    // A 5 by 5 square has 25 pixels and 21 without its corners. The bounds leave room for a few
    // rim pixels more or less.
    EXPECT_LE(dot.size(), 25u);
    EXPECT_GE(dot.size(), 17u);
}

// Every pixel near the path of a chain of wide segments is covered, and none far from it:
// no gaps at the joints, and nothing sticks out of them.
TEST_P(CanvasTest, AChainOfWideSegmentsHasNoGapsAtItsJoints)
{
    // Has sharp turns both up and down, one vertical segment and a last one that doubles back. No
    // two neighbouring points are equal, which the division in distance() relies on.
    const std::vector<TPoint> chain = {{10, 70}, {30, 20}, {50, 65}, {70, 15}, {90, 60}, {90, 30}, {60, 40}};
    for (int width : {2, 3, 4, 5, 15}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Fill(kGround);
        canvas_->Pen()->SetColor(clBlack);
        canvas_->Pen()->SetWidth(width);
        canvas_->MoveTo(chain[0].X, chain[0].Y);
        for (size_t i = 1; i < chain.size(); ++i)
            canvas_->LineTo(chain[i].X, chain[i].Y);
        const PointSet drawn = Drawn();

        // Gives the shortest distance from a point to the chain, taking each segment with its
        // ends.
        auto distance = [&](double px, double py) {
            double best = 1e9;
            for (size_t i = 1; i < chain.size(); ++i) {
                // A pixel's centre lies half a pixel in from its corner, and the points passed in
                // below are shifted in the same way.
                const double ax = chain[i - 1].X + 0.5, ay = chain[i - 1].Y + 0.5;
                const double bx = chain[i].X + 0.5, by = chain[i].Y + 0.5;
                const double dx = bx - ax, dy = by - ay;
                // Position of the nearest point along the segment: 0 at its start, 1 at its end.
                double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
                // Clamping makes the distance run to the end point beyond the ends, which is what
                // gives round caps. Pixel (90, 70) against (90, 60) to (90, 30) has t = -1/3, cut
                // to 0, so its distance is 10.
                t = std::fmax(0.0, std::fmin(1.0, t));
                best = std::fmin(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
            }
            return best;
        };
        const double r = width / 2.0;
        int missing = 0, extra = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double d = distance(x + 0.5, y + 0.5);
                const bool isDrawn = drawn.count({x, y}) != 0;
                // Pixels within one of the rim may go either way. For width 5 they must be drawn
                // up to 1.5 from the path and must not be beyond 3.5.
                if (d <= r - 1.0 && !isDrawn && ++missing <= 3)
                    ADD_FAILURE() << "gap at " << x << ", " << y;
                if (d > r + 1.0 && isDrawn && ++extra <= 3)
                    ADD_FAILURE() << "stray at " << x << ", " << y;
            }
        EXPECT_EQ(missing + extra, 0);
    }
}

TEST_P(CanvasTest, WideLinesAreClippedAtTheEdges)
{
    canvas_->Pen()->SetColor(clBlack);
    canvas_->Pen()->SetWidth(15);
    // Width 15 reaches 7 rows to each side of row 40, which makes the rows 33 to 47 checked below.
    Line(INT_MIN, 40, INT_MAX, 40);
    // Here and in the next line, going half a pen width beyond the coordinates leaves the range of
    // int. A wrapped value could land on the canvas.
    Line(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    Line(INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN);
    Line(-3, 10, -3, 30);  // mostly off the left edge: only its right side shows
    const PointSet drawn = Drawn();
    for (int x = 0; x < W; ++x)
        for (int y = 33; y <= 47; ++y)
            EXPECT_TRUE(drawn.count({x, y})) << x << ", " << y;
    // The line at x = -3 reaches 7 columns to the right, so column 4 is its last one. Row 20 is
    // well away from the round ends.
    EXPECT_TRUE(drawn.count({0, 20}) && drawn.count({4, 20}));
    EXPECT_FALSE(drawn.count({5, 20}));
    // Each drawn pixel must belong to the band or to the strip at the left, so the two lines at
    // the far corners of the int range left nothing.
    for (const auto& [x, y] : drawn)
        EXPECT_TRUE((y >= 33 && y <= 47) || x <= 4) << x << ", " << y;
}

TEST_P(CanvasTest, MaskModeAndsThePenColourWithEachPixel)
{
    const struct {
        // Red is the low byte, so yellow is 0x00FFFF and the mask clears blue alone: fuchsia
        // 0xFF00FF becomes 0x0000FF, which is red.
        TColor under, want;
    } cases[] = {
        {clWhite, clYellow}, {clBlack, clBlack},   {clRed, clRed},       {clFuchsia, clRed},
        {clBlue, clBlack},   {clSilver, 0x00C0C0}, {clYellow, clYellow}, {0x123456, 0x003456},
    };
    for (int width : {1, 5, 15}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("width " + std::to_string(width) + " over " + std::to_string(c.under));
            Fill(c.under);
            canvas_->Pen()->SetWidth(width);
            canvas_->Pen()->SetColor(clYellow);
            canvas_->Pen()->SetMode(pmMask);
            Line(10, 40, 90, 40);
            Line(10, 40, 90, 40);  // twice over is the same as once
            EXPECT_EQ(canvas_->Pixel(50, 40), c.want);
            EXPECT_EQ(canvas_->Pixel(10, 40), c.want);
            // Off the line nothing changes. From the second case on this also shows that Fill
            // ignores the pen's mask mode, still set from the case before.
            EXPECT_EQ(canvas_->Pixel(50, 20), c.under);
        }
    }
    // Blue masked with yellow would be black, so yellow on this ground can only come from copying.
    // The pen's colour is still yellow from the loop.
    Fill(clBlue);
    canvas_->Pen()->SetMode(pmCopy);
    canvas_->Pen()->SetWidth(5);
    Line(10, 40, 90, 40);
    EXPECT_EQ(canvas_->Pixel(50, 40), clYellow);
    canvas_->Pen()->SetWidth(1);
    Line(10, 60, 90, 60);
    EXPECT_EQ(canvas_->Pixel(50, 60), clYellow);
}

TEST_P(CanvasTest, TextOutFillsItsBoxAndDrawsInTheFontColourOnly)
{
    EXPECT_EQ(canvas_->TextHeight("Y"), 13);
    // An accented capital and letters with tails reach high and low, so ink beyond the measured
    // height would be caught.
    const std::string text = "Linarka Ágy 09";
    const int width = canvas_->TextWidth(text), height = canvas_->TextHeight(text);
    ASSERT_GT(width, 40);
    const int x0 = 5, y0 = 20;
    // The text has to fit, or the right end of its box could not be checked.
    ASSERT_LE(x0 + width, W);
    for (TBrushStyle style : {bsSolid, bsClear}) {
        SCOPED_TRACE(style == bsSolid ? "solid brush" : "clear brush");
        Fill(kGround);
        canvas_->Brush()->SetColor(clYellow);
        canvas_->Brush()->SetStyle(style);
        canvas_->Font()->SetColor(clBlue);
        canvas_->MoveTo(1, 1);
        canvas_->TextOut(x0, y0, text);
        // The pen ends at the right edge of the text, with y still at its top, so a further
        // TextOut could go on from there.
        EXPECT_EQ(canvas_->PenPos(), (TPoint{x0 + width, y0}));

        const TColor back = style == bsSolid ? clYellow : kGround;
        int ink = 0, other = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const TColor p = canvas_->Pixel(x, y);
                const bool inBox = x >= x0 && x < x0 + width && y >= y0 && y < y0 + height;
                if (!inBox) {
                    if (p != kGround && ++other <= 5)
                        ADD_FAILURE() << "outside the box at " << x << ", " << y;
                } else if (p == clBlue) {
                    ++ink;
                } else if (p != back && ++other <= 5) {
                    // Inside the box just two colours are allowed, that of the font and what lies
                    // behind it. Smoothed glyph edges would give a third.
                    ADD_FAILURE() << "blended " << std::hex << p << " at " << std::dec << x << ", " << y;
                }
            }
        EXPECT_EQ(other, 0);
        // A loose lower bound: without it a box with no text in it would pass.
        EXPECT_GT(ink, 60);
    }
    // Boxes cut by the canvas's edges; spaces leave them all brush.
    const std::string spaces = "                ";
    // Also needed because the loop ends with a clear brush, which would leave no box to see.
    Fill(kGround);
    canvas_->Brush()->SetColor(clYellow);
    canvas_->TextOut(W - 10, H - 4, spaces);
    canvas_->TextOut(-20, -6, spaces);
    EXPECT_EQ(canvas_->Pixel(W - 1, H - 1), clYellow);
    EXPECT_EQ(canvas_->Pixel(0, 0), clYellow);
    // The first box starts at column 90, so column 89 beside it stays ground.
    EXPECT_EQ(canvas_->Pixel(W - 11, H - 1), kGround);
    EXPECT_EQ(canvas_->PenPos(), (TPoint{-20 + canvas_->TextWidth(spaces), -6}));
}

TEST_P(CanvasTest, BrushCopyLeavesTheTransparentColourOutOrPaintsItWithTheBrush)
{
    TBitmap source;
    source.SetSize(4, 1);
    // The second colour differs from white by one in a single channel: only an exact match counts
    // as transparent.
    const TColor row[] = {clWhite, 0xFFFFFE, clRed, clBlack};
    for (int x = 0; x < 4; ++x)
        source.Canvas()->SetPixel(x, 0, row[x]);

    canvas_->Brush()->SetStyle(bsClear);
    canvas_->BrushCopy({10, 10, 14, 11}, &source, {0, 0, 4, 1}, clWhite);
    EXPECT_EQ(canvas_->Pixel(10, 10), kGround);
    EXPECT_EQ(canvas_->Pixel(11, 10), 0xFFFFFEu);
    EXPECT_EQ(canvas_->Pixel(12, 10), clRed);
    EXPECT_EQ(canvas_->Pixel(13, 10), clBlack);

    // The colour makes the brush solid again, and this is what switches from leaving out white
    // pixels to painting them blue.
    canvas_->Brush()->SetColor(clBlue);
    canvas_->BrushCopy({10, 20, 14, 21}, &source, {0, 0, 4, 1}, clWhite);
    EXPECT_EQ(canvas_->Pixel(10, 20), clBlue);
    EXPECT_EQ(canvas_->Pixel(11, 20), 0xFFFFFEu);
    EXPECT_EQ(canvas_->Pixel(13, 20), clBlack);

    // Only those pixels changed.
    const PointSet want = {{11, 10}, {12, 10}, {13, 10}, {10, 20}, {11, 20}, {12, 20}, {13, 20}};
    // The point (10, 10) is missing from the set, being the white pixel copied with a clear brush.
    EXPECT_EQ(Drawn(), want);
}

TEST_P(CanvasTest, BrushCopyScalesWidthAndHeightApart)
{
    TBitmap wide;
    wide.SetSize(2, 1);
    wide.Canvas()->SetPixel(0, 0, clRed);
    wide.Canvas()->SetPixel(1, 0, clBlack);
    TBitmap tall;
    tall.SetSize(1, 2);
    tall.Canvas()->SetPixel(0, 0, clBlue);
    tall.Canvas()->SetPixel(0, 1, clWhite);

    canvas_->Brush()->SetStyle(bsClear);
    // Two by one becomes four by two, and below, one by two becomes three by four. The second
    // needs a factor of 3 across and 2 down, so a single shared factor would fail.
    canvas_->BrushCopy({10, 10, 14, 12}, &wide, {0, 0, 2, 1}, clWhite);
    canvas_->BrushCopy({30, 10, 33, 14}, &tall, {0, 0, 1, 2}, clWhite);
    PointSet want;
    for (int y = 10; y < 12; ++y)
        for (int x = 10; x < 14; ++x) {
            want.insert({x, y});
            EXPECT_EQ(canvas_->Pixel(x, y), x < 12 ? clRed : clBlack) << x << ", " << y;
        }
    for (int y = 10; y < 12; ++y)
        for (int x = 30; x < 33; ++x) {
            want.insert({x, y});
            EXPECT_EQ(canvas_->Pixel(x, y), clBlue) << x << ", " << y;
        }
    EXPECT_EQ(Drawn(), want);  // the white half of the tall picture left the ground as it was

    // A destination over the canvas's edge: the part inside, scaled as if it were all there.
    canvas_->BrushCopy({-2, 70, 2, 90}, &wide, {0, 0, 2, 1}, clWhite);
    // The four columns from -2 to 1 take two from each source pixel, so red falls off the canvas
    // and black starts at column 0. Clipping before scaling would put red here.
    EXPECT_EQ(canvas_->Pixel(0, 70), clBlack);
    EXPECT_EQ(canvas_->Pixel(1, 79), clBlack);
}

TEST_P(CanvasTest, BrushCopyOfAnEmptyBitmapCopiesNothing)
{
    TBitmap empty;
    // With a solid brush, any painting of the destination would show up as blue in Drawn().
    canvas_->Brush()->SetStyle(bsSolid);
    canvas_->Brush()->SetColor(clBlue);
    EXPECT_NO_THROW(canvas_->BrushCopy({0, 0, W, H}, &empty, {0, 0, 0, 0}, clWhite));
    // The source rectangle reaches outside a bitmap that has no pixels at all, and this too must
    // neither throw nor paint.
    EXPECT_NO_THROW(canvas_->BrushCopy({0, 0, W, H}, &empty, {0, 0, 10, 10}, clWhite));
    EXPECT_TRUE(Drawn().empty());
}

TEST_P(CanvasTest, CopyRectCopiesPixelsToTheSamePlace)
{
    TBitmap source;
    source.SetSize(W, H);
    // Each pixel gets its own colour, so a shifted copy is noticed: (10, 15) gives 0x011E14. Red
    // stays at or below 198 and green at or below 158, so no channel spills over, and blue is 1,
    // so none equals the ground.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            source.Canvas()->SetPixel(x, y, static_cast<TColor>(x * 2 + y * 512 + 0x10000));
    const TRect rect{10, 15, 40, 35};
    canvas_->CopyRect(rect, source.Canvas(), rect);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
            ASSERT_EQ(canvas_->Pixel(x, y), inside ? source.Pixel(x, y) : kGround) << x << ", " << y;
        }
}

TEST_P(CanvasTest, SetPixelAndPixelKeepEachChannelInItsPlace)
{
    // Three different bytes, so that swapped channels would show.
    canvas_->SetPixel(3, 4, 0x123456);
    canvas_->SetPixel(W - 1, H - 1, clRed);
    EXPECT_EQ(canvas_->Pixel(3, 4), 0x123456u);
    EXPECT_EQ(canvas_->Pixel(W - 1, H - 1), clRed);
    // Pixels outside are ignored. Without a range check, (W, 0) in a row-by-row buffer would land
    // on (0, 1).
    canvas_->SetPixel(-1, 0, clBlack);
    canvas_->SetPixel(W, 0, clBlack);
    canvas_->SetPixel(0, H, clBlack);
    EXPECT_EQ(Drawn().size(), 2u);
    if (form_) {
        // The form's image holds red in the high byte and an opaque alpha, so 0x123456 with its
        // red 0x56 reads as 0xFF563412.
        EXPECT_EQ(form_->ShownImage().pixel(3, 4), 0xFF563412u);
    } else {
        EXPECT_EQ(bitmap_->Pixel(3, 4), 0x123456u);
    }
}

TEST(BrushTest, AClearBrushIsWhiteAndAColourMakesItSolid)
{
    TBrush brush;
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(brush.Color(), clWhite);
    brush.SetColor(clRed);
    // Going clear drops the red for good: the colour reads as white from here on, and making the
    // brush solid would not bring red back.
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Style(), bsClear);
    EXPECT_EQ(brush.Color(), clWhite);
    brush.SetColor(clBlue);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(brush.Color(), clBlue);
    brush.SetStyle(bsSolid);
    EXPECT_EQ(brush.Color(), clBlue);
    // The eraser's outline: clear, then white, paints a solid white.
    brush.SetStyle(bsClear);
    // The brush already reads as white here, so a SetColor that returned early on an equal colour
    // would leave it clear.
    brush.SetColor(clWhite);
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(brush.Color(), clWhite);
}

}  // namespace
