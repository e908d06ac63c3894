// What the window shows: the frame and the staves painted onto it, and the sheet laid over
// them with its white pixels transparent.
#include <QWidget>
#include <vector>

#include "AppFixture.h"

namespace {

constexpr int kWidth = 1280;

struct Ruling {
    int Height;
    int Lines;
    int LastRow;  // -1: none
};

void PrintTo(const Ruling& r, std::ostream* os) { *os << "client height " << r.Height; }

// The first line lies 50 below the frame's top edge (row 51), lines of a staff 20 apart,
// staves 160 apart; a line needs its row + 80 to lie above the frame's bottom edge.
const Ruling kRulings[] = {
    {600, 15, 501},   {720, 18, 621}, {768, 20, 661},  {800, 20, 661},  {864, 22, 761},
    {900, 24, 801},   {960, 25, 821}, {1024, 27, 921}, {1050, 28, 941}, {1080, 30, 981},
    {1200, 33, 1101}, {831, 20, 661}, {832, 21, 741},  {191, 0, -1},    {192, 1, 101},
};

class RulingTest : public AppTest, public ::testing::WithParamInterface<Ruling> {
protected:
    // Rows on which the window shows a black pixel in the given column.
    std::vector<int> BlackRows(int column, int height)
    {
        std::vector<int> rows;
        for (int y = 0; y < height; ++y)
            if (Shown(column, y) == clBlack)
                rows.push_back(y);
        return rows;
    }

    // A window of that client size with a blank sheet of its own size, painted.
    void Resize(int w, int h)
    {
        Form1->SetClientSize(w, h);
        SheetBitmap->SetSize(w, h);
        SheetBitmap->Canvas()->FillRect({0, 0, w, h});
        Form1->Repaint();
    }
};

TEST_P(RulingTest, DrawsTheStaffLinesThatFitAboveTheFrameBottom)
{
    const Ruling& r = GetParam();
    const int w = kWidth, h = r.Height;
    Resize(w, h);
    ASSERT_EQ(Form1->ShownImage().height(), h) << "the window did not take the client height";
    EXPECT_EQ(FrameTop, 51);
    EXPECT_EQ(FrameBottom, h - 10);

    std::vector<int> expected;
    for (int k = 0;; ++k) {
        const int row = 51 + 50 + 20 * k + 60 * (k / 5);
        if (row + 80 >= h - 10)
            break;
        expected.push_back(row);
    }
    const std::vector<int> rows = BlackRows(w / 2, h);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(static_cast<int>(rows.size()), r.Lines);
    EXPECT_EQ(rows.empty() ? -1 : rows.back(), r.LastRow);

    for (int row : rows) {
        for (int x = 15; x <= w - 16; ++x)
            ASSERT_EQ(Shown(x, row), clBlack) << "row " << row << " column " << x;
        for (int x : {11, 12, 13, 14, w - 15, w - 14, w - 13, w - 12})
            EXPECT_EQ(Shown(x, row), clWhite) << "row " << row << " column " << x;
    }
}

TEST_P(RulingTest, FramesTheSheetInSilver)
{
    const int w = kWidth, h = GetParam().Height;
    Resize(w, h);

    for (int y : {51, 52, h / 2, h - 12, h - 11}) {
        EXPECT_EQ(Shown(10, y), clSilver) << "left edge, row " << y;
        EXPECT_EQ(Shown(w - 11, y), clSilver) << "right edge, row " << y;
        EXPECT_EQ(Shown(9, y), clWhite);
        EXPECT_EQ(Shown(w - 10, y), clWhite);
    }
    for (int x : {10, 11, w / 2, w - 12, w - 11}) {
        EXPECT_EQ(Shown(x, 51), clSilver) << "top edge, column " << x;
        EXPECT_EQ(Shown(x, h - 11), clSilver) << "bottom edge, column " << x;
        EXPECT_EQ(Shown(x, 50), clWhite);
        EXPECT_EQ(Shown(x, h - 10), clWhite);
    }
    EXPECT_EQ(Shown(11, 52), clWhite);
    EXPECT_EQ(Shown(w - 12, h - 12), clWhite);
}

INSTANTIATE_TEST_SUITE_P(ClientHeights, RulingTest, ::testing::ValuesIn(kRulings),
                         [](const auto& info) { return "H" + std::to_string(info.param.Height); });

using DisplayTest = AppTest;

TEST_F(DisplayTest, WritesTheCreditLineIntoTheSheetInSilverOnWhite)
{
    Form1->Repaint();
    const TRect box = CreditBox();
    EXPECT_EQ(box.Top, SheetBitmap->Height() - 25);
    EXPECT_GT(box.Width(), 150);
    EXPECT_EQ(SheetBitmap->Canvas()->TextHeight("Y"), 13);
    // Inside the frame: one column clear of its left edge, one row clear of its bottom edge.
    EXPECT_GT(box.Left, FrameLeft);
    EXPECT_LT(box.Bottom - 1, FrameBottom - 1);
    EXPECT_LT(box.Right, FrameRight);

    int silver = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            const TColor c = Sheet(x, y);
            ASSERT_TRUE(c == clWhite || c == clSilver)
                << std::hex << c << " at " << std::dec << x << "," << y;
            if (c == clSilver) {
                ++silver;
                EXPECT_EQ(Shown(x, y), clSilver) << x << "," << y;
            }
        }
    EXPECT_GT(silver, 100);
    // Nothing of it outside the box.
    EXPECT_TRUE(AreaIs(SheetBitmap, {0, box.Top - 5, box.Left, box.Bottom + 5}, clWhite));
    EXPECT_TRUE(AreaIs(SheetBitmap, {box.Right, box.Top - 5, box.Right + 20, box.Bottom + 5}, clWhite));
    EXPECT_TRUE(AreaIs(SheetBitmap, {0, box.Top - 5, box.Right + 20, box.Top}, clWhite));
    EXPECT_TRUE(AreaIs(SheetBitmap, {0, box.Bottom, box.Right + 20, SheetBitmap->Height()}, clWhite));
}

TEST_F(DisplayTest, StrokeAcrossTheCreditLineIsCoveredAtTheNextPaint)
{
    Form1->Repaint();
    const TRect box = CreditBox();
    const auto before = CopyOfSheet();
    const int y = box.Top + 6;
    Stroke({{2, y}, {box.Right + 10, y}});
    ASSERT_EQ(Sheet(box.Left + 20, y), clBlack);
    ASSERT_EQ(Shown(box.Left + 20, y), clBlack);

    Form1->Repaint();
    for (int yy = box.Top; yy < box.Bottom; ++yy)
        for (int x = box.Left; x < box.Right; ++x)
            ASSERT_EQ(Sheet(x, yy), before->Pixel(x, yy)) << x << "," << yy;
    // The stroke outside the box stays.
    EXPECT_EQ(Sheet(box.Left - 3, y), clBlack);
    EXPECT_EQ(Sheet(box.Right + 3, y), clBlack);
    EXPECT_EQ(Shown(box.Left - 3, y), clBlack);
}

TEST_F(DisplayTest, OnlyExactlyWhiteSheetPixelsLetTheRulingShow)
{
    const TColor nearWhites[] = {0xFEFFFF, 0xFFFEFF, 0xFFFFFE, 0x000001};
    int x = 200;
    for (TColor c : nearWhites) {
        SheetBitmap->Canvas()->SetPixel(x, 101, c);
        x += 10;
    }
    Form1->Repaint();
    x = 200;
    for (TColor c : nearWhites) {
        EXPECT_EQ(Shown(x, 101), c) << std::hex << c;
        EXPECT_EQ(Shown(x + 1, 101), clBlack);
        x += 10;
    }
}

TEST_F(DisplayTest, ShowsASheetOfAnotherSizeStretchedOverTheClientArea)
{
    Form1->SetClientSize(800, 600);
    SheetBitmap->SetSize(400, 300);
    SheetBitmap->Canvas()->SetPixel(100, 100, clBlack);
    SheetBitmap->Canvas()->SetPixel(399, 299, clBlue);
    Form1->Repaint();

    for (int y = 198; y <= 203; ++y)
        for (int x = 198; x <= 203; ++x) {
            const bool inside = x >= 200 && x <= 201 && y >= 200 && y <= 201;
            EXPECT_EQ(Shown(x, y) == clBlack, inside) << x << "," << y;
        }
    EXPECT_EQ(Shown(799, 599), clBlue);
    EXPECT_EQ(Shown(798, 598), clBlue);
    // The staves still show through the white sheet, and the sheet's credit line is scaled
    // with it: twice as wide and high, near the client area's lower left corner.
    EXPECT_EQ(Shown(400, 101), clBlack);
    const TRect box = CreditBox();
    int silver = 0;
    for (int y = 2 * box.Top; y < 2 * box.Bottom; ++y)
        for (int x = 2 * box.Left; x < 2 * box.Right; ++x)
            silver += Shown(x, y) == clSilver;
    EXPECT_GT(silver, 400);
}

TEST_F(DisplayTest, SheetWithoutPixelsPaintsOnlyTheRuling)
{
    SheetBitmap->SetSize(0, 0);
    Paints = 0;
    Form1->Repaint();
    EXPECT_EQ(Paints, 1);
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_EQ(Shown(10, 300), clSilver);
    EXPECT_EQ(Shown(400, 101), clBlack);
    const int h = Form1->ClientHeight();
    for (int y = h - 30; y < h - 11; ++y)
        for (int x = 11; x < 300; ++x)
            ASSERT_EQ(Shown(x, y), clWhite) << x << "," << y;
}

TEST_F(DisplayTest, PartialPaintWritesTheWholeCreditLineButChangesOnlyItsArea)
{
    Form1->Repaint();
    const TRect box = CreditBox();
    const auto credit = CopyOfSheet();
    // Ink across the credit line on both, and a mark on the window far from the painted area.
    const int y = box.Top + 6;
    Stroke({{box.Left, y}, {box.Right, y}});
    Form1->Canvas()->SetPixel(600, 300, clRed);

    Paints = 0;
    Form1->Widget()->repaint(QRect(0, 0, 100, 100));
    EXPECT_EQ(Paints, 1);
    for (int yy = box.Top; yy < box.Bottom; ++yy)
        for (int x = box.Left; x < box.Right; ++x)
            ASSERT_EQ(Sheet(x, yy), credit->Pixel(x, yy)) << x << "," << yy;
    EXPECT_EQ(Shown(600, 300), clRed);
    EXPECT_EQ(Shown(box.Left + 50, y), clBlack);
    EXPECT_EQ(Shown(10, 60), clSilver);
}

TEST_F(DisplayTest, LowSheetShowsTheCreditLineCutOffAtItsTop)
{
    SheetBitmap->SetSize(400, 20);
    Form1->Repaint();
    // The box starts 5 rows above the sheet: its lower 8 rows are there.
    int silver = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 400; ++x)
            silver += Sheet(x, y) == clSilver;
    EXPECT_GT(silver, 20);
    EXPECT_TRUE(AreaIs(SheetBitmap, {0, 8, 400, 20}, clWhite));

    SheetBitmap->SetSize(400, 12);
    SheetBitmap->Canvas()->FillRect({0, 0, 400, 12});
    Form1->Repaint();
    EXPECT_TRUE(AreaIs(SheetBitmap, {0, 0, 400, 12}, clWhite));
    EXPECT_TRUE(ui.Errors.empty());
}

TEST_F(DisplayTest, MakesTheSheetAtTheFirstActivationOnly)
{
    TBitmap* sheet = SheetBitmap;
    ASSERT_NE(sheet, nullptr);
    Stroke({{100, 300}, {200, 300}});
    const BoardState before;

    Form1->Show();
    Form1->Show();
    EXPECT_EQ(SheetBitmap, sheet);
    before.ExpectUnchanged();
    EXPECT_EQ(Form1->WindowState(), wsMaximized);
}

}  // namespace
