// The window as the program starts it: its toolbar, the settings of its first moments, and
// Close.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "app/Unit1_Glyphs.h"

namespace {

using StartupTest = AppTest;

struct Item {
    const char* Name;
    TControl* (*Get)();
    int Left;
    int Width;
    const char* Hint;
};

template <TSpeedButton* TForm1::*field>
TControl* Button() { return Form1->*field; }
template <TToolButton* TForm1::*field>
TControl* Gap() { return Form1->*field; }
TControl* Panel() { return Form1->sColorsPanel1; }

const Item kItems[] = {
    {"New", Button<&TForm1::SpeedButton9>, 0, 33, "Nový"},
    {"Open", Button<&TForm1::SpeedButton8>, 33, 33, "Otevřít"},
    {"Save", Button<&TForm1::SpeedButton10>, 66, 33, "Uložit"},
    {"Gap1", Gap<&TForm1::ToolButton3>, 99, 8, ""},
    {"Undo", Button<&TForm1::SpeedButton12>, 107, 33, "Zpět"},
    {"Redo", Button<&TForm1::SpeedButton14>, 140, 33, "Opakovat"},
    {"Gap2", Gap<&TForm1::ToolButton1>, 173, 70, ""},
    {"Eraser", Button<&TForm1::SpeedButton2>, 243, 33, "Guma"},
    {"Highlighter", Button<&TForm1::SpeedButton13>, 276, 33, "Zvýrazňovač"},
    {"Pencil", Button<&TForm1::SpeedButton1>, 309, 33, "Tužka"},
    {"Colours", Panel, 342, 140, "Barvy pro tužku"},
    {"Width1", Button<&TForm1::SpeedButton7>, 482, 33, "Tloušťka čáry tužky"},
    {"Width2", Button<&TForm1::SpeedButton6>, 515, 33, "Tloušťka čáry tužky"},
    {"Width3", Button<&TForm1::SpeedButton5>, 548, 33, "Tloušťka čáry tužky"},
    {"Width4", Button<&TForm1::SpeedButton4>, 581, 33, "Tloušťka čáry tužky"},
    {"Width5", Button<&TForm1::SpeedButton3>, 614, 33, "Tloušťka čáry tužky"},
    {"Gap3", Gap<&TForm1::ToolButton2>, 647, 70, ""},
    {"Close", Button<&TForm1::SpeedButton11>, 717, 33, "Zavřít aplikaci"},
};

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

struct ButtonState {
    const char* Name;
    TSpeedButton* TForm1::*Field;
    int Group;
    int Tag;
    bool Down;
    bool Enabled;
    GlyphId Glyph;
};

const ButtonState kButtons[] = {
    {"New", &TForm1::SpeedButton9, 0, 0, false, true, GlyphId::New},
    {"Open", &TForm1::SpeedButton8, 0, 0, false, true, GlyphId::Open},
    {"Save", &TForm1::SpeedButton10, 0, 0, false, true, GlyphId::Save},
    {"Undo", &TForm1::SpeedButton12, 0, 0, false, false, GlyphId::Undo},
    {"Redo", &TForm1::SpeedButton14, 0, 0, false, false, GlyphId::Redo},
    {"Eraser", &TForm1::SpeedButton2, 1, 0, false, true, GlyphId::Eraser},
    {"Highlighter", &TForm1::SpeedButton13, 1, 0, false, true, GlyphId::Highlighter},
    {"Pencil", &TForm1::SpeedButton1, 1, 0, true, true, GlyphId::Pencil},
    {"Width1", &TForm1::SpeedButton7, 2, 1, false, true, GlyphId::Width1},
    {"Width2", &TForm1::SpeedButton6, 2, 2, true, true, GlyphId::Width2},
    {"Width3", &TForm1::SpeedButton5, 2, 3, false, true, GlyphId::Width3},
    {"Width4", &TForm1::SpeedButton4, 2, 4, false, true, GlyphId::Width4},
    {"Width5", &TForm1::SpeedButton3, 2, 5, false, true, GlyphId::Width5},
    {"Close", &TForm1::SpeedButton11, 0, 0, false, true, GlyphId::Close},
};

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
    for (const ButtonState& b : kButtons) {
        SCOPED_TRACE(b.Name);
        TSpeedButton* button = Form1->*b.Field;
        EXPECT_EQ(button->GroupIndex(), b.Group);
        EXPECT_EQ(button->Tag(), b.Tag);
        EXPECT_FALSE(button->AllowAllUp());
        EXPECT_EQ(button->Down(), b.Down);
        EXPECT_EQ(button->Enabled(), b.Enabled);
    }
    EXPECT_TRUE(Form1->sColorsPanel1->Enabled());
}

// What each button shows is its own glyph: a layout that handed a button another one's
// picture, even its mirror image, fails here.
TEST_F(StartupTest, EachButtonShowsItsOwnGlyph)
{
    for (const ButtonState& b : kButtons) {
        SCOPED_TRACE(b.Name);
        TSpeedButton* button = Form1->*b.Field;
        const QImage shown = button->Widget()->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(33, 33));
        EXPECT_EQ(shown, ShownWithGlyph(button, b.Glyph));
    }
    // The comparison tells the two arrows apart, in either state.
    for (bool enabled : {false, true}) {
        Form1->SpeedButton12->SetEnabled(enabled);
        EXPECT_NE(Form1->SpeedButton12->Widget()->grab().toImage(), ShownWithGlyph(Form1->SpeedButton12, GlyphId::Redo));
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
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(Form1->ClientWidth(), available.width());
    EXPECT_EQ(Form1->ClientHeight(), available.height());
    EXPECT_EQ(Application->Title(), "Linarka");
    EXPECT_EQ(Form1->Caption(), "Linarka");

    ASSERT_NE(SheetBitmap, nullptr);
    EXPECT_EQ(SheetBitmap->Width(), Form1->ClientWidth());
    EXPECT_EQ(SheetBitmap->Height(), Form1->ClientHeight());
    Form1->Repaint();
    const TRect credit = CreditBox();
    for (int y = 0; y < SheetBitmap->Height(); ++y)
        for (int x = 0; x < SheetBitmap->Width(); ++x) {
            if (x < credit.Left || x >= credit.Right || y < credit.Top || y >= credit.Bottom) {
                ASSERT_EQ(Sheet(x, y), clWhite) << x << "," << y;
            }
        }
}

TEST_F(StartupTest, KeysDoNothingAndDisabledButtonsTakeNoClicks)
{
    SheetBitmap->Canvas()->SetPixel(300, 300, clRed);
    Form1->Repaint();
    const auto sheet = CopyOfSheet();
    const QImage window = CopyOfWindow();
    Paints = 0;

    QWidget* w = Form1->Widget();
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Z, Qt::Key_N})
        for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)})
            QTest::keyClick(w, key, mods);
    Click(Form1->SpeedButton12);
    Click(Form1->SpeedButton14);

    EXPECT_TRUE(ui.Questions.empty());
    EXPECT_EQ(Paints, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(History.empty());
    EXPECT_FALSE(Form1->SpeedButton12->Enabled());
    EXPECT_FALSE(Form1->SpeedButton14->Enabled());
    EXPECT_TRUE(SamePicture(SheetBitmap, sheet.get()));
    EXPECT_EQ(Form1->ShownImage(), window);
}

struct CloseCase {
    const char* Name;
    int Answer;
    bool Closes;
};

class CloseTest : public AppTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ClosesOnEveryAnswerButNo)
{
    const CloseCase& c = GetParam();
    Click(Form1->SpeedButton13);
    Stroke({{100, 300}, {300, 300}});
    const auto sheet = CopyOfSheet();
    const size_t entries = History.size();

    ui.Answers.push_back(c.Answer);
    Click(Form1->SpeedButton11);
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Questions[0], "Opravdu chcete ukončit aplikaci?");
    EXPECT_EQ(Form1->Widget()->isVisible(), !c.Closes);
    if (!c.Closes) {
        EXPECT_TRUE(SamePicture(SheetBitmap, sheet.get()));
        EXPECT_EQ(History.size(), entries);
        EXPECT_EQ(HistoryIndex, static_cast<int>(entries) - 1);
        EXPECT_TRUE(Form1->SpeedButton13->Down());
        EXPECT_TRUE(Form1->SpeedButton12->Enabled());
        EXPECT_EQ(PenWidth, 2);
    }
    EXPECT_TRUE(ui.Errors.empty());
}

const CloseCase kCloseCases[] = {
    {"No", mrNo, false},
    {"Yes", mrYes, true},
    {"ClosedWithoutAnswer", mrCancel, true},
};

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StartupTest, CloseAsksEveryTime)
{
    ui.Answers = {mrNo, mrNo};
    Click(Form1->SpeedButton11);
    Click(Form1->SpeedButton11);
    EXPECT_EQ(ui.Questions.size(), 2u);
    EXPECT_TRUE(Form1->Widget()->isVisible());
}

}  // namespace
