/*
 * Connects a form to Qt: events come in here, and the form's handlers and image do the work. Mouse
 * events pass eventFilter on the native window first, where the pressed buttons are tracked, then
 * reach Press, mouseMoveEvent or Release, which give them to the form, to a child control or to
 * nobody. An expose is marked on the form by the filter, and the paint that follows lets the form
 * redraw before its image is copied. The filter works only after WatchWindow has found a native
 * window.
 */
#include "vcl/FormWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include "vcl/Application.h"
#include "vcl/Forms.h"

namespace {

// Qt's buttons() counts the button of a press but no longer that of a release: letting go of left
// while right is held gives ssRight alone.
TShiftState ShiftOf(const QMouseEvent* event, bool isDouble)
{
    uint8_t flags = 0;
    const auto mods = event->modifiers();
    const auto buttons = event->buttons();
    if (mods & Qt::ShiftModifier)
        flags |= ssShift;
    if (mods & Qt::AltModifier)
        flags |= ssAlt;
    if (mods & Qt::ControlModifier)
        flags |= ssCtrl;
    if (buttons & Qt::LeftButton)
        flags |= ssLeft;
    if (buttons & Qt::RightButton)
        flags |= ssRight;
    if (buttons & Qt::MiddleButton)
        flags |= ssMiddle;
    if (isDouble)
        flags |= ssDouble;
    return flags;
}

// Leaves result unset when it returns false, so callers must test the return value first.
bool ButtonOf(Qt::MouseButton button, TMouseButton& result)
{
    switch (button) {
    case Qt::LeftButton: result = mbLeft; return true;
    case Qt::RightButton: result = mbRight; return true;
    case Qt::MiddleButton: result = mbMiddle; return true;
    default: return false;
    }
}

QRegion RegionOf(const QExposeEvent* event)
{
    // Qt keeps the exposed region to itself: the widget's paint that follows would only cover
    // what it already counts as changed.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return event->region();
    QT_WARNING_POP
}

}  // namespace

FormWidget::FormWidget(TForm& form) : FForm(form)
{
    // paintEvent covers its whole region from the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down.
    setMouseTracking(true);
}

void FormWidget::WatchWindow()
{
    QWindow* window = windowHandle();
    if (!window || window == FWatched)
        return;
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = window;
    window->installEventFilter(this);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FWatched)
        return false;
    switch (event->type()) {
    case QEvent::Expose: {
        // Marked changed before Qt handles the expose, so that its flush paints it first.
        const QRegion region = RegionOf(static_cast<QExposeEvent*>(event));
        if (!region.isEmpty())
            FForm.MarkExposed(region.boundingRect());
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The mask forgets buttons whose release was never seen: with left remembered but only
        // right now down, (left & right) | right leaves right.
        FPressedHere = (FPressedHere & e->buttons()) | e->button();
        return false;
    }
    case QEvent::MouseMove: FPressedHere &= static_cast<QMouseEvent*>(event)->buttons(); return false;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const bool pressedHere = FPressedHere & e->button();
        FPressedHere &= e->buttons();
        // While a button pressed here is still down, Qt delivers the release itself; calling
        // Release as well would report it twice.
        if (pressedHere || FPressedHere != Qt::NoButton)
            return false;
        // Pressed somewhere else (a box that closed at the press, another window): Qt would
        // drop it, while the form hears every release over its own area.
        Release(e);
        return true;
    }
    default: return false;
    }
}

void FormWidget::paintEvent(QPaintEvent* event)
{
    // Must come before the copy, since it may run OnPaint and change the image.
    FForm.HandleExpose(event->region());
    QPainter painter(this);
    const QImage& image = FForm.ShownImage();
    for (const QRect& r : event->region())
        painter.drawImage(r.topLeft(), image, r);
}

void FormWidget::resizeEvent(QResizeEvent*) { FForm.Realign(); }

void FormWidget::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (Application->MainForm() == &FForm)
        QCoreApplication::quit();
}

bool FormWidget::OverOwnArea(QPoint p) const { return rect().contains(p) && !childAt(p); }

void FormWidget::Forward(QWidget* target, QMouseEvent* e)
{
    QMouseEvent mapped(e->type(), target->mapFromGlobal(e->globalPosition()), e->globalPosition(),
                       e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(target, &mapped);
}

bool FormWidget::Forwarded(QMouseEvent* e)
{
    // Done before the forwarding test, so a left release that never arrived cannot leave the form
    // holding the mouse.
    if (!(e->buttons() & Qt::LeftButton))
        FHolding = false;
    if (!FForwarded)
        return false;
    Forward(FForwarded, e);
    return true;
}

void FormWidget::Press(QMouseEvent* e, bool isDouble)
{
    if (!FForm.Activated() || Forwarded(e))
        return;
    const QPoint p = e->position().toPoint();
    if (!FHolding && !OverOwnArea(p)) {
        // Only Qt's hold after another button's press brings this here: the press belongs to
        // the control under the pointer, and outside the window to nothing of ours.
        if (QWidget* child = rect().contains(p) ? childAt(p) : nullptr) {
            // Example: right goes down on the form, then left over a toolbar; the toolbar gets the
            // left press, and later events too until left is released.
            FForwarded = child;
            FForwardedButton = e->button();
            Forward(child, e);
        }
        return;
    }
    if (e->button() == Qt::LeftButton)
        FHolding = true;
    TMouseButton button;
    if (ButtonOf(e->button(), button) && FForm.OnMouseDown)
        Application->Guard([&] { FForm.OnMouseDown(&FForm, button, ShiftOf(e, isDouble), p.x(), p.y()); });
}

void FormWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!FForm.Activated() || Forwarded(e))
        return;
    const QPoint p = e->position().toPoint();
    // During a hold, points outside the window pass as well, so handlers can get negative
    // coordinates.
    if (!FHolding && !OverOwnArea(p))
        return;
    if (FForm.OnMouseMove)
        Application->Guard([&] { FForm.OnMouseMove(&FForm, ShiftOf(e, false), p.x(), p.y()); });
}

void FormWidget::mouseReleaseEvent(QMouseEvent* e) { Release(e); }

void FormWidget::Release(QMouseEvent* e)
{
    if (!FForm.Activated())
        return;
    const QPoint p = mapFromGlobal(e->globalPosition()).toPoint();
    if (FForwarded) {
        // Kept in a local because the release that ends the forwarding must still reach the
        // control.
        QWidget* target = FForwarded;
        if (e->button() == FForwardedButton)
            FForwarded = nullptr;
        Forward(target, e);
        return;
    }
    // Worked out before the hold is cleared; otherwise a left drag ending outside the window, say
    // at x = -5, would never get its OnMouseUp.
    const bool reaches = FHolding || OverOwnArea(p);
    if (e->button() == Qt::LeftButton)
        FHolding = false;
    TMouseButton button;
    if (reaches && ButtonOf(e->button(), button) && FForm.OnMouseUp)
        Application->Guard([&] { FForm.OnMouseUp(&FForm, button, ShiftOf(e, false), p.x(), p.y()); });
}
