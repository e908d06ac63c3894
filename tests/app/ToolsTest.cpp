// The tool and width groups, the cursors they choose, and the colour panel as the toolbar
// holds it.
#include <QTest>
#include <QWidget>
#include <string>

#include "AppFixture.h"

namespace {

using ToolsTest = AppTest;

// Cursor is the number the form is expected to show while the tool is down. The pencil and the
// highlighter share one.
struct Tool {
    const char* Name;
    TSpeedButton* TForm1::*Field;
    TCursor Cursor;
};

void PrintTo(const Tool& t, std::ostream* os) { *os << t.Name; }

const Tool kTools[] = {
    {"Eraser", &TForm1::SpeedButton2, 6},
    {"Highlighter", &TForm1::SpeedButton13, 5},
    {"Pencil", &TForm1::SpeedButton1, 5},
};

class ToolTest : public AppTest, public ::testing::WithParamInterface<Tool> {};

// The outer loop starts from every tool, the tested one included, and the second click on the tool
// must not release it.
TEST_P(ToolTest, ClickPutsTheToolDownAloneAndSetsItsCursor)
{
    const Tool& tool = GetParam();
    // From each other tool, and again on itself: a tool that is down stays down.
    for (const Tool& from : kTools) {
        SCOPED_TRACE(from.Name);
        Click(Form1->*from.Field);
        Click(Form1->*tool.Field);
        Click(Form1->*tool.Field);
        // Comparing the member pointers singles out the tested tool, so exactly one of the three
        // buttons may be down.
        for (const Tool& other : kTools)
            EXPECT_EQ((Form1->*other.Field)->Down(), other.Field == tool.Field) << other.Name;
        EXPECT_EQ(Form1->Cursor(), tool.Cursor);
    }
    // After nine clicks on tool buttons the width, its button and the colour are still those of
    // the start: the groups do not affect each other.
    EXPECT_EQ(PenWidth, 2);
    EXPECT_TRUE(Form1->SpeedButton6->Down());
    EXPECT_EQ(Form1->sColorsPanel1->ItemIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolTest, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ToolsTest, WidthClickSetsPenWidthFromTheTagAndLeavesTheToolAlone)
{
    Click(Form1->SpeedButton2);
    // The first click leaves the starting width of 2, index 1, which comes last. The repeated 2
    // checks that a second click keeps a width button down.
    for (int i : {4, 0, 2, 2, 3, 1}) {
        Click(Form1->*kWidths[i]);
        EXPECT_EQ(PenWidth, i + 1);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ((Form1->*kWidths[j])->Down(), i == j) << "width button " << j + 1;
        EXPECT_TRUE(Form1->SpeedButton2->Down());
        EXPECT_FALSE(Form1->SpeedButton1->Down());
        EXPECT_EQ(Form1->Cursor(), 6);
    }
}

TEST_F(ToolsTest, RightAndMiddleClicksOnSpeedButtonsDoNothing)
{
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        Click(Form1->SpeedButton2, button);
        Click(Form1->SpeedButton3, button);
        // The expected values are the starting state, so the other buttons must have changed
        // nothing in either round.
        EXPECT_TRUE(Form1->SpeedButton1->Down());
        EXPECT_FALSE(Form1->SpeedButton2->Down());
        EXPECT_EQ(Form1->Cursor(), 5);
        EXPECT_EQ(PenWidth, 2);
        EXPECT_TRUE(Form1->SpeedButton6->Down());
        EXPECT_FALSE(Form1->SpeedButton3->Down());
    }
    // An answer is ready in case a question comes up after all; the check is that none did.
    ui.Answers = {mrNo};
    Click(Form1->SpeedButton11, Qt::RightButton);
    Click(Form1->SpeedButton9, Qt::RightButton);
    EXPECT_TRUE(ui.Questions.empty());
}

TEST_F(ToolsTest, ColourPanelSelectsTheCellUnderAnyButtonsPress)
{
    // Inside this test the local type hides the Press function that sends mouse presses to the
    // form; PressPanel is used instead.
    struct Press {
        int X;
        int Y;
        Qt::MouseButton Button;
        int Cell;
        TColor Colour;
    };
    // Columns 59 and 60 straddle the border between cells 1 and 2. The last press returns to cell
    // 0, so going back is covered as well.
    const Press presses[] = {
        {0, 0, Qt::LeftButton, 0, clBlack},   {40, 16, Qt::LeftButton, 1, clRed},
        {59, 32, Qt::RightButton, 1, clRed},  {60, 5, Qt::MiddleButton, 2, clFuchsia},
        {100, 16, Qt::LeftButton, 3, clLime}, {139, 32, Qt::RightButton, 4, clBlue},
        {32, 16, Qt::LeftButton, 0, clBlack},
    };
    Click(Form1->SpeedButton2);
    for (const Press& p : presses) {
        PressPanel(p.X, p.Y, p.Button);
        EXPECT_EQ(Form1->sColorsPanel1->ItemIndex(), p.Cell) << p.X << "," << p.Y;
        EXPECT_EQ(Form1->sColorsPanel1->SelectedColor(), p.Colour);
    }
    // The tool stays as it was.
    EXPECT_TRUE(Form1->SpeedButton2->Down());
    EXPECT_EQ(Form1->Cursor(), 6);
}

TEST_F(ToolsTest, PressesOnTheToolbarStartNoStroke)
{
    const BoardState before;
    QWidget* bar = Form1->ToolBar1->Widget();
    // Qt passes a mouse event that a widget ignores on to its parent, so each of these must take
    // the press itself or it could start a stroke. The release matters too, since a lone release
    // on the form records a snapshot.
    for (QWidget* target : {bar, Form1->ToolButton1->Widget(), Form1->sColorsPanel1->Widget()}) {
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    }
    EXPECT_FALSE(Drawing);
    before.ExpectUnchanged();
}

}  // namespace
