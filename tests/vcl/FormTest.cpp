// Forms: painting, the canvas outside and inside a paint, maximising, and mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Application.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"

namespace {

// One call of a form's mouse handler. A move has no button of its own, so its `button` is merely
// the default and says nothing.
struct MouseCall {
    std::string kind;  // "down", "move" or "up"
    TMouseButton button = mbLeft;
    uint8_t shift = 0;
    int x = 0, y = 0;
};

// Each test gets a new yellow form of 200 x 150 whose mouse handlers append to calls_ in the order
// they run. Tests that look at a single action clear calls_ first.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget exists. This runs before every
        // test, so repeated calls must be harmless.
        Application->Initialize();
        form_ = std::make_unique<TForm>();
        form_->SetClientSize(200, 150);
        form_->SetColor(clYellow);
        form_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            calls_.push_back({"down", b, s.Flags(), x, y});
        };
        form_->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) {
            calls_.push_back({"move", mbLeft, s.Flags(), x, y});
        };
        form_->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            calls_.push_back({"up", b, s.Flags(), x, y});
        };
    }

    void ShowForm()
    {
        form_->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Widget()));
        // Lets the paints caused by showing run now, so they do not mix with what the test does
        // next.
        QApplication::processEvents();
    }

    // Hands the event straight to one widget, past the window's search for the child under the
    // pointer and its holding of the mouse. `held` is the state after the event: a press includes
    // its own button, a release does not.
    void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, mods);
        QApplication::sendEvent(widget, &event);
    }

    size_t Count(const std::string& kind) const
    {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const MouseCall& c : calls_)
            n += c.kind == kind;
        return n;
    }

    std::unique_ptr<TForm> form_;
    std::vector<MouseCall> calls_;
};

TEST_F(FormTest, InitializeKeepsTheRunningApplication)
{
    // SetUp has already initialised once, so the two calls below are repeats.
    QCoreApplication* running = QCoreApplication::instance();
    Application->Initialize();
    Application->Initialize();
    EXPECT_EQ(QCoreApplication::instance(), running);
    // Strokes are drawn from every reported move: the window system may not merge them.
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
}

TEST_F(FormTest, RepaintPaintsOnceBeforeReturningOnTheFormsColour)
{
    int paints = 0;
    TColor underPaint = 0;
    form_->OnPaint = [&](TObject* sender) {
        EXPECT_EQ(sender, form_.get());
        ++paints;
        // Read before anything is drawn, so it shows what the form put under the handler's
        // painting.
        underPaint = form_->Canvas()->Pixel(50, 50);
        form_->Canvas()->Pen()->SetColor(clRed);
        form_->Canvas()->Rectangle(10, 10, 30, 30);
    };
    // The hidden round comes first because the same form is used for both and stays shown
    // afterwards.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        if (shown)
            ShowForm();
        // Blue covers the whole form first, so yellow found later can come just from the repaint.
        form_->Canvas()->Brush()->SetColor(clBlue);
        form_->Canvas()->FillRect({0, 0, 200, 150});
        QApplication::processEvents();
        // Reset after the waiting events have run, so that paints from showing the form are not
        // counted.
        paints = 0;

        form_->Repaint();
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(underPaint, clYellow);
        const QImage& shownImage = form_->ShownImage();
        EXPECT_EQ(shownImage.pixel(10, 10), 0xFFFF0000u);
        EXPECT_EQ(shownImage.pixel(50, 50), 0xFFFFFF00u);
        // Running the events again proves that Repaint left no second paint waiting.
        QApplication::processEvents();
        EXPECT_EQ(paints, 1);
    }
}

TEST_F(FormTest, TheCanvasDrawsOnWhatTheWindowShowsAtOnce)
{
    ShowForm();
    form_->Canvas()->Pen()->SetColor(clBlue);
    form_->Canvas()->MoveTo(20, 40);
    form_->Canvas()->LineTo(120, 40);
    // Checked before any event runs: the line must already be in the image. The yellow pixel right
    // below shows that it is one pixel thick.
    EXPECT_EQ(form_->ShownImage().pixel(70, 40), 0xFF0000FFu);
    EXPECT_EQ(form_->ShownImage().pixel(70, 41), 0xFFFFFF00u);
    // Qt's paint that shows it copies the image, and paints nothing over it.
    QApplication::processEvents();
    EXPECT_EQ(form_->ShownImage().pixel(70, 40), 0xFF0000FFu);
}

TEST_F(FormTest, APaintIsClippedToThePaintedArea)
{
    ShowForm();
    // The handler always paints the whole form, blue with a red line along row 35; the clipping
    // alone has to hold it back.
    form_->OnPaint = [&](TObject*) {
        form_->Canvas()->Brush()->SetColor(clBlue);
        form_->Canvas()->FillRect({0, 0, 200, 150});
        form_->Canvas()->Pen()->SetColor(clRed);
        form_->Canvas()->MoveTo(0, 35);
        form_->Canvas()->LineTo(200, 35);
    };
    form_->Canvas()->Brush()->SetColor(clLime);
    form_->Canvas()->FillRect({0, 0, 200, 150});
    // Uses up waiting updates, so that the repaint below concerns nothing but its own area.
    QApplication::processEvents();

    // Covers columns 20 to 59 and rows 30 to 54, so the red line at row 35 passes through it.
    const QRect area(20, 30, 40, 25);
    form_->Widget()->repaint(area);
    const QImage& image = form_->ShownImage();
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // Lime outside the area, since nothing may be painted there; inside it, red on row 35
            // and blue elsewhere.
            const QRgb want = !area.contains(x, y) ? 0xFF00FF00u : y == 35 ? 0xFFFF0000u : 0xFF0000FFu;
            // The count goes up just for a wrong pixel, as && stops before it otherwise. All are
            // counted, but no more than five are reported, so a large fault does not flood the
            // output.
            if (image.pixel(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << ", " << y;
        }
    EXPECT_EQ(wrong, 0);
    // Outside a paint the whole area is open again.
    form_->Canvas()->SetPixel(150, 100, clBlack);
    EXPECT_EQ(form_->ShownImage().pixel(150, 100), 0xFF000000u);
}

TEST_F(FormTest, MaximisingTakesTheAvailableAreaBeforeReturning)
{
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The screen must be larger than the 300 x 200 form, or maximising would not show as a change.
    ASSERT_GT(available.width(), 300);
    ASSERT_GT(available.height(), 200);
    for (bool shown : {false, true})
        for (TFormBorderStyle border : {bsNone, bsSizeable}) {
            SCOPED_TRACE(std::string(shown ? "shown" : "hidden") +
                         (border == bsNone ? ", no border" : ", sizeable"));
            // A new form for each of the four combinations, so none starts out maximised by the
            // one before.
            auto form = std::make_unique<TForm>();
            form->SetBorderStyle(border);
            form->SetClientSize(300, 200);
            if (shown) {
                form->Show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
            }
            form->SetWindowState(wsMaximized);
            // No events have run since the call, so state, client size and image must all have
            // changed within it.
            EXPECT_EQ(form->WindowState(), wsMaximized);
            EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), available);
            EXPECT_EQ(form->ShownImage().size(), available);
            // The program's borderless window keeps that size; a frame may take its part.
            QApplication::processEvents();
            if (border == bsNone) {
                EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), available);
            } else {
                EXPECT_LE(form->ClientWidth(), available.width());
                // Up to 19 pixels of the width may go to the frame.
                EXPECT_GT(form->ClientWidth(), available.width() - 20);
            }
        }
}

TEST_F(FormTest, PressesMovesAndReleasesReachTheHandlers)
{
    ShowForm();
    QWidget* w = form_->Widget();
    // `held` is the flag expected both in the press and in the move that follows it.
    const struct {
        Qt::MouseButton button;
        TMouseButton want;
        uint8_t held;
    } buttons[] = {{Qt::LeftButton, mbLeft, ssLeft},
                   {Qt::RightButton, mbRight, ssRight},
                   {Qt::MiddleButton, mbMiddle, ssMiddle}};
    for (const auto& b : buttons) {
        calls_.clear();
        // Each event has its own coordinates, so a position carried over from the one before would
        // be noticed.
        Send(w, QEvent::MouseButtonPress, {30, 40}, b.button, b.button);
        Send(w, QEvent::MouseMove, {31, 42}, Qt::NoButton, b.button);
        Send(w, QEvent::MouseButtonRelease, {32, 44}, b.button, Qt::NoButton);
        ASSERT_EQ(calls_.size(), 3u);
        EXPECT_EQ(calls_[0].kind, "down");
        EXPECT_EQ(calls_[0].button, b.want);
        EXPECT_EQ(calls_[0].shift, b.held);
        EXPECT_EQ(calls_[0].x, 30);
        EXPECT_EQ(calls_[0].y, 40);
        EXPECT_EQ(calls_[1].kind, "move");
        EXPECT_EQ(calls_[1].shift, b.held);
        EXPECT_EQ(calls_[1].x, 31);
        EXPECT_EQ(calls_[1].y, 42);
        EXPECT_EQ(calls_[2].kind, "up");
        EXPECT_EQ(calls_[2].button, b.want);
        EXPECT_EQ(calls_[2].x, 32);
        EXPECT_EQ(calls_[2].y, 44);
    }
    calls_.clear();
    // With no button down, the move must carry no flags at all.
    Send(w, QEvent::MouseMove, {60, 70}, Qt::NoButton, Qt::NoButton);
    Send(w, QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton,
         Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].shift, 0);
    EXPECT_EQ(calls_[1].shift, ssLeft | ssShift | ssCtrl);
    // Ends the press, so the form is not left with a button down.
    Send(w, QEvent::MouseButtonRelease, {5, 6}, Qt::LeftButton, Qt::NoButton);
}

// Through the window, as the window system delivers them: Qt turns the second press into
// a double click, which arrives as a press with ssDouble, and no other.
TEST_F(FormTest, ADoubleClicksSecondPressArrivesWithDouble)
{
    ShowForm();
    QWindow* window = form_->Widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Sends two full clicks, which is why two presses and two releases are expected.
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(50, 60));
    ASSERT_EQ(Count("down"), 2u);
    std::vector<MouseCall> downs;
    for (const MouseCall& c : calls_)
        if (c.kind == "down")
            downs.push_back(c);
    EXPECT_EQ(downs[0].shift, ssLeft);
    EXPECT_EQ(downs[1].shift, ssLeft | ssDouble);
    EXPECT_EQ(downs[1].x, 50);
    EXPECT_EQ(downs[1].y, 60);
    EXPECT_EQ(Count("up"), 2u);
}

TEST_F(FormTest, TheToolbarKeepsMousePressesFromTheForm)
{
    // Locals are destroyed in reverse order, so the buttons go before the bar, and the bar before
    // the fixture's form.
    TToolBar bar(form_.get(), "ToolBar1", 30);
    TSpeedButton button(&bar, "SpeedButton1");
    TToolButton separator(&bar, "ToolButton1");
    bar.Add(&button, 25, 25);
    bar.Add(&separator, 8, 25);
    ShowForm();
    // The test gives the bar no width or position: it must take the form's full width at the top
    // by itself.
    EXPECT_EQ(bar.Width(), form_->ClientWidth());
    EXPECT_EQ(bar.Top(), 0);

    // Qt passes a mouse event that a widget ignores on to its parent. The bar, the separator and
    // the button must therefore each stop every kind of press and release, or the form would hear
    // it.
    for (QWidget* target : {bar.Widget(), separator.Widget(), button.Widget()})
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            Send(target, QEvent::MouseButtonPress, {3, 3}, b, b);
            Send(target, QEvent::MouseMove, {4, 4}, Qt::NoButton, b);
            Send(target, QEvent::MouseButtonRelease, {4, 4}, b, Qt::NoButton);
            Send(target, QEvent::MouseButtonDblClick, {4, 4}, b, b);
            Send(target, QEvent::MouseButtonRelease, {4, 4}, b, Qt::NoButton);
        }
    // And through the window, which finds the child under the pointer.
    QWindow* window = form_->Widget()->windowHandle();
    // The button is 25 wide and the separator 8, so x 10 falls on the button, 29 on the separator
    // and 150 on the bare bar; y 1 tries the bar's edge.
    for (QPoint at : {QPoint(150, 10), QPoint(29, 10), QPoint(10, 10), QPoint(150, 1)})
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            QTest::mouseClick(window, b, {}, at);
    EXPECT_EQ(Count("down"), 0u);
    EXPECT_EQ(Count("up"), 0u);

    // Below the toolbar, the form's own area.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 80));
    ASSERT_EQ(Count("down"), 1u);
    EXPECT_EQ(calls_.back().kind, "up");
}

// Shown at its place and size, the window is activated once it is on the screen and before
// any paint reaches the form.
TEST_F(FormTest, ShowingActivatesTheExposedWindowBeforeAnyPaint)
{
    int paints = 0, activations = 0;
    bool exposedAtActivation = false;
    QRect geometryAtActivation;
    form_->SetBorderStyle(bsNone);
    form_->SetPosition(30, 20);
    form_->OnPaint = [&](TObject*) { ++paints; };
    form_->OnActivate = [&](TObject*) {
        ++activations;
        EXPECT_EQ(paints, 0);
        const QWindow* window = form_->Widget()->windowHandle();
        // The native window may not exist yet, so the pointer is checked before it is asked.
        exposedAtActivation = window && window->isExposed();
        geometryAtActivation = form_->Widget()->geometry();
    };
    form_->Show();
    // Checked before any events are run here, so the activation must have happened inside Show.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(exposedAtActivation);
    // Position 30, 20 with the client size from SetUp; without a border there is no frame to shift
    // it.
    EXPECT_EQ(geometryAtActivation, QRect(30, 20, 200, 150));
    QApplication::processEvents();
    EXPECT_GE(paints, 1);
    // The form is already visible, so showing it again must not activate it a second time.
    form_->Show();
    EXPECT_EQ(activations, 1);
}

// The window system's expose, as it reaches the window: Qt would show its stored copy.
TEST_F(FormTest, AnExposedAreaIsPaintedAndOnlyIt)
{
    ShowForm();
    form_->OnPaint = [&](TObject*) {
        form_->Canvas()->Brush()->SetColor(clBlue);
        form_->Canvas()->FillRect({0, 0, 200, 150});
    };
    // Proves the handler's blue on the whole form, then lime hides it. Blue seen after this can
    // come just from the paint that the expose causes.
    form_->Repaint();
    form_->Canvas()->Brush()->SetColor(clLime);
    form_->Canvas()->FillRect({0, 0, 200, 150});
    QApplication::processEvents();
    ASSERT_EQ(form_->ShownImage().pixel(100, 100), 0xFF00FF00u);

    // Also where our own change was still waiting to be shown.
    const QRect ours(40, 30, 25, 40), area(50, 40, 30, 20);
    form_->Canvas()->Brush()->SetColor(clRed);
    // FillRect leaves out its right and bottom edges while QRect's right() and bottom() are inside
    // it, hence the + 1: columns 40 to 64 need a right edge of 65. No events run between this and
    // the expose, so the red is still waiting.
    form_->Canvas()->FillRect({ours.left(), ours.top(), ours.right() + 1, ours.bottom() + 1});
    QExposeEvent expose{QRegion(area)};
    QCoreApplication::sendEvent(form_->Widget()->windowHandle(), &expose);
    QApplication::processEvents();
    const QImage& image = form_->ShownImage();
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // The exposed area is asked first, so the overlap must be blue: the paint wins over
            // the red drawn before it.
            const QRgb want = area.contains(x, y)   ? 0xFF0000FFu
                              : ours.contains(x, y) ? 0xFFFF0000u
                                                    : 0xFF00FF00u;
            if (image.pixel(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << ", " << y;
        }
    EXPECT_EQ(wrong, 0);
}

// Through the window, with Qt's own routing: only a left press on the form's area holds the
// mouse for the form, and a release over its area reaches it whatever was pressed before.
TEST_F(FormTest, OnlyALeftPressHoldsTheMouseAndEveryReleaseOverTheFormReachesIt)
{
    TToolBar bar(form_.get(), "ToolBar1", 30);
    TSpeedButton button(&bar, "SpeedButton1");
    bar.Add(&button, 25, 25);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    QWindow* window = form_->Widget()->windowHandle();
    // The form is 200 wide, so x 250 lies outside it; 150, 10 is on the bar but clear of its
    // button.
    const QPoint sheet(150, 80), sheet2(120, 100), toolbar(150, 10), onButton(10, 10), outside(250, 80);

    // Every case presses on the form's own area; `ups` is how many releases the form must then
    // hear.
    const struct {
        const char* name;
        Qt::MouseButton button;
        QPoint releaseAt;
        size_t ups;
    } cases[] = {
        {"right, released over the toolbar", Qt::RightButton, toolbar, 0},
        {"middle, released over the toolbar", Qt::MiddleButton, toolbar, 0},
        {"right, released outside", Qt::RightButton, outside, 0},
        {"right, released over the form", Qt::RightButton, sheet2, 1},
        {"left, released over the toolbar", Qt::LeftButton, toolbar, 1},
        {"left, released outside", Qt::LeftButton, outside, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        QTest::mousePress(window, c.button, {}, sheet);
        // The pointer moves first, so the release comes where it already is, as with a real mouse.
        QTest::mouseMove(window, c.releaseAt);
        QTest::mouseRelease(window, c.button, {}, c.releaseAt);
        EXPECT_EQ(Count("down"), 1u);
        EXPECT_EQ(Count("up"), c.ups);
    }

    // While the left button holds the mouse, another button's release reaches the form anywhere.
    calls_.clear();
    QTest::mousePress(window, Qt::LeftButton, {}, sheet);
    QTest::mousePress(window, Qt::RightButton, {}, sheet);
    QTest::mouseRelease(window, Qt::RightButton, {}, toolbar);
    QTest::mouseRelease(window, Qt::LeftButton, {}, toolbar);
    // Both releases happen over the toolbar and still count, because the left button was held from
    // a press on the form.
    EXPECT_EQ(Count("up"), 2u);

    // The right button held after a press on the form: the toolbar's button still clicks,
    // and the form hears nothing of it.
    calls_.clear();
    QTest::mousePress(window, Qt::RightButton, {}, sheet);
    QTest::mouseMove(window, onButton);
    QTest::mousePress(window, Qt::LeftButton, {}, onButton);
    QTest::mouseRelease(window, Qt::LeftButton, {}, onButton);
    QTest::mouseRelease(window, Qt::RightButton, {}, onButton);
    // Just this click counts: the left releases over the toolbar in the cases above were away from
    // the button.
    EXPECT_EQ(clicks, 1);
    // The one press is the right button's on the form; its release over the toolbar's button is
    // not reported to the form.
    EXPECT_EQ(Count("down"), 1u);
    EXPECT_EQ(Count("up"), 0u);

    // A release with no press on the window before it: over the form it reaches the form.
    calls_.clear();
    QTest::mouseRelease(window, Qt::LeftButton, {}, sheet);
    QTest::mouseRelease(window, Qt::RightButton, {}, toolbar);
    // Of the two releases just the one over the form arrives; the coordinates confirm which.
    ASSERT_EQ(Count("up"), 1u);
    EXPECT_EQ(calls_.back().x, sheet.x());
    EXPECT_EQ(calls_.back().y, sheet.y());
}

}  // namespace
