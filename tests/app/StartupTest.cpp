// The window as the program starts it: its toolbar, the settings of its first moments, and
// Close.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "AppFixture.h"
#include "app/Unit1_Glyphs.h"

namespace {

using StartupTest = AppTest;

// How a toolbar button starts.
struct ButtonStart {
    int Group;
    int Tag;
    bool Down;
    bool Enabled;
    GlyphId Glyph;
};

struct Item {
    const char* Name;
    TControl* (*Get)();
    int Left;
    int Width;
    const char* Hint;
    std::optional<ButtonStart> Button;  // none for the gaps and the colour panel
};

template <TSpeedButton* TForm1::*field>
TControl* Button()
{
    return Form1->*field;
}
template <TToolButton* TForm1::*field>
TControl* Gap()
{
    return Form1->*field;
}
TControl* Panel() { return Form1->sColorsPanel1; }

const Item kItems[] = {
    {"New", Button<&TForm1::SpeedButton9>, 0, 33, "Nový", ButtonStart{0, 0, false, true, GlyphId::New}},
    {"Open", Button<&TForm1::SpeedButton8>, 33, 33, "Otevřít", ButtonStart{0, 0, false, true, GlyphId::Open}},
    {"Save", Button<&TForm1::SpeedButton10>, 66, 33, "Uložit", ButtonStart{0, 0, false, true, GlyphId::Save}},
    {"Gap1", Gap<&TForm1::ToolButton3>, 99, 8, "", std::nullopt},
    {"Undo", Button<&TForm1::SpeedButton12>, 107, 33, "Zpět", ButtonStart{0, 0, false, false, GlyphId::Undo}},
    {"Redo", Button<&TForm1::SpeedButton14>, 140, 33, "Opakovat",
     ButtonStart{0, 0, false, false, GlyphId::Redo}},
    {"Gap2", Gap<&TForm1::ToolButton1>, 173, 70, "", std::nullopt},
    {"Eraser", Button<&TForm1::SpeedButton2>, 243, 33, "Guma",
     ButtonStart{1, 0, false, true, GlyphId::Eraser}},
    {"Highlighter", Button<&TForm1::SpeedButton13>, 276, 33, "Zvýrazňovač",
     ButtonStart{1, 0, false, true, GlyphId::Highlighter}},
    {"Pencil", Button<&TForm1::SpeedButton1>, 309, 33, "Tužka",
     ButtonStart{1, 0, true, true, GlyphId::Pencil}},
    {"Colours", Panel, 342, 140, "Barvy pro tužku", std::nullopt},
    {"Width1", Button<&TForm1::SpeedButton7>, 482, 33, "Tloušťka čáry tužky",
     ButtonStart{2, 1, false, true, GlyphId::Width1}},
    {"Width2", Button<&TForm1::SpeedButton6>, 515, 33, "Tloušťka čáry tužky",
     ButtonStart{2, 2, true, true, GlyphId::Width2}},
    {"Width3", Button<&TForm1::SpeedButton5>, 548, 33, "Tloušťka čáry tužky",
     ButtonStart{2, 3, false, true, GlyphId::Width3}},
    {"Width4", Button<&TForm1::SpeedButton4>, 581, 33, "Tloušťka čáry tužky",
     ButtonStart{2, 4, false, true, GlyphId::Width4}},
    {"Width5", Button<&TForm1::SpeedButton3>, 614, 33, "Tloušťka čáry tužky",
     ButtonStart{2, 5, false, true, GlyphId::Width5}},
    {"Gap3", Gap<&TForm1::ToolButton2>, 647, 70, "", std::nullopt},
    {"Close", Button<&TForm1::SpeedButton11>, 717, 33, "Zavřít aplikaci",
     ButtonStart{0, 0, false, true, GlyphId::Close}},
};

TSpeedButton* ButtonOf(const Item& item) { return dynamic_cast<TSpeedButton*>(item.Get()); }

TEST_F(StartupTest, LaysTheToolbarItemsOutInOneRow)
{
    EXPECT_EQ(Form1->ToolBar1->Height(), 41);
    EXPECT_EQ(Form1->ToolBar1->Top(), 0);
    EXPECT_EQ(Form1->ToolBar1->Left(), 0);
    EXPECT_EQ(Form1->ToolBar1->Width(), Form1->ClientWidth());
    EXPECT_TRUE(Form1->ToolBar1->Hint().empty());
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.Name);
        TControl* control = item.Get();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Left(), item.Left);
        // Two pixels clear of the edge line, which takes rows 0 and 1.
        EXPECT_EQ(control->Top(), 4);
        EXPECT_EQ(control->Width(), item.Width);
        EXPECT_EQ(control->Height(), 33);
        EXPECT_EQ(control->Hint(), item.Hint);
    }
}

// What a button shows in the state of the given one, had it been given this glyph: a button
// made beside it on the toolbar, the same size, state and picture.
QImage ShownWithGlyph(TSpeedButton* like, GlyphId id)
{
    const Glyph glyph = MakeGlyph(id);
    TBitmap picture;
    picture.SetSize(glyph.Width, glyph.Height);
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            picture.Canvas()->SetPixel(x, y, glyph.Pixels[static_cast<size_t>(y) * glyph.Width + x]);
    auto reference = std::make_unique<TSpeedButton>(Form1->ToolBar1, "Reference");
    QWidget* widget = reference->Widget();
    reference->SetBounds(like->Left(), like->Top(), like->Width(), like->Height());
    reference->SetGroupIndex(like->GroupIndex() > 0 ? 99 : 0);  // a group of its own
    reference->SetDown(like->Down());
    reference->SetEnabled(like->Enabled());
    reference->SetGlyph(&picture);
    // The pointer may rest on the button, which the style shows lighter.
    widget->setAttribute(Qt::WA_UnderMouse, like->Widget()->underMouse());
    const QImage shown = widget->grab().toImage();
    reference.reset();
    return shown;
}

TEST_F(StartupTest, ButtonsStartInTheirGroupsWithPencilAndWidthTwoDown)
{
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.Name);
        TSpeedButton* button = ButtonOf(item);
        // Every button of the toolbar has its start in the table, and only the buttons.
        ASSERT_EQ(button != nullptr, item.Button.has_value());
        if (!button)
            continue;
        EXPECT_EQ(button->GroupIndex(), item.Button->Group);
        EXPECT_EQ(button->Tag(), item.Button->Tag);
        EXPECT_FALSE(button->AllowAllUp());
        EXPECT_EQ(button->Down(), item.Button->Down);
        EXPECT_EQ(button->Enabled(), item.Button->Enabled);
    }
    EXPECT_TRUE(Form1->sColorsPanel1->Enabled());
}

// What each button shows is its own glyph: a layout that handed a button another one's
// picture, even its mirror image, fails here.
TEST_F(StartupTest, EachButtonShowsItsOwnGlyph)
{
    for (const Item& item : kItems) {
        if (!item.Button)
            continue;
        SCOPED_TRACE(item.Name);
        TSpeedButton* button = ButtonOf(item);
        ASSERT_NE(button, nullptr);
        const QImage shown = button->Widget()->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(33, 33));
        EXPECT_EQ(shown, ShownWithGlyph(button, item.Button->Glyph));
    }
    // The comparison tells the two arrows apart, in either state.
    for (bool enabled : {false, true}) {
        Form1->SpeedButton12->SetEnabled(enabled);
        EXPECT_NE(Form1->SpeedButton12->Widget()->grab().toImage(),
                  ShownWithGlyph(Form1->SpeedButton12, GlyphId::Redo));
    }
}

TEST_F(StartupTest, CreateSelectsBlackWidthTwoAndThePencilCursor)
{
    EXPECT_EQ(Form1->sColorsPanel1->ItemIndex(), 0);
    EXPECT_EQ(Form1->sColorsPanel1->SelectedColor(), clBlack);
    EXPECT_EQ(PenWidth, 2);
    EXPECT_EQ(Form1->Cursor(), 5);
    EXPECT_FALSE(Form1->DoubleBuffered());
    EXPECT_TRUE(History.empty());
    // The index is 0 even though there is no entry to point at, so the index alone does not tell
    // whether the history holds anything.
    EXPECT_EQ(HistoryIndex, 0);
    EXPECT_FALSE(Drawing);
}

TEST_F(StartupTest, WindowIsBorderlessAndMaximisedWithAWhiteSheetOfItsSize)
{
    QWidget* window = Form1->Widget();
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form1->WindowState(), wsMaximized);
    EXPECT_TRUE(window->isVisible());
    // The expected size comes from the screen at run time, less what the desktop reserves for
    // itself, so the test does not depend on one resolution.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(Form1->ClientWidth(), available.width());
    EXPECT_EQ(Form1->ClientHeight(), available.height());
    EXPECT_EQ(Application->Title(), "Linarka");
    EXPECT_EQ(Form1->Caption(), "Linarka");

    ASSERT_NE(SheetBitmap, nullptr);
    EXPECT_EQ(SheetBitmap->Width(), Form1->ClientWidth());
    EXPECT_EQ(SheetBitmap->Height(), Form1->ClientHeight());
    // After a paint the sheet itself holds the credit text, so the scan below has to leave out
    // that box.
    Form1->Repaint();
    const TRect credit = CreditBox();
    for (int y = 0; y < SheetBitmap->Height(); ++y)
        for (int x = 0; x < SheetBitmap->Width(); ++x) {
            // Right and Bottom lie just outside the box, hence the >= on those two sides.
            if (x < credit.Left || x >= credit.Right || y < credit.Top || y >= credit.Bottom) {
                ASSERT_EQ(Sheet(x, y), clWhite) << x << "," << y;
            }
        }
}

TEST_F(StartupTest, KeysDoNothingAndDisabledButtonsTakeNoClicks)
{
    SheetBitmap->Canvas()->SetPixel(300, 300, clRed);
    Form1->Repaint();
    const BoardState before;
    const QImage window = CopyOfWindow();
    Paints = 0;

    QWidget* w = Form1->Widget();
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Z, Qt::Key_N})
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)})
            QTest::keyClick(w, key, mods);
    Click(Form1->SpeedButton12);
    Click(Form1->SpeedButton14);

    EXPECT_TRUE(ui.Questions.empty());
    EXPECT_EQ(Paints, 0);
    EXPECT_TRUE(w->isVisible());
    before.ExpectUnchanged();
    EXPECT_EQ(Form1->ShownImage(), window);
}

struct CloseCase {
    const char* Name;
    int Answer;
    bool Closes;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.Name; }

class CloseTest : public AppTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ClosesOnEveryAnswerButNo)
{
    const CloseCase& c = GetParam();
    Click(Form1->SpeedButton13);
    Stroke({{100, 300}, {300, 300}});
    const BoardState before;

    ui.Answers.push_back(c.Answer);
    Click(Form1->SpeedButton11);
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Questions[0], "Opravdu chcete ukončit aplikaci?");
    EXPECT_EQ(Form1->Widget()->isVisible(), !c.Closes);
    if (!c.Closes) {
        before.ExpectUnchanged();
        EXPECT_TRUE(Form1->SpeedButton13->Down());
        EXPECT_EQ(PenWidth, 2);
    }
    EXPECT_TRUE(ui.Errors.empty());
}

// Only mrNo keeps the window open. A dialog closed without an answer gives mrCancel and counts as
// consent.
const CloseCase kCloseCases[] = {
    {"No", mrNo, false},
    {"Yes", mrYes, true},
    {"ClosedWithoutAnswer", mrCancel, true},
};

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StartupTest, CloseAsksEveryTime)
{
    // Two answers for two clicks: a No is not remembered, so the second click has to ask again.
    ui.Answers = {mrNo, mrNo};
    Click(Form1->SpeedButton11);
    Click(Form1->SpeedButton11);
    EXPECT_EQ(ui.Questions.size(), 2u);
    EXPECT_TRUE(Form1->Widget()->isVisible());
}

}  // namespace
