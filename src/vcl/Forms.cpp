#include "vcl/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

#include "vcl/Application.h"
#include "vcl/FormWidget.h"
#include "vcl/Screen.h"
#include "vcl/SysUtils.h"

namespace {

// A window manager announces itself on the root window of the X display.
bool WindowManagerRuns()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = atom->atom != XCB_ATOM_NONE && property && xcb_get_property_value_length(property) == 4;
    free(property);
    free(atom);
    return runs;
}

// Delivers events until the window system has answered, or for two seconds at most.
template <class Condition>
void DeliverEventsUntil(Condition done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

class TForm::FormCanvas : public TCanvas {
public:
    explicit FormCanvas(TForm& form) : FForm(form) {}

protected:
    // Fits the image to the window first, which may replace it, so a surface from before a resize
    // must not be kept. The stride counts pixels, not bytes: 400 bytes per line give 100.
    bool AcquireSurface(Surface& surface) override
    {
        FForm.FitImage();
        QImage& image = FForm.FShown;
        if (image.isNull())
            return false;
        surface = {reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                   image.bytesPerLine() / 4};
        return true;
    }
    void Changed(const TRect& rect) override
    {
        // During a paint no update is requested, since the paint event that started it, or the
        // repaint that follows it, copies the area anyway.
        if (!FForm.FPainting)
            FForm.Present(ToQRect(rect));
    }

private:
    TForm& FForm;
};

TForm::TForm(const std::string& name)
    : TControl(name, new FormWidget(*this)), FCanvas(std::make_unique<FormCanvas>(*this))
{
}

TForm::~TForm() = default;

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    Widget()->setWindowFlag(Qt::FramelessWindowHint, value == bsNone);
}

void TForm::SetCaption(const std::string& value)
{
    FCaption = value;
    Widget()->setWindowTitle(QString::fromStdString(value));
}

void TForm::SetClientSize(int width, int height) { Widget()->resize(width, height); }

void TForm::SetPosition(int left, int top) { Widget()->move(left, top); }

int TForm::ClientWidth() const { return Widget()->width(); }
int TForm::ClientHeight() const { return Widget()->height(); }

void TForm::SetWindowState(TWindowState value)
{
    FWindowState = value;
    if (value == wsMaximized) {
        // Qt keeps the geometry from before as the normal one, for restoring; the state comes
        // first for that. A window manager then gives the window its size, and takes a size
        // of ours as the end of maximising, so it is waited for; without one nobody else will.
        const QSize normal = Widget()->size();
        Widget()->setWindowState(Widget()->windowState() | Qt::WindowMaximized);
        QScreen* screen = Widget()->screen() ? Widget()->screen() : QGuiApplication::primaryScreen();
        if (Widget()->isVisible() && WindowManagerRuns())
            DeliverEventsUntil([&] { return Widget()->size() != normal; });
        if (screen && Widget()->size() == normal)
            Widget()->setGeometry(screen->availableGeometry());
    } else if (Widget()->windowState() & Qt::WindowMaximized) {
        const QRect normal = Widget()->normalGeometry();
        Widget()->setWindowState(Widget()->windowState() & ~Qt::WindowMaximized);
        if (normal.isValid() && !WindowManagerRuns())
            Widget()->setGeometry(normal);
    }
    FitImage();
}

TCanvas* TForm::Canvas() { return FCanvas.get(); }

void TForm::SetCursor(TCursor value)
{
    FCursor = value;
    Widget()->setCursor(Screen->Cursors().Cursor(value));
}

void TForm::Close() { Widget()->close(); }

const QImage& TForm::ShownImage()
{
    FitImage();
    return FShown;
}

void TForm::FitImage()
{
    const QSize size = Widget()->size();
    if (FShown.size() == size)
        return;
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull() && !size.isEmpty())
        throw EOutOfMemory();
    image.fill(QColor::fromRgb(ColorToPixel(FColor)));
    FShown = image;
}

void TForm::PaintCycle(const QRect& area)
{
    FitImage();
    const QRect rect = area.intersected(FShown.rect());
    if (rect.isEmpty())
        return;
    // The temporary painter ends with this statement, so it has let go of the image before the
    // canvas draws into it.
    QPainter(&FShown).fillRect(rect, QColor::fromRgb(ColorToPixel(FColor)));
    FPainting = true;
    // QRect's right and bottom are the last pixels inside, TRect's lie just outside: left 10 and
    // width 5 give right() 14, hence 15.
    FCanvas->SetClipRect(TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
    if (OnPaint)
        Application->Guard([&] { OnPaint(this); });
    // Guard lets no exception out, so the clip and FPainting are reset even when the handler
    // fails.
    FCanvas->SetClipRect(std::nullopt);
    FPainting = false;
}

void TForm::Repaint()
{
    FitImage();
    PaintCycle(FShown.rect());
    FPending = FShown.rect();
    Widget()->repaint();
}

void TForm::HandleExpose(const QRegion& region)
{
    // Nothing is painted before the activation; it repaints the whole window.
    if (!FActivated)
        return;
    // Our own changes are in the image already and need only copying; whatever the window
    // system asks for beyond them, and everything it exposed, is painted.
    const QRegion exposed = region.subtracted(QRegion(FPending)) | FExposed.intersected(region);
    FPending = QRect();
    FExposed -= region;
    if (!exposed.isEmpty())
        PaintCycle(exposed.boundingRect());
}

void TForm::MarkExposed(const QRect& rect)
{
    FExposed |= rect;
    Widget()->update(rect);
}

void TForm::Present(const QRect& rect)
{
    // One bounding rectangle: moves come faster than paints, and a region of every segment
    // would grow without end. The image is up to date wherever it lies.
    FPending |= rect;
    Widget()->update(rect);
}

void TForm::RegisterTopAligned(TControl* control)
{
    FTopAligned.push_back(control);
    Realign();
}

// Stacks the controls in order of registration, each keeping its height: heights of 30 and 24 give
// tops of 0 and 30.
void TForm::Realign()
{
    int top = 0;
    for (TControl* control : FTopAligned) {
        control->SetBounds(0, top, ClientWidth(), control->Height());
        top += control->Height();
    }
}

void TForm::DoCreate()
{
    if (OnCreate)
        Application->Guard([&] { OnCreate(this); });
}

void TForm::Show()
{
    // The window appears at its normal place and size, which the window system keeps for
    // restoring it. Showing activates it once, before anything is painted; later activations
    // (a box or another program closing) are not reported.
    Widget()->show();
    static_cast<FormWidget*>(Widget())->WatchWindow();
    if (FActivated)
        return;
    // A window manager hears a change of state only from a window that is on the screen: the
    // activate handler may maximise it, so it waits for that.
    if (const QWindow* window = Widget()->windowHandle())
        DeliverEventsUntil([&] { return window->isExposed(); });
    if (OnActivate)
        Application->Guard([&] { OnActivate(this); });
    // Paints and mouse events reach the form from here on; what was held back is painted now.
    FActivated = true;
    Widget()->update();
}

void TForm::DoDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (OnDestroy)
        Application->Guard([&] { OnDestroy(this); });
}
