// Strokes through real mouse events: the press, the moves with the left button held and the
// release, with each of the three tools.
#include <string>
#include <tuple>

#include "AppFixture.h"

namespace {

using StrokesTest = AppTest;

// Between the first and the second staff: no staff line lies on rows 182 to 260.
constexpr int kFreeRow = 220;

// The index is the panel's cell number: PencilTest presses cell i and expects kCellColours[i], so
// the order must match the panel.
const TColor kCellColours[] = {clBlack, clRed, clFuchsia, clLime, clBlue};

// Fills a rectangle of the sheet with a colour, leaving its brush solid white again.
void Ink(const TRect& rect, TColor color)
{
    // This writes to the sheet alone, with no mouse event and no history entry. Tests that look at
    // the window call Repaint after it.
    TCanvas* canvas = SheetBitmap->Canvas();
    canvas->Brush()->SetColor(color);
    canvas->FillRect(rect);
    canvas->Brush()->SetColor(clWhite);
}

// Field is a pointer to member, so the table needs no form: each test applies it to the Form1 it
// has at that moment.
struct ToolCase {
    const char* Name;
    TSpeedButton* TForm1::*Field;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in its messages
// instead of the raw bytes.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.Name; }

class StillTest : public AppTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(StillTest, PressAndReleaseWithoutAMoveDrawNothingAndRecordTwoEqualSnapshots)
{
    Click(Form1->*GetParam().Field);
    // Painting first brings the window up to date, so a later difference can only come from the
    // press and release.
    Form1->Repaint();
    const auto sheet = CopyOfSheet();
    const QImage window = CopyOfWindow();

    Press(200, kFreeRow);
    Release(200, kFreeRow);
    EXPECT_TRUE(SamePicture(SheetBitmap, sheet.get()));
    EXPECT_EQ(Form1->ShownImage(), window);
    // A press on an empty history stores the sheet as it was, and the release appends the sheet as
    // it is now. This is an ASSERT because the next lines index both entries.
    ASSERT_EQ(History.size(), 2u);
    EXPECT_TRUE(SamePicture(History[0], sheet.get()));
    EXPECT_TRUE(SamePicture(History[1], sheet.get()));
    // The entries are compared as pointers here: equal pictures must still be two separate
    // bitmaps.
    EXPECT_NE(History[0], History[1]);
    EXPECT_EQ(HistoryIndex, 1);
    EXPECT_FALSE(Drawing);
}

const ToolCase kToolCases[] = {
    {"Pencil", &TForm1::SpeedButton1},
    {"Highlighter", &TForm1::SpeedButton13},
    {"Eraser", &TForm1::SpeedButton2},
};

INSTANTIATE_TEST_SUITE_P(Tools, StillTest, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class OtherButtonTest : public AppTest, public ::testing::WithParamInterface<Qt::MouseButton> {};

// Any button's press starts a stroke and any button's release ends and records it, but a move
// draws only while the left button is held. So Drawing is true here with nothing drawn, and the
// history still grows to two.
TEST_P(OtherButtonTest, MovesWithOnlyThatButtonHeldDrawNothing)
{
    const Qt::MouseButton button = GetParam();
    Form1->Repaint();
    const auto sheet = CopyOfSheet();
    const QImage window = CopyOfWindow();

    Press(100, kFreeRow, button);
    EXPECT_TRUE(Drawing);
    Move(200, kFreeRow, button);
    Move(300, kFreeRow + 10, button);
    EXPECT_TRUE(SamePicture(SheetBitmap, sheet.get()));
    EXPECT_EQ(Form1->ShownImage(), window);
    EXPECT_TRUE(Drawing);
    Release(300, kFreeRow + 10, button);
    EXPECT_FALSE(Drawing);
    EXPECT_EQ(History.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, OtherButtonTest, ::testing::Values(Qt::RightButton, Qt::MiddleButton),
                         [](const auto& info) { return info.param == Qt::RightButton ? "Right" : "Middle"; });

TEST_F(StrokesTest, LeftMovesWithoutAPressDrawNothing)
{
    // The paint comes before both copies, so that they describe the same settled state.
    Form1->Repaint();
    const BoardState before;
    const QImage window = CopyOfWindow();
    Move(100, kFreeRow);
    Move(300, kFreeRow);
    before.ExpectUnchanged();
    EXPECT_EQ(Form1->ShownImage(), window);
}

// The left button stays down throughout. The fourth argument of Press and Release names the button
// that is already held.
TEST_F(StrokesTest, SecondButtonsReleaseEndsTheStroke)
{
    Press(100, kFreeRow);
    EXPECT_TRUE(Form1->DoubleBuffered());
    Move(200, kFreeRow);
    ASSERT_EQ(Sheet(150, kFreeRow), clBlack);
    Press(200, kFreeRow, Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(Drawing);
    // The second press adds no snapshot, because the history already has the one from the first
    // press.
    EXPECT_EQ(History.size(), 1u);
    Release(200, kFreeRow, Qt::RightButton, Qt::LeftButton);
    EXPECT_FALSE(Drawing);
    EXPECT_EQ(History.size(), 2u);

    // The left button is still held, but the right button's release has cleared Drawing, so this
    // move must leave no ink. Column 250 is the middle of the stretch it passes over.
    Move(300, kFreeRow);
    EXPECT_EQ(Sheet(250, kFreeRow), clWhite);
    EXPECT_EQ(Shown(250, kFreeRow), clWhite);
    // This release has no stroke to end and still appends an entry, the third.
    Release(300, kFreeRow);
    EXPECT_EQ(History.size(), 3u);
    EXPECT_EQ(HistoryIndex, 2);
}

// The count goes 1 at the first press, 2 at its release, still 2 at the double-click press because
// the history is no longer empty, and 3 at the last release.
TEST_F(StrokesTest, DoubleClickRecordsThreeEntriesOnAnEmptyHistory)
{
    const auto sheet = CopyOfSheet();
    Press(200, kFreeRow);
    Release(200, kFreeRow);
    DoubleClickPress(200, kFreeRow);
    EXPECT_TRUE(Drawing);
    Release(200, kFreeRow);
    ASSERT_EQ(History.size(), 3u);
    EXPECT_EQ(HistoryIndex, 2);
    for (TBitmap* entry : History)
        EXPECT_TRUE(SamePicture(entry, sheet.get()));
}

// The release handler does not depend on Drawing: after a finished stroke with two entries, a lone
// release of the right button makes a third and moves the index to it.
TEST_F(StrokesTest, ReleaseWithoutAPressAppends)
{
    Stroke({{100, kFreeRow}, {200, kFreeRow}});
    ASSERT_EQ(History.size(), 2u);
    Release(300, 300, Qt::RightButton);
    EXPECT_EQ(History.size(), 3u);
    EXPECT_EQ(HistoryIndex, 2);
    EXPECT_FALSE(Drawing);
}

class PencilTest : public AppTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(PencilTest, HorizontalStrokeCoversWidthRowsInTheColour)
{
    // Widths run from 1 to 5 while kWidths counts from 0, hence the subtraction when the button is
    // clicked.
    const auto [cell, width] = GetParam();
    const TColor colour = kCellColours[cell];
    PressCell(cell);
    Click(Form1->*kWidths[width - 1]);
    ASSERT_EQ(PenWidth, width);

    Press(100, kFreeRow);
    Move(300, kFreeRow);
    // The columns lie just inside both ends and in the middle of the stroke, so its full width is
    // expected at each.
    for (int column : {101, 200, 298}) {
        int first = -1, count = 0;
        for (int y = kFreeRow - 15; y <= kFreeRow + 15; ++y) {
            const TColor s = Sheet(column, y);
            // Only the two pure colours may occur: a blended pixel would mean that the line was
            // smoothed at its edges.
            ASSERT_TRUE(s == colour || s == clWhite) << column << "," << y;
            EXPECT_EQ(Shown(column, y), s) << column << "," << y;
            if (s == colour) {
                if (first < 0)
                    first = y;
                // In an unbroken band the next coloured row is first + count. With first at 219
                // and one row counted, the next must be 220; a gap would put it at 221 or later.
                EXPECT_EQ(y, first + count) << "a gap in column " << column;
                ++count;
            }
        }
        EXPECT_EQ(count, width) << "column " << column;
        // The band must contain the pointer's row. An even width cannot be centred on it, so the
        // test leaves open to which side it leans.
        EXPECT_LE(first, kFreeRow);
        EXPECT_GE(first + count - 1, kFreeRow);
    }
    // The first segment starts at the press point and ends at the pointer.
    EXPECT_EQ(Sheet(100 - width, kFreeRow), clWhite);
    // Six pixels past the end is beyond the reach of even the widest pen, 5.
    EXPECT_EQ(Sheet(306, kFreeRow), clWhite);
    Release(300, kFreeRow);
}

// Five cells times five widths give 25 tests, named from Cell0Width1 to Cell4Width5.
INSTANTIATE_TEST_SUITE_P(ColoursAndWidths, PencilTest,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(1, 6)),
                         [](const auto& info) {
                             return "Cell" + std::to_string(std::get<0>(info.param)) + "Width" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(StrokesTest, PencilWithNoCellSelectedDrawsWhite)
{
    // This button picks a pen that covers two rows on either side of the pointer's row, which is
    // why the loop below checks five rows.
    Click(Form1->SpeedButton3);
    Stroke({{100, kFreeRow}, {300, kFreeRow}});
    ASSERT_EQ(Sheet(200, kFreeRow), clBlack);

    // An item index of -1 means no cell is selected, and the pencil then paints white over
    // existing ink.
    Form1->sColorsPanel1->SetItemIndex(-1);
    Stroke({{150, kFreeRow}, {250, kFreeRow}});
    for (int y = kFreeRow - 2; y <= kFreeRow + 2; ++y) {
        EXPECT_EQ(Sheet(200, y), clWhite);
        EXPECT_EQ(Shown(200, y), clWhite);
    }
    // Column 120 lies before the start of the white stroke, so the black there must survive.
    EXPECT_EQ(Sheet(120, kFreeRow), clBlack);

    // On the window it covers a staff line until the next paint shows the line again.
    Stroke({{150, 101}, {250, 101}});
    EXPECT_EQ(Shown(200, 101), clWhite);
    EXPECT_EQ(Sheet(200, 101), clWhite);
    // Staff lines are drawn on the window and are not in the sheet. A paint shows them wherever
    // the sheet is white, so the line returns here.
    Form1->Repaint();
    EXPECT_EQ(Shown(200, 101), clBlack);
}

TEST_F(StrokesTest, PencilColourAndWidthAreReadAtEveryMove)
{
    Press(100, kFreeRow);
    Move(200, kFreeRow);
    // Colour and width change in the middle of the stroke, with no release between. The part
    // already drawn keeps its look, and the next segment takes both new settings.
    PressCell(1);
    Click(Form1->SpeedButton3);
    Move(300, kFreeRow);
    Release(300, kFreeRow);
    EXPECT_EQ(Sheet(150, kFreeRow), clBlack);
    EXPECT_EQ(Sheet(150, kFreeRow + 2), clWhite);
    EXPECT_EQ(Sheet(250, kFreeRow), clRed);
    EXPECT_EQ(Sheet(250, kFreeRow + 2), clRed);
}

// The highlighter combines colours with a bitwise AND. A TColor is 0xBBGGRR and yellow is
// 0x00FFFF, so magenta 0xFF00FF becomes 0x0000FF, red, and blue 0xFF0000 becomes 0, black.
TEST_F(StrokesTest, HighlighterAndsYellowWithTheInkUnderIt)
{
    struct Case {
        int Cell;
        TColor After;
    };
    // Black stays, red and green stay, magenta turns red, blue turns black.
    const Case cases[] = {{0, 0x000000}, {1, 0x0000FF}, {2, 0x0000FF}, {3, 0x00FF00}, {4, 0x000000}};
    Click(Form1->SpeedButton3);
    for (const Case& c : cases) {
        PressCell(c.Cell);
        // The strokes start at 40, 190, 340, 490 and 640 and are 100 long, so they do not touch.
        // The checks below use their middles, 90 to 690.
        const int left = 40 + 150 * c.Cell;
        Stroke({{left, kFreeRow}, {left + 100, kFreeRow}});
    }
    Click(Form1->SpeedButton13);
    Stroke({{20, kFreeRow}, {780, kFreeRow}});
    const auto once = CopyOfSheet();
    for (const Case& c : cases) {
        const int x = 90 + 150 * c.Cell;
        EXPECT_EQ(Sheet(x, kFreeRow), c.After) << "cell " << c.Cell;
        EXPECT_EQ(Shown(x, kFreeRow), c.After) << "cell " << c.Cell;
        // Six rows down is outside the five-row ink but still inside the highlighter's band, so
        // the white sheet there turns yellow.
        EXPECT_EQ(Sheet(x, kFreeRow + 6), clYellow) << "white beside cell " << c.Cell;
    }
    // Seven rows either way must be yellow and nine must be white. Row eight is left unchecked, so
    // the band may be 15 to 17 rows high.
    EXPECT_EQ(Sheet(400, kFreeRow - 7), clYellow);
    EXPECT_EQ(Sheet(400, kFreeRow + 7), clYellow);
    EXPECT_EQ(Sheet(400, kFreeRow - 9), clWhite);
    EXPECT_EQ(Sheet(400, kFreeRow + 9), clWhite);

    // Twice is as once.
    Stroke({{20, kFreeRow}, {780, kFreeRow}});
    EXPECT_TRUE(SamePicture(SheetBitmap, once.get()));
}

TEST_F(StrokesTest, HighlighterTurnsTheSilverCreditLineDarkYellow)
{
    Form1->Repaint();
    const TRect box = CreditBox();
    const auto before = CopyOfSheet();
    Click(Form1->SpeedButton13);
    // With a reach of seven rows either way, one stroke along this row covers Top - 1 to Top + 13,
    // enough for the whole box.
    const int y = box.Top + 6;
    Stroke({{2, y}, {box.Right + 10, y}});
    int silver = 0;
    for (int yy = box.Top; yy < box.Bottom; ++yy)
        for (int x = box.Left; x < box.Right; ++x) {
            const TColor was = before->Pixel(x, yy);
            silver += was == clSilver;
            // Silver 0xC0C0C0 AND yellow 0x00FFFF gives 0x00C0C0. A pixel that was not silver must
            // come out pure yellow, which also shows that it was white.
            ASSERT_EQ(Sheet(x, yy), was == clSilver ? 0x00C0C0u : clYellow) << x << "," << yy;
        }
    // Without this count the loop would also pass on a box that holds no text at all.
    EXPECT_GT(silver, 100);
}

// During the stroke the window is masked with what it shows, lines included, while the sheet is
// masked with its own ink only. The next paint draws from the sheet, whose yellow then covers the
// staff line.
TEST_F(StrokesTest, HighlighterShowsTheStaffLinesThroughUntilTheNextPaint)
{
    Form1->Repaint();
    Stroke({{150, 106}, {250, 106}});  // black ink just below a staff line
    Click(Form1->SpeedButton13);
    Stroke({{100, 101}, {300, 101}});
    Stroke({{10, 300}, {10, 400}});  // along the frame's left edge
    EXPECT_EQ(Shown(200, 101), clBlack);
    EXPECT_EQ(Shown(200, 106), clBlack);
    EXPECT_EQ(Shown(200, 95), clYellow);
    // The frame's edge is silver on the window, so yellow over it gives 0x00C0C0 until the paint
    // replaces it.
    EXPECT_EQ(Shown(10, 350), 0x00C0C0u);
    EXPECT_EQ(Sheet(200, 101), clYellow);

    Form1->Repaint();
    EXPECT_EQ(Shown(200, 101), clYellow);
    EXPECT_EQ(Shown(200, 106), clBlack);
    EXPECT_EQ(Shown(200, 95), clYellow);
    EXPECT_EQ(Shown(10, 350), clYellow);
    // Column 400 is outside the highlighted stretch, where the sheet is white and the staff line
    // still shows.
    EXPECT_EQ(Shown(400, 101), clBlack);
}

// The highlighter's masking is its own: the tools after it put their colour over the ink, on
// the sheet and on the window.
TEST_F(StrokesTest, AfterTheHighlighterTheOtherToolsCoverTheInk)
{
    // The blue band reveals a mask left switched on: red 0x0000FF AND blue 0xFF0000 would give
    // black instead of red.
    Ink({0, 300, 800, 400}, clBlue);
    Form1->Repaint();
    Click(Form1->SpeedButton13);
    Stroke({{100, 500}, {300, 500}});

    Click(Form1->SpeedButton1);
    Click(Form1->SpeedButton3);
    PressCell(1);
    Stroke({{100, 350}, {300, 350}});
    for (int y = 348; y <= 352; ++y) {
        EXPECT_EQ(Sheet(200, y), clRed) << y;
        EXPECT_EQ(Shown(200, y), clRed) << y;
    }

    Click(Form1->SpeedButton2);
    Press(500, 350);
    // The move to the same point is needed, because the eraser does nothing on the press itself.
    Move(500, 350);
    Release(500, 350);
    const TRect square{490, 340, 510, 360};
    EXPECT_TRUE(AreaIs(SheetBitmap, square, clWhite));
    // Right and Bottom are not part of the square, so Left - 1 and Right are the nearest columns
    // outside it.
    EXPECT_EQ(Sheet(square.Left - 1, 350), clBlue);
    EXPECT_EQ(Sheet(square.Right, 350), clBlue);
}

class EraserTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Ink(kInked, clRed);
        Form1->Repaint();
        // The square's size and colour are the eraser's own.
        Click(Form1->SpeedButton3);
        PressCell(1);
        Click(Form1->SpeedButton2);
    }
    // Every pixel of the inked band is red but for the given squares, which are white;
    // around the band the sheet is white.
    void ExpectErased(const std::vector<TRect>& squares)
    {
        // Five rows above and below the band are checked too, to catch erasing or ink that spills
        // over its edges.
        for (int y = kInked.Top - 5; y < kInked.Bottom + 5; ++y)
            for (int x = 0; x < SheetBitmap->Width(); ++x) {
                bool erased = y < kInked.Top || y >= kInked.Bottom;
                for (const TRect& r : squares)
                    erased = erased || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
                // ASSERT stops at the first wrong pixel instead of reporting up to 248,000 of
                // them. It returns from this helper only, so the calling test goes on.
                ASSERT_EQ(Sheet(x, y), erased ? clWhite : clRed) << x << "," << y;
            }
    }
    static constexpr TRect kInked{0, 100, 800, 400};
};

TEST_F(EraserTest, MoveWhitensTheSquareAroundThePointerOnly)
{
    Press(200, 250);
    ExpectErased({});
    Move(200, 250);
    // The square reaches ten pixels each way with its far edges excluded: 200 gives columns 190 to
    // 209.
    ExpectErased({{190, 240, 210, 260}});
    Release(200, 250);
    EXPECT_EQ(History.size(), 2u);
}

// At x = 3 the square would span -7 to 13 and is cut to 0 to 13; at 796 it is cut at 800. At -30
// it misses the sheet entirely, so only two squares are expected.
TEST_F(EraserTest, SquaresAreClippedAtTheSheetsEdges)
{
    Press(3, 250);
    Move(3, 250);
    Move(796, 150);
    Move(-30, 300);
    Release(-30, 300);
    ExpectErased({{0, 240, 13, 260}, {786, 140, 800, 160}});
    EXPECT_TRUE(ui.Errors.empty());
}

// The eraser whitens a square at each move and does not join them as a line would: columns 110 to
// 189 stay red.
TEST_F(EraserTest, FastMoveLeavesGapsBetweenSquares)
{
    Press(100, 250);
    Move(100, 250);
    Move(200, 250);
    Release(200, 250);
    ExpectErased({{90, 240, 110, 260}, {190, 240, 210, 260}});
}

TEST_F(EraserTest, StaffLinesShowAgainOnTheWindow)
{
    ASSERT_EQ(Shown(200, 101), clRed);
    Press(200, 110);
    Move(200, 110);
    // The line is back right after the move, with no Repaint: the eraser redraws it where the
    // sheet has become white.
    EXPECT_EQ(Shown(200, 101), clBlack);
    EXPECT_EQ(Shown(200, 110), clWhite);
    EXPECT_EQ(Shown(190, 105), clWhite);  // where the window drew the square's outline
    EXPECT_EQ(Shown(209, 119), clWhite);
    EXPECT_EQ(Shown(200, 121), clRed);
    EXPECT_EQ(Shown(210, 110), clRed);
    Release(200, 110);
}

TEST_F(StrokesTest, EraserCannotRemoveTheCreditLine)
{
    Form1->Repaint();
    const TRect box = CreditBox();
    const auto before = CopyOfSheet();
    Click(Form1->SpeedButton2);
    Press(box.Left + 20, box.Top + 6);
    Move(box.Left + 20, box.Top + 6);
    // The comparison comes before the release, so the credit line must already be whole after the
    // move that passed over it.
    EXPECT_TRUE(SamePicture(SheetBitmap, before.get()));
    Release(box.Left + 20, box.Top + 6);
}

// Points outside the window count as they are. If they were dropped, row 320 would have no ink; if
// they were pulled to the edge, the move from row 300 to 320 would mark (0, 310).
TEST_F(StrokesTest, StrokeGoesOnFromItsLastPointOutsideTheWindow)
{
    Press(50, 300);
    Move(-20, 300);
    Move(-20, 320);
    Move(50, 320);
    Release(50, 320);
    for (int x : {0, 10, 49}) {
        EXPECT_EQ(Sheet(x, 300), clBlack) << x;
        EXPECT_EQ(Sheet(x, 320), clBlack) << x;
        EXPECT_EQ(Shown(x, 320), clBlack) << x;
    }
    EXPECT_EQ(Sheet(0, 310), clWhite);
    EXPECT_EQ(Sheet(10, 310), clWhite);
}

TEST_F(StrokesTest, StrokeOverTheToolbarStripIsInTheSheet)
{
    // Pressed below the toolbar: a press on the toolbar belongs to the toolbar.
    Stroke({{100, 60}, {100, 20}, {200, 20}});
    // The sheet reaches under the toolbar, so ink there is kept even though the toolbar hides it.
    EXPECT_EQ(Sheet(150, 20), clBlack);
    ASSERT_EQ(History.size(), 2u);
    EXPECT_EQ(History[1]->Pixel(150, 20), clBlack);
}

TEST_F(StrokesTest, PaintDuringAStrokeKeepsTheStrokePoint)
{
    for (bool highlighter : {false, true}) {
        SCOPED_TRACE(highlighter ? "highlighter" : "pencil");
        if (highlighter)
            Click(Form1->SpeedButton13);
        const int y = highlighter ? 500 : kFreeRow;
        Press(100, y);
        Move(150, y);
        // Painting draws lines and text of its own, which can move the canvas's pen position. The
        // stroke must go on from (150, y) regardless.
        Form1->Repaint();
        Move(200, y + 40);
        Release(200, y + 40);
        const TColor ink = highlighter ? clYellow : clBlack;
        // This is the midpoint of the segment from (150, y) to (200, y + 40), so it has ink only
        // if the segment began at the right place.
        EXPECT_EQ(Sheet(175, y + 20), ink);
        EXPECT_EQ(Shown(175, y + 20), ink);
        // Nothing from where the paint's own lines and text ended.
        const TRect box = CreditBox();
        // These are midpoints between places where the paint's own drawing ended and the new
        // pointer. Ink here would mean that the segment started from there.
        EXPECT_EQ(Sheet((box.Right + 200) / 2, (box.Top + y + 40) / 2), clWhite);
        EXPECT_EQ(Sheet((FrameRight - 5 + 200) / 2, (661 + y + 40) / 2), clWhite);
        EXPECT_EQ(Shown((FrameRight - 5 + 200) / 2, (661 + y + 40) / 2), clWhite);
    }
}

TEST_F(StrokesTest, OnASheetOfAnotherSizeStrokesLandAtThePointersCoordinates)
{
    // Only the sheet changes size. Pointer coordinates must be used unscaled, with whatever falls
    // outside the sheet cut off.
    SheetBitmap->SetSize(400, 300);
    Stroke({{100, 150}, {200, 150}});
    EXPECT_EQ(Sheet(150, 150), clBlack);
    Stroke({{300, 200}, {700, 600}});
    // The second stroke falls one row per column from (300, 200), so it passes (380, 280) before
    // it leaves the sheet.
    EXPECT_EQ(Sheet(380, 280), clBlack);
    EXPECT_EQ(SheetBitmap->Width(), 400);
    EXPECT_EQ(SheetBitmap->Height(), 300);
    EXPECT_TRUE(ui.Errors.empty());
    ASSERT_EQ(History.size(), 3u);
    // A snapshot takes the sheet's present size, not a fixed one.
    EXPECT_EQ(History[2]->Width(), 400);
}

}  // namespace
