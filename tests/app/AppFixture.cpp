/*
 * Drives the main window with synthetic Qt mouse events and captures state for comparison.
 * StartApp resets the drawing globals, creates and shows the form and wraps its paint handler to
 * count calls; the input helpers then send events straight to the widgets, and TearDown destroys
 * the forms. A BoardState taken before an action is checked afterwards by ExpectUnchanged against
 * the live globals.
 */
#include "AppFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>

namespace {

int OpenDescriptors()
{
    // The directory iterator holds a descriptor of its own while counting; both counts include it,
    // so they can still be compared.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    // Delivery is synchronous: the handlers have finished when a helper returns, so a test can
    // check at once.
    QApplication::sendEvent(widget, &event);
}

}  // namespace

void AppTest::SetUp() { StartApp(); }

void AppTest::StartApp()
{
    // These globals outlive a form, so values left by an earlier test are cleared before the form
    // is created.
    PenWidth = 0;
    Drawing = false;
    HistoryIndex = 0;
    Application->Initialize();
    Application->SetTitle("Linarka");
    Application->CreateForm(Form1);
    Form1->Show();
    // The wrapper keeps a copy of the form's handler and is in place before processEvents, so
    // paints run there are counted.
    auto paint = Form1->OnPaint;
    Form1->OnPaint = [this, paint](TObject* sender) {
        ++Paints;
        paint(sender);
    };
    QApplication::processEvents();
}

void AppTest::TearDown()
{
    Application->DestroyForms();
    Form1 = nullptr;
}

void AppTest::Press(int x, int y, Qt::MouseButton button, Qt::MouseButtons held)
{
    // Qt lists the pressed button among those held during a press, but no longer at its release.
    Send(Form1->Widget(), QEvent::MouseButtonPress, {x, y}, button, held | button);
}

void AppTest::DoubleClickPress(int x, int y, Qt::MouseButton button)
{
    Send(Form1->Widget(), QEvent::MouseButtonDblClick, {x, y}, button, button);
}

void AppTest::Move(int x, int y, Qt::MouseButtons held)
{
    Send(Form1->Widget(), QEvent::MouseMove, {x, y}, Qt::NoButton, held);
}

void AppTest::Release(int x, int y, Qt::MouseButton button, Qt::MouseButtons held)
{
    Send(Form1->Widget(), QEvent::MouseButtonRelease, {x, y}, button, held);
}

void AppTest::Stroke(const std::vector<QPoint>& points)
{
    Press(points.front().x(), points.front().y());
    for (size_t i = 1; i < points.size(); ++i)
        Move(points[i].x(), points[i].y());
    Release(points.back().x(), points.back().y());
}

void AppTest::Click(TSpeedButton* button, Qt::MouseButton mouseButton)
{
    QTest::mouseClick(button->Widget(), mouseButton);
}

void AppTest::PressPanel(int x, int y, Qt::MouseButton button)
{
    QWidget* panel = Form1->sColorsPanel1->Widget();
    Send(panel, QEvent::MouseButtonPress, {x, y}, button, button);
    Send(panel, QEvent::MouseButtonRelease, {x, y}, button, {});
}

// Members initialise in declaration order: the sheet is copied before LiveCount is read, so the
// count includes the copy, which still exists when ExpectUnchanged counts again.
AppTest::BoardState::BoardState()
    : Sheet(CopyOfSheet()), HistorySize(History.size()), Index(HistoryIndex),
      Undo(Form1->SpeedButton12->Enabled()), Redo(Form1->SpeedButton14->Enabled()),
      Bitmaps(TBitmap::LiveCount()), Descriptors(OpenDescriptors())
{
}

void AppTest::BoardState::ExpectUnchanged() const
{
    EXPECT_TRUE(SamePicture(SheetBitmap, Sheet.get())) << "the sheet changed";
    EXPECT_EQ(History.size(), HistorySize);
    EXPECT_EQ(HistoryIndex, Index);
    EXPECT_EQ(Form1->SpeedButton12->Enabled(), Undo);
    EXPECT_EQ(Form1->SpeedButton14->Enabled(), Redo);
    EXPECT_EQ(TBitmap::LiveCount(), Bitmaps) << "a picture was left behind";
    EXPECT_EQ(OpenDescriptors(), Descriptors) << "a file was left open";
}

TColor AppTest::Shown(int x, int y) { return PixelToColor(Form1->ShownImage().pixel(x, y)); }

bool SamePicture(TBitmap* a, TBitmap* b)
{
    if (a->Width() != b->Width() || a->Height() != b->Height())
        return false;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (a->Pixel(x, y) != b->Pixel(x, y))
                return false;
    return true;
}

std::unique_ptr<TBitmap> CopyOfSheet()
{
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(SheetBitmap);
    return copy;
}

QImage CopyOfWindow() { return Form1->ShownImage().copy(); }

bool AreaIs(TBitmap* picture, const TRect& rect, TColor color)
{
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            if (picture->Pixel(x, y) != color)
                return false;
    return true;
}

TRect CreditBox()
{
    const int width = SheetBitmap->Canvas()->TextWidth(CreditText);
    // For a sheet 600 high, top is 575 and the exclusive bottom 588, leaving rows 588 to 599
    // below.
    const int top = SheetBitmap->Height() - 12 - 13;
    return {12, top, 12 + width, top + 13};
}
