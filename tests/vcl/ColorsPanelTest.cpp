// The colour panel: its cells, which press selects which cell, and how the selection shows.
#include "vcl/ColorsPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the colour panel by the cells it reports, by mouse and key events sent to its Qt widget,
// and by pictures grabbed from that widget. The fixture sets up one row of five cells of 21 pixels
// with margins of 6, so cell i starts at column 6 + 27 * i and the pixel positions in the tests
// follow from that. Press sends events as Qt would deliver them, and the result is read from the
// selected index and colour. For the pictures, Ring collects the outline around a cell, and All
// and None judge its colours. Two tests put the widget into a window to give it the focus and have
// to take it out again, since the panel owns it.
class ColorsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel_ = std::make_unique<TsColorsPanel>(nullptr, "sColorsPanel1");
        panel_->SetColors({"000000", "FF0000", "FF00FF", "00FF00", "0000FF"});
        panel_->SetGrid(1, 5);
        panel_->SetItemSize(21, 21);
        panel_->SetItemMargin(6);
        // The last cell ends at column 134, which leaves 5 columns to its right. The height is 6 +
        // 21 + 6.
        panel_->SetBounds(0, 0, 140, 33);
    }

    // A press as the window system delivers it, then its release.
    void Press(int x, int y, Qt::MouseButton button)
    {
        QWidget* w = panel_->Widget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(w->mapToGlobal(QPoint(x, y))),
                          button, button, Qt::NoModifier);
        // sendEvent returns after the widget has handled the event, so callers can check the panel
        // right after Press.
        QApplication::sendEvent(w, &press);
        // The button is named as the one released, but the set of buttons still held is empty by
        // then.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(w->mapToGlobal(QPoint(x, y))),
                            button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    // The pixels of the rectangle's outline, grown by `by` around a cell.
    static std::vector<QRgb> Ring(const QImage& image, const TRect& cell, int by)
    {
        std::vector<QRgb> ring;
        // Right and bottom of a cell are exclusive, hence the - 1. For cell 0, columns 6 to 26,
        // growing by 1 gives columns 5 and 27, and by 0 the cell's own border pixels.
        const int left = cell.Left - by, top = cell.Top - by, right = cell.Right - 1 + by,
                  bottom = cell.Bottom - 1 + by;
        // Corners are collected twice, here and in the loop below. That does not matter to All and
        // None, nor when two rings are compared.
        for (int x = left; x <= right; ++x) {
            ring.push_back(image.pixel(x, top));
            ring.push_back(image.pixel(x, bottom));
        }
        for (int y = top; y <= bottom; ++y) {
            ring.push_back(image.pixel(left, y));
            ring.push_back(image.pixel(right, y));
        }
        return ring;
    }
    static bool All(const std::vector<QRgb>& ring, QRgb color)
    {
        // Alpha is forced to opaque on the pixel, so only red, green and blue decide. The colour
        // passed in must be opaque already.
        for (QRgb p : ring)
            if ((p | 0xFF000000u) != color)
                return false;
        return true;
    }
    static bool None(const std::vector<QRgb>& ring, QRgb color)
    {
        // Stricter than All being false: a single pixel of the colour is enough to fail.
        for (QRgb p : ring)
            if ((p | 0xFF000000u) == color)
                return false;
        return true;
    }

    std::unique_ptr<TsColorsPanel> panel_;
};

TEST_F(ColorsPanelTest, CellsHoldTheirColoursWithRedInTheLowByte)
{
    // The strings give red first and TColor holds it in the low byte, so "FF0000" becomes 0x0000FF
    // and "0000FF" becomes 0xFF0000.
    const TColor want[] = {0x000000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xFF0000};
    ASSERT_EQ(panel_->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(panel_->CellColor(i), want[i]) << i;
        EXPECT_EQ(panel_->CellRect(i), (TRect{6 + 27 * i, 6, 27 + 27 * i, 27})) << i;
    }
    EXPECT_EQ(panel_->ItemIndex(), -1);
    // With nothing selected the colour falls back to white, which is none of the five cells'
    // colours.
    EXPECT_EQ(panel_->SelectedColor(), clWhite);
    panel_->SetItemIndex(4);
    EXPECT_EQ(panel_->SelectedColor(), 0xFF0000u);
    panel_->SetItemIndex(-1);
    EXPECT_EQ(panel_->SelectedColor(), clWhite);
}

TEST_F(ColorsPanelTest, APressSelectsTheCellWhoseMarginHoldsIt)
{
    // Pairs of columns on both sides of each border. A cell owns the margin to its right, so 27 to
    // 32 still select cell 0 and 33 starts cell 1. The first cell also has the margin at its left,
    // columns 0 to 5.
    const int xs[] = {0, 5, 32, 33, 59, 60, 86, 87, 113, 114, 135, 139};
    const int cells[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    // All three buttons select alike, and so do the top margin, the middle and the bottom margin.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        for (int y : {0, 16, 32})
            for (size_t i = 0; i < std::size(xs); ++i) {
                SCOPED_TRACE("button " + std::to_string(button) + " at " + std::to_string(xs[i]) + ", " +
                             std::to_string(y));
                // Start from another cell, so that every press is a change.
                panel_->SetItemIndex(cells[i] == 0 ? 4 : 0);
                Press(xs[i], y, button);
                EXPECT_EQ(panel_->ItemIndex(), cells[i]);
                EXPECT_EQ(panel_->SelectedColor(), panel_->CellColor(cells[i]));
                // Pressing the selected cell again is no change.
                Press(xs[i], y, button);
                // The second press must not toggle the selection off.
                EXPECT_EQ(panel_->ItemIndex(), cells[i]);
            }
}

// A captured mouse delivers presses outside the panel too: they select nothing.
TEST_F(ColorsPanelTest, APressOutsideThePanelSelectsNothing)
{
    // The last two points are just one pixel out: column -1, and row 33 below the last row, 32.
    for (QPoint outside : {QPoint(200, 16), QPoint(16, -5), QPoint(-1, 16), QPoint(16, 33)}) {
        // Starts with a selection, so the -1 expected below shows that such a press clears it and
        // does not merely leave it alone.
        panel_->SetItemIndex(2);
        Press(outside.x(), outside.y(), Qt::LeftButton);
        EXPECT_EQ(panel_->ItemIndex(), -1) << outside.x() << ", " << outside.y();
        EXPECT_EQ(panel_->SelectedColor(), clWhite);
    }
}

// On a window where another control has the focus, as on the program's toolbar.
TEST_F(ColorsPanelTest, APressTakesTheFocusAndKeysChangeNothing)
{
    // Declared before giveBack and so destroyed after it. A QWidget deletes its children when it
    // goes, and the panel's widget must no longer be one of them.
    QWidget window;
    window.resize(300, 100);
    QWidget* w = panel_->Widget();
    w->setParent(&window);
    // Taken back before the window goes, whatever happens: the panel deletes it.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> giveBack(w, [](QWidget* p) { p->setParent(nullptr); });
    QWidget field(&window);
    field.setFocusPolicy(Qt::StrongFocus);
    field.setGeometry(200, 0, 50, 20);
    // Comes after both children are in place, since Qt shows them along with their window.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts elsewhere, so finding it on the panel later can only be due to the press.
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());

    // Column 60 is the first of cell 2, and the right button has to take the focus as well.
    Press(60, 16, Qt::RightButton);
    EXPECT_TRUE(w->hasFocus());
    EXPECT_EQ(panel_->ItemIndex(), 2);

    // Cell 2 is the middle one, so a key that moved the selection in either direction, or to an
    // end, would be noticed.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End,
                        Qt::Key_Space, Qt::Key_Return, Qt::Key_1})
        QTest::keyClick(w, key);
    EXPECT_EQ(panel_->ItemIndex(), 2);
}

TEST_F(ColorsPanelTest, TheSelectedCellIsFramedInWhiteThenBlack)
{
    const QRgb white = 0xFFFFFFFFu, black = 0xFF000000u;
    QImage none = panel_->Widget()->grab().toImage();
    // Also makes sure that one image pixel is one widget pixel, as the positions below assume.
    ASSERT_EQ(none.size(), QSize(140, 33));
    for (int i = 0; i < 5; ++i) {
        // Without a selection there is no white at distance 1 and no black at distance 2, so
        // finding them later proves the frame.
        EXPECT_TRUE(None(Ring(none, panel_->CellRect(i), 1), white)) << i;
        EXPECT_TRUE(None(Ring(none, panel_->CellRect(i), 2), black)) << i;
        // Ten columns in and row 16 is the centre of a 21-pixel cell.
        EXPECT_EQ(none.pixel(panel_->CellRect(i).Left + 10, 16), ColorToPixel(panel_->CellColor(i))) << i;
    }
    // Includes both end cells, whose frames run into the outer margins. Each step moves the
    // selection, so the frame left behind has to be erased.
    for (int selected : {1, 3, 0, 4}) {
        SCOPED_TRACE("selected " + std::to_string(selected));
        Press(panel_->CellRect(selected).Left + 3, 16, Qt::LeftButton);
        const QImage image = panel_->Widget()->grab().toImage();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            const auto inner = Ring(image, panel_->CellRect(i), 1),
                       outer = Ring(image, panel_->CellRect(i), 2);
            if (i == selected) {
                EXPECT_TRUE(All(inner, white));
                EXPECT_TRUE(All(outer, black));
            } else {
                // Frames reach 2 pixels into a gap of 6, so that of cell 0 ends at column 28 and
                // cell 1's begins at 31: a neighbour's rings stay as they were.
                EXPECT_EQ(inner, Ring(none, panel_->CellRect(i), 1));
                EXPECT_EQ(outer, Ring(none, panel_->CellRect(i), 2));
            }
            // The cell itself keeps its colour all over.
            EXPECT_TRUE(All(Ring(image, panel_->CellRect(i), 0), ColorToPixel(panel_->CellColor(i))));
        }
    }
    panel_->SetItemIndex(-1);
    EXPECT_EQ(panel_->Widget()->grab().toImage(), none);
}

// On its own in a window, as on the program's toolbar where nothing else takes the focus: a
// click and then Tab, the keyboard's way of showing where the focus is.
TEST_F(ColorsPanelTest, TheFocusShowsAsADottedRectangleAndTintsNoCell)
{
    QWidget window;
    window.resize(300, 100);
    QWidget* w = panel_->Widget();
    w->setParent(&window);
    // The deleter puts the widget back also when an ASSERT leaves the test early.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> giveBack(w, [](QWidget* p) { p->setParent(nullptr); });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Selected before the reference picture is taken, so that the frame is in both pictures and
    // the focus is the only difference.
    panel_->SetItemIndex(1);
    const QImage unfocused = w->grab().toImage();
    // Pixel (3, 3) is in the corner margin, outside any cell's frame, which starts at column 4 at
    // the earliest.
    const QRgb face = unfocused.pixel(3, 3) | 0xFF000000u,
               dot = w->palette().color(QPalette::WindowText).rgb();
    // With equal colours, dots and gaps could not be told apart.
    ASSERT_NE(face, dot);

    Press(panel_->CellRect(1).Left + 5, 16, Qt::LeftButton);
    ASSERT_TRUE(w->hasFocus());
    const auto check = [&](const std::string& after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(w->hasFocus());
        EXPECT_EQ(panel_->ItemIndex(), 1);
        const QImage image = w->grab().toImage();
        ASSERT_EQ(image.size(), unfocused.size());
        // Every other pixel of the selected cell's rectangle grown by 4, and nothing else changed.
        const TRect cell = panel_->CellRect(1);
        // For cell 1 this is 29 by 29 pixels from (29, 2), two pixels outside the black ring.
        const QRect focus(cell.Left - 4, cell.Top - 4, cell.Width() + 8, cell.Height() + 8);
        int dots = 0, gaps = 0, changed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y) | 0xFF000000u;
                // Inside the rectangle but not inside the same one shrunk by a pixel, which leaves
                // an outline one pixel wide.
                const bool onOutline = focus.contains(x, y) && !focus.adjusted(1, 1, -1, -1).contains(x, y);
                if (!onOutline) {
                    changed += p != (unfocused.pixel(x, y) | 0xFF000000u);
                } else if ((x - focus.left() + y - focus.top()) % 2 == 0) {
                    // Only correct pixels are counted, so reaching the exact totals below means
                    // that each place holds what it should.
                    dots += p == dot;
                } else {
                    gaps += p == face;
                }
            }
        // The four corners belong to two sides each, hence the - 4: 2 * (29 + 29) - 4 = 112, so 56
        // dots and 56 gaps.
        const int outline = 2 * (focus.width() + focus.height()) - 4;
        EXPECT_EQ(dots, (outline + 1) / 2);
        EXPECT_EQ(gaps, outline / 2);
        EXPECT_EQ(changed, 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(image.pixel(panel_->CellRect(i).Left + 10, 16) | 0xFF000000u,
                      ColorToPixel(panel_->CellColor(i)))
                << i;
    };
    check("a click");
    // Tab and Backtab find no other widget to go to, so the focus has to stay here, and none of
    // the keys may move the selection or change the picture.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Right, Qt::Key_Left, Qt::Key_Space,
                        Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(w, key), check(QKeySequence(key).toString().toStdString());

    // The focus gone, so is the rectangle.
    w->clearFocus();
    // The selection is still there, so the picture must equal the one taken with cell 1 framed and
    // no focus.
    EXPECT_EQ(w->grab().toImage(), unfocused);
}

}  // namespace
