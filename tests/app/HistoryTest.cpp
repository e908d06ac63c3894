// The history of sheet snapshots: recording, Undo, Redo, New, and running out of memory while
// a snapshot is taken.
#include <QTemporaryDir>
#include <string>

#include "AppFixture.h"
#include "FailingAllocator.h"

namespace {

using HistoryTest = AppTest;

enum class Action { Start, Press, StrokeB, StrokeC, StrokeD, Undo, Redo, Click, NewYes };
// The names of the sheet's distinct contents, used as indexes into the test's array of five
// pictures: A at the start, B, C and D after the strokes, W after New.
enum Picture { A, B, C, D, W };

// An action and the state expected right after it: the history's entries in order, the current
// index, the picture on the sheet, and whether the Undo and Redo buttons are enabled.
struct Step {
    Action What;
    std::vector<Picture> Entries;
    int Index;
    Picture Shows;
    bool Undo;
    bool Redo;
};

// From the start of the program: strokes 1 and 2, two Undos and a Redo, stroke 3 drawn over
// B, then walking back through everything, a click without a move, and New.
const Step kWorkedSequence[] = {
    {Action::Start, {}, 0, A, false, false},
    {Action::Press, {A}, 0, A, true, false},
    {Action::StrokeB, {A, B}, 1, B, true, false},
    {Action::StrokeC, {A, B, C}, 2, C, true, false},
    {Action::Undo, {A, B, C}, 1, B, true, true},
    {Action::Undo, {A, B, C}, 0, A, false, true},
    {Action::Redo, {A, B, C}, 1, B, true, true},
    {Action::StrokeD, {A, B, C, D}, 3, D, true, true},
    {Action::Redo, {A, B, C, D}, 3, D, true, false},
    {Action::Undo, {A, B, C, D}, 2, C, true, true},
    {Action::Undo, {A, B, C, D}, 1, B, true, true},
    {Action::Undo, {A, B, C, D}, 0, A, false, true},
    {Action::Click, {A, B, C, D, A}, 4, A, true, true},
    {Action::Redo, {A, B, C, D, A}, 4, A, true, false},
    {Action::NewYes, {}, 0, W, false, false},
    {Action::Press, {W}, 0, W, true, false},
};

// Each action through real mouse events, as the user gives it.
class WorkedSequenceTest : public AppTest {
protected:
    // Each stroke is a line of its own, away from the others.
    void Draw(int y)
    {
        Press(100, y);
        Move(400, y);
        Release(400, y);
    }
    void Do(Action action)
    {
        switch (action) {
        case Action::Start: break;
        case Action::Press: Press(300, 300); break;
        case Action::StrokeB:
            Move(400, 300);
            Release(400, 300);
            break;
        case Action::StrokeC: Draw(400); break;
        case Action::StrokeD: Draw(500); break;
        case Action::Undo: Click(Form1->SpeedButton12); break;
        case Action::Redo: Click(Form1->SpeedButton14); break;
        case Action::Click:
            Press(600, 600);
            Release(600, 600);
            break;
        case Action::NewYes:
            ui.Answers.push_back(mrYes);
            Click(Form1->SpeedButton9);
            break;
        }
    }
};

TEST_F(WorkedSequenceTest, FollowsTheTable)
{
    // Something on the sheet from the start, as an opened picture would be, so that A and
    // the wiped sheet W differ.
    SheetBitmap->Canvas()->SetPixel(700, 700, clRed);
    Form1->Repaint();
    std::unique_ptr<TBitmap> pictures[5];
    pictures[A] = CopyOfSheet();
    for (size_t i = 0; i < std::size(kWorkedSequence); ++i) {
        const Step& step = kWorkedSequence[i];
        SCOPED_TRACE("step " + std::to_string(i));
        Do(step.What);
        // Pictures are copied when they are first made.
        if (!pictures[step.Shows])
            pictures[step.Shows] = CopyOfSheet();

        ASSERT_EQ(History.size(), step.Entries.size());
        for (size_t e = 0; e < History.size(); ++e)
            EXPECT_TRUE(SamePicture(History[e], pictures[step.Entries[e]].get())) << "entry " << e;
        EXPECT_EQ(HistoryIndex, step.Index);
        EXPECT_TRUE(SamePicture(SheetBitmap, pictures[step.Shows].get()));
        EXPECT_EQ(Form1->SpeedButton12->Enabled(), step.Undo);
        EXPECT_EQ(Form1->SpeedButton14->Enabled(), step.Redo);
    }
    // The pictures differ from one another, so each comparison above told them apart.
    for (int p = A; p <= W; ++p)
        for (int q = p + 1; q <= W; ++q)
            EXPECT_FALSE(SamePicture(pictures[p].get(), pictures[q].get())) << p << " and " << q;
    EXPECT_EQ(ui.Questions, std::vector<std::string>{"Opravdu chcete vše smazat?"});
}

TEST_F(HistoryTest, RefusedUndoOrRedoOnlyGreysItsButton)
{
    // Undo right after the first snapshot.
    Press(300, 300);
    ASSERT_TRUE(Form1->SpeedButton12->Enabled());
    // Reset right before the click, so that the count covers only what the refused Undo paints.
    Paints = 0;
    Click(Form1->SpeedButton12);
    EXPECT_FALSE(Form1->SpeedButton12->Enabled());
    EXPECT_FALSE(Form1->SpeedButton14->Enabled());
    EXPECT_EQ(HistoryIndex, 0);
    EXPECT_EQ(Paints, 0);
    // Ends the stroke and appends entry 1, the second in the history.
    Release(300, 300);

    // Redo on the last entry, after a release that followed an Undo.
    Stroke({{100, 400}, {300, 400}});
    // The index goes back from 2 to 1 with entry 2 kept. The next stroke becomes entry 3, which
    // leaves Redo enabled with nothing after the current entry.
    Click(Form1->SpeedButton12);
    Stroke({{100, 500}, {300, 500}});
    ASSERT_TRUE(Form1->SpeedButton14->Enabled());
    ASSERT_EQ(HistoryIndex, 3);
    const auto sheet = CopyOfSheet();
    Paints = 0;
    Click(Form1->SpeedButton14);
    EXPECT_FALSE(Form1->SpeedButton14->Enabled());
    EXPECT_TRUE(Form1->SpeedButton12->Enabled());
    EXPECT_EQ(HistoryIndex, 3);
    // A refused Redo restores nothing, so there is nothing to paint.
    EXPECT_EQ(Paints, 0);
    EXPECT_TRUE(SamePicture(SheetBitmap, sheet.get()));
    EXPECT_EQ(History.size(), 4u);
}

TEST_F(HistoryTest, UndoAndRedoOnAnEmptyHistoryOnlyGreyTheirButtons)
{
    // The buttons are enabled by hand and the handlers called directly, so that the handlers
    // themselves have to cope with an empty history.
    Form1->SpeedButton12->SetEnabled(true);
    Form1->SpeedButton14->SetEnabled(true);
    Paints = 0;
    Form1->SpeedButton12Click(Form1->SpeedButton12);
    Form1->SpeedButton14Click(Form1->SpeedButton14);
    EXPECT_FALSE(Form1->SpeedButton12->Enabled());
    EXPECT_FALSE(Form1->SpeedButton14->Enabled());
    EXPECT_EQ(HistoryIndex, 0);
    EXPECT_EQ(Paints, 0);
    EXPECT_TRUE(History.empty());
}

TEST_F(HistoryTest, UndoToTheFirstEntryAndRedoToTheLastDisableTheirButtons)
{
    Stroke({{100, 300}, {300, 300}});
    Stroke({{100, 400}, {300, 400}});
    // Two strokes make three entries: the sheet before the first, and the sheet after each. The
    // first Undo below goes from index 2 to 1.
    const auto last = CopyOfSheet();
    Click(Form1->SpeedButton12);
    Paints = 0;
    Click(Form1->SpeedButton12);  // at index 1
    EXPECT_EQ(HistoryIndex, 0);
    EXPECT_FALSE(Form1->SpeedButton12->Enabled());
    EXPECT_TRUE(Form1->SpeedButton14->Enabled());
    // One restore causes one paint, unlike the refused steps, which cause none.
    EXPECT_EQ(Paints, 1);
    EXPECT_TRUE(SamePicture(SheetBitmap, History[0]));
    // The first stroke ran along row 300, so white here means that the sheet from before it is
    // back.
    EXPECT_EQ(Sheet(200, 300), clWhite);

    Click(Form1->SpeedButton14);
    EXPECT_TRUE(Form1->SpeedButton14->Enabled());
    Click(Form1->SpeedButton14);  // onto the last entry
    EXPECT_EQ(HistoryIndex, 2);
    EXPECT_FALSE(Form1->SpeedButton14->Enabled());
    EXPECT_TRUE(Form1->SpeedButton12->Enabled());
    EXPECT_TRUE(SamePicture(SheetBitmap, last.get()));
    EXPECT_EQ(Shown(200, 400), clBlack);
}

TEST_F(HistoryTest, ReleaseWithoutAPressMakesTheFirstEntry)
{
    Release(300, 300);
    ASSERT_EQ(History.size(), 1u);
    EXPECT_EQ(HistoryIndex, 0);
    // Undo is enabled although entry 0 has nothing before it; the click below is refused and only
    // disables the button.
    EXPECT_TRUE(Form1->SpeedButton12->Enabled());
    EXPECT_FALSE(Drawing);
    Paints = 0;
    Click(Form1->SpeedButton12);
    EXPECT_FALSE(Form1->SpeedButton12->Enabled());
    EXPECT_FALSE(Form1->SpeedButton14->Enabled());
    EXPECT_EQ(HistoryIndex, 0);
    EXPECT_EQ(Paints, 0);
}

TEST_F(HistoryTest, RestoringBringsBackTheSnapshotsSize)
{
    Press(100, 300);
    // The press has already recorded the sheet at its full size, so shrinking it in the middle of
    // the stroke gives the two entries different sizes.
    SheetBitmap->SetSize(400, 300);
    Move(200, 150);
    Release(200, 150);
    ASSERT_EQ(History.size(), 2u);
    Click(Form1->SpeedButton12);
    EXPECT_EQ(SheetBitmap->Width(), 800);
    EXPECT_EQ(SheetBitmap->Height(), Form1->ClientHeight());
    Click(Form1->SpeedButton14);
    EXPECT_EQ(SheetBitmap->Width(), 400);
    EXPECT_EQ(SheetBitmap->Height(), 300);
    // The stroke's halfway point, (100 + 200) / 2 and (300 + 150) / 2. The stroke starts on row
    // 300, just outside a sheet 300 rows high, but this point lies inside.
    EXPECT_EQ(Sheet(150, 225), clBlack);
}

TEST_F(HistoryTest, DrawingAfterARestoreLeavesTheSnapshotAsStored)
{
    Stroke({{100, 300}, {300, 300}});
    const auto b = CopyOfSheet();
    Stroke({{100, 400}, {300, 400}});
    Click(Form1->SpeedButton12);
    // Undo has made entry 1 the current one. What follows draws on the sheet restored from it,
    // which would spoil the entry if the two shared their pixels.
    ASSERT_TRUE(SamePicture(SheetBitmap, b.get()));

    // Drawn on the restored sheet, without a release: the snapshot must not see it.
    Press(100, 500);
    Move(300, 500);
    Click(Form1->SpeedButton2);
    Move(200, 300);
    EXPECT_TRUE(SamePicture(History[1], b.get()));
    // Appends entry 3, so the three Undos below step through 2 and 1 down to 0.
    Release(200, 300);

    Click(Form1->SpeedButton12);
    Click(Form1->SpeedButton12);
    Click(Form1->SpeedButton12);
    ASSERT_EQ(HistoryIndex, 0);
    Click(Form1->SpeedButton14);
    // Redo leads to the neighbouring entry 1, the one that was current while the sheet was drawn
    // on.
    EXPECT_EQ(HistoryIndex, 1);
    EXPECT_TRUE(SamePicture(SheetBitmap, b.get()));
    EXPECT_TRUE(SamePicture(History[1], b.get()));
}

TEST_F(HistoryTest, ClearingAnEmptyHistoryAndDestroyingWithoutASheetRaiseNothing)
{
    EXPECT_NO_THROW(ClearHistory());
    EXPECT_TRUE(History.empty());
    EXPECT_EQ(HistoryIndex, 0);

    const int live = TBitmap::LiveCount();
    EXPECT_NO_THROW(Form1->FormDestroy(Form1));
    EXPECT_EQ(SheetBitmap, nullptr);
    // With the history empty, the sheet is the only bitmap that is freed.
    EXPECT_EQ(TBitmap::LiveCount(), live - 1);
    // Now SheetBitmap is null, so destroying again has to cope with having no sheet.
    EXPECT_NO_THROW(Form1->FormDestroy(Form1));
    EXPECT_NO_THROW(ClearHistory());
    EXPECT_TRUE(ui.Errors.empty());
}

TEST_F(HistoryTest, DestroyFreesEverySnapshotAndTheSheet)
{
    Stroke({{100, 300}, {300, 300}});
    Stroke({{100, 400}, {300, 400}});
    Click(Form1->SpeedButton12);
    const int live = TBitmap::LiveCount();
    Form1->FormDestroy(Form1);
    // Three snapshots and the sheet. The Undo before it leaves entry 2 in the history, and that
    // one has to be freed as well.
    EXPECT_EQ(TBitmap::LiveCount(), live - 4);
    EXPECT_TRUE(History.empty());
    EXPECT_EQ(HistoryIndex, 0);
}

// An answer to New's question and whether the sheet is wiped after it.
struct NewCase {
    const char* Name;
    int Answer;
    bool Wipes;
};

void PrintTo(const NewCase& c, std::ostream* os) { *os << c.Name; }

class NewTest : public AppTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewTest, WipesOnEveryAnswerButNo)
{
    const NewCase& c = GetParam();
    Click(Form1->SpeedButton13);
    Stroke({{100, 300}, {300, 300}});
    Stroke({{100, 400}, {300, 400}});
    Click(Form1->SpeedButton12);
    Click(Form1->SpeedButton4);
    PressCell(3);
    Form1->Repaint();
    const BoardState before;
    const QImage window = CopyOfWindow();

    ui.Answers.push_back(c.Answer);
    Paints = 0;
    Click(Form1->SpeedButton9);
    EXPECT_EQ(ui.Questions, std::vector<std::string>{"Opravdu chcete vše smazat?"});
    if (c.Wipes) {
        EXPECT_TRUE(History.empty());
        EXPECT_EQ(HistoryIndex, 0);
        EXPECT_EQ(TBitmap::LiveCount(), before.Bitmaps - 3);
        EXPECT_FALSE(Form1->SpeedButton12->Enabled());
        EXPECT_FALSE(Form1->SpeedButton14->Enabled());
        EXPECT_EQ(Paints, 1);
        EXPECT_EQ(Shown(200, 300), clWhite);
        EXPECT_EQ(Shown(200, 101), clBlack);
    } else {
        before.ExpectUnchanged();
        EXPECT_EQ(Form1->ShownImage(), window);
        EXPECT_EQ(Paints, 0);
    }
    EXPECT_TRUE(Form1->SpeedButton13->Down());
    EXPECT_TRUE(Form1->SpeedButton4->Down());
    EXPECT_EQ(PenWidth, 4);
    EXPECT_EQ(Form1->sColorsPanel1->ItemIndex(), 3);
    EXPECT_EQ(Form1->Cursor(), 5);
}

// Only mrNo keeps the sheet; closing the question without an answer counts as consent.
const NewCase kNewCases[] = {
    {"Yes", mrYes, true},
    {"No", mrNo, false},
    {"ClosedWithoutAnswer", mrCancel, true},
};

INSTANTIATE_TEST_SUITE_P(Answers, NewTest, ::testing::ValuesIn(kNewCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// All white but the credit line that the paint writes.
void ExpectWiped()
{
    const TRect credit = CreditBox();
    for (int y = 0; y < SheetBitmap->Height(); ++y)
        for (int x = 0; x < SheetBitmap->Width(); ++x) {
            const bool inCredit =
                x >= credit.Left && x < credit.Right && y >= credit.Top && y < credit.Bottom;
            const TColor c = SheetBitmap->Pixel(x, y);
            ASSERT_TRUE(c == clWhite || (inCredit && c == clSilver)) << x << "," << y;
        }
}

TEST_F(HistoryTest, NewOnAnEmptyHistoryTwiceInARow)
{
    SheetBitmap->Canvas()->SetPixel(5, 5, clBlack);  // under the toolbar
    Click(Form1->SpeedButton9);
    ExpectWiped();
    Click(Form1->SpeedButton9);
    ExpectWiped();
    EXPECT_EQ(ui.Questions.size(), 2u);
    EXPECT_TRUE(History.empty());
    EXPECT_EQ(HistoryIndex, 0);

    // The next press records the wiped sheet; one Undo after the release brings it back.
    const auto wiped = CopyOfSheet();
    // Records the wiped sheet as entry 0 and the stroke as entry 1, so no entry from before New
    // can be among them.
    Stroke({{100, 300}, {300, 300}});
    ASSERT_EQ(History.size(), 2u);
    EXPECT_TRUE(SamePicture(History[0], wiped.get()));
    Click(Form1->SpeedButton12);
    EXPECT_TRUE(SamePicture(SheetBitmap, wiped.get()));
    EXPECT_FALSE(Form1->SpeedButton12->Enabled());
}

TEST_F(HistoryTest, NewKeepsASheetOfAnotherSize)
{
    SheetBitmap->SetSize(400, 300);
    Stroke({{100, 100}, {300, 200}});
    Click(Form1->SpeedButton9);
    EXPECT_EQ(SheetBitmap->Width(), 400);
    EXPECT_EQ(SheetBitmap->Height(), 300);
    ExpectWiped();
    // ExpectWiped allows silver in the credit box but does not demand it, so this checks that the
    // line was really written on the smaller sheet too.
    EXPECT_FALSE(AreaIs(SheetBitmap, CreditBox(), clWhite));
}

// Open gives the sheet the picture's size, here more than the window shows: New wipes all of it.
TEST_F(HistoryTest, NewWipesAnOpenedPictureLargerThanTheWindow)
{
    const int width = Form1->ClientWidth() + 300, height = Form1->ClientHeight() + 200;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("large.bmp").toStdString();
    {
        TBitmap picture;
        picture.SetSize(width, height);
        picture.Canvas()->Brush()->SetColor(clBlack);
        picture.Canvas()->FillRect({0, 0, width, height});
        picture.SaveToFile(path);
    }
    ui.FileChoices.push_back(path);
    Click(Form1->SpeedButton8);
    ASSERT_TRUE(ui.Errors.empty());
    ASSERT_EQ(SheetBitmap->Width(), width);
    ASSERT_EQ(SheetBitmap->Height(), height);
    ASSERT_EQ(Sheet(width - 1, height - 1), clBlack);

    Click(Form1->SpeedButton9);
    EXPECT_EQ(SheetBitmap->Width(), width);
    EXPECT_EQ(SheetBitmap->Height(), height);
    ExpectWiped();
    EXPECT_TRUE(History.empty());
}

// Running out of memory while the release takes its snapshot: the error box tells so, and the
// history stays as it was, every entry a complete picture.
class OutOfMemoryTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        auto release = Form1->OnMouseUp;
        // Armed inside the release's own handler, so that nothing of Qt's event delivery fails.
        Form1->OnMouseUp = [this, release](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                           int y) {
            struct Disarm {
                ~Disarm() { FailAllocation(0); }
            } disarm;
            if (FailAt > 0)
                FailAllocation(FailAt);
            release(sender, button, shift, x, y);
        };
    }
    void TearDown() override
    {
        FailAllocation(0);
        AppTest::TearDown();
    }
    void ExpectConsistent(const std::vector<std::unique_ptr<TBitmap>>& expected)
    {
        ASSERT_EQ(History.size(), expected.size());
        EXPECT_GE(HistoryIndex, 0);
        EXPECT_LT(HistoryIndex, static_cast<int>(History.size()));
        for (size_t i = 0; i < History.size(); ++i)
            EXPECT_TRUE(SamePicture(History[i], expected[i].get())) << "entry " << i;
    }
    // Fails the release's allocations one after another (the first, then the second, and so
    // on), with a move before each release, until a release gets through. Each failure must
    // leave the history as expected at that index, Redo as it was, no picture nobody holds,
    // and the stroke going on.
    void ReleaseUntilItGetsThrough(int x, int y, const std::vector<std::unique_ptr<TBitmap>>& expected,
                                   int index)
    {
        const int live = TBitmap::LiveCount();
        const bool redo = Form1->SpeedButton14->Enabled();
        for (FailAt = 1;; ++FailAt) {
            SCOPED_TRACE("allocation " + std::to_string(FailAt));
            const int before = FailedAllocations();
            ui.Errors.clear();
            Move(x, y + static_cast<int>(FailAt % 200));
            Release(x, y);
            if (FailedAllocations() == before) {
                EXPECT_TRUE(ui.Errors.empty());
                break;
            }
            ++Failures;
            ASSERT_EQ(ui.Errors, std::vector<std::string>{"Out of memory."});
            EXPECT_EQ(ui.ErrorCaptions.back(), "Linarka");
            ExpectConsistent(expected);
            EXPECT_EQ(HistoryIndex, index);
            EXPECT_EQ(Form1->SpeedButton14->Enabled(), redo);
            EXPECT_EQ(TBitmap::LiveCount(), live);
            EXPECT_TRUE(Drawing);
            ASSERT_LT(FailAt, 1000);
        }
        FailAt = 0;
    }
    long FailAt = 0;
    int Failures = 0;
};

TEST_F(OutOfMemoryTest, FailedSnapshotLeavesTheHistoryAsItWas)
{
    std::vector<std::unique_ptr<TBitmap>> expected;
    Press(100, 300);
    expected.push_back(CopyOfSheet());
    Move(300, 300);
    // A snapshot that failed half way must not stay behind as a picture nobody holds.
    const int live = TBitmap::LiveCount();
    ReleaseUntilItGetsThrough(300, 300, expected, 0);
    EXPECT_GE(Failures, 5);
    EXPECT_EQ(TBitmap::LiveCount(), live + 1);
    expected.push_back(CopyOfSheet());
    ExpectConsistent(expected);
    EXPECT_EQ(HistoryIndex, 1);
    EXPECT_FALSE(Drawing);

    // Later strokes, an Undo and a Redo work as ever.
    Stroke({{100, 500}, {300, 500}});
    expected.push_back(CopyOfSheet());
    ExpectConsistent(expected);
    Click(Form1->SpeedButton12);
    EXPECT_TRUE(SamePicture(SheetBitmap, expected[1].get()));
    Click(Form1->SpeedButton14);
    EXPECT_TRUE(SamePicture(SheetBitmap, expected[2].get()));
}

TEST_F(OutOfMemoryTest, FailedSnapshotAfterUndoKeepsTheIndex)
{
    std::vector<std::unique_ptr<TBitmap>> expected;
    Press(100, 300);
    expected.push_back(CopyOfSheet());
    Move(300, 300);
    Release(300, 300);
    expected.push_back(CopyOfSheet());
    Stroke({{100, 400}, {300, 400}});
    expected.push_back(CopyOfSheet());
    Click(Form1->SpeedButton12);
    ASSERT_EQ(HistoryIndex, 1);
    ASSERT_TRUE(Form1->SpeedButton14->Enabled());

    const int live = TBitmap::LiveCount();
    Press(100, 600);
    Move(300, 600);
    ReleaseUntilItGetsThrough(300, 600, expected, 1);
    EXPECT_GE(Failures, 5);
    EXPECT_EQ(TBitmap::LiveCount(), live + 1);
    EXPECT_EQ(History.size(), 4u);
    EXPECT_EQ(HistoryIndex, 3);
    EXPECT_EQ(History[3]->Pixel(200, 600), clBlack);
}

}  // namespace
