/*
 * Runs forms on top of Qt windows, from creation through painting and input to an ordered
 * shutdown. Each form draws into an image in memory; a paint event first lets the form compose
 * what is newly exposed and then copies the image to the window. Drawing outside a paint changes
 * the image at once and only asks Qt for a copy, which FPending records so that OnPaint is not run
 * for it. The form's event handlers run through Application->Guard, so an exception ends in the
 * error box instead of unwinding into Qt.
 */
#include "vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>
#include <new>

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

namespace {

TApplication theApplication;
TScreen theScreen;

// Packs the state into bits: a left press with Shift held gives 1 | 8 = 9, and as a double click 9
// | 64 = 73. On a release Qt no longer lists the released button among those held, so its flag is
// absent.
TShiftState ShiftOf(const QMouseEvent* event, bool isDouble)
{
    uint8_t flags = 0;
    const auto mods = event->modifiers();
    const auto buttons = event->buttons();
    if (mods & Qt::ShiftModifier) flags |= ssShift;
    if (mods & Qt::AltModifier) flags |= ssAlt;
    if (mods & Qt::ControlModifier) flags |= ssCtrl;
    if (buttons & Qt::LeftButton) flags |= ssLeft;
    if (buttons & Qt::RightButton) flags |= ssRight;
    if (buttons & Qt::MiddleButton) flags |= ssMiddle;
    if (isDouble) flags |= ssDouble;
    return flags;
}

// Gives false and leaves result unset for other buttons; callers test this first, so they never
// read an unset button.
bool ButtonOf(Qt::MouseButton button, TMouseButton& result)
{
    switch (button) {
    case Qt::LeftButton: result = mbLeft; return true;
    case Qt::RightButton: result = mbRight; return true;
    case Qt::MiddleButton: result = mbMiddle; return true;
    default: return false;
    }
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

TApplication* Application = &theApplication;
TScreen* Screen = &theScreen;

// The form's Qt window: it turns Qt's events into the form's and copies the form's image.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm& form) : FForm(form)
    {
        // Qt need not erase the background, because paintEvent covers every exposed pixel from the
        // image.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, moves would arrive only while a button is held.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Has to come before the copy: it brings the image up to date for the exposed area.
        FForm.HandleExpose(event->region());
        QPainter painter(this);
        const QImage& image = FForm.ShownImage();
        for (const QRect& r : event->region())
            painter.drawImage(r.topLeft(), image, r);
    }
    void resizeEvent(QResizeEvent*) override { FForm.Realign(); }
    void mousePressEvent(QMouseEvent* e) override { Press(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Press(e, true); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        if (FForm.OnMouseMove)
            Application->Guard([&] { FForm.OnMouseMove(&FForm, ShiftOf(e, false), p.x(), p.y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        TMouseButton button;
        const QPoint p = e->position().toPoint();
        if (ButtonOf(e->button(), button) && FForm.OnMouseUp)
            Application->Guard([&] { FForm.OnMouseUp(&FForm, button, ShiftOf(e, false), p.x(), p.y()); });
    }
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        // Closing only hides the window; the form object lives until DestroyForms. Closing the
        // main form also ends the event loop in Run.
        if (Application->MainForm() == &FForm)
            QCoreApplication::quit();
    }

private:
    void Press(QMouseEvent* e, bool isDouble)
    {
        TMouseButton button;
        const QPoint p = e->position().toPoint();
        if (ButtonOf(e->button(), button) && FForm.OnMouseDown)
            Application->Guard([&] { FForm.OnMouseDown(&FForm, button, ShiftOf(e, isDouble), p.x(), p.y()); });
    }

    TForm& FForm;
};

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
    : TControl(name), FWidget(new FormWidget(*this)), FCanvas(std::make_unique<FormCanvas>(*this))
{
}

TForm::~TForm() { delete FWidget; }

QWidget* TForm::Widget() const { return FWidget; }

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    // Qt hides a visible window when this flag changes, so the style belongs before Show.
    FWidget->setWindowFlag(Qt::FramelessWindowHint, value == bsNone);
}

void TForm::SetCaption(const std::string& value)
{
    FCaption = value;
    FWidget->setWindowTitle(QString::fromStdString(value));
}

void TForm::SetClientSize(int width, int height) { FWidget->resize(width, height); }

void TForm::SetPosition(int left, int top) { FWidget->move(left, top); }

int TForm::ClientWidth() const { return FWidget->width(); }
int TForm::ClientHeight() const { return FWidget->height(); }

void TForm::SetWindowState(TWindowState value)
{
    FWindowState = value;
    if (value == wsMaximized) {
        QScreen* screen = FWidget->screen() ? FWidget->screen() : QGuiApplication::primaryScreen();
        if (screen)
            FWidget->setGeometry(screen->availableGeometry());
        FWidget->setWindowState(FWidget->windowState() | Qt::WindowMaximized);
    } else {
        FWidget->setWindowState(FWidget->windowState() & ~Qt::WindowMaximized);
    }
    FitImage();
}

TCanvas* TForm::Canvas() { return FCanvas.get(); }

void TForm::SetCursor(TCursor value)
{
    FCursor = value;
    // The widget gets a copy of the cursor, so registering another one under the same number shows
    // only after the next call.
    FWidget->setCursor(Screen->Cursors().Cursor(value));
}

void TForm::Close() { FWidget->close(); }

const QImage& TForm::ShownImage()
{
    FitImage();
    return FShown;
}

// Keeps the pixels while the size is unchanged. A new size starts again from the form's colour,
// and nothing of the old image is carried over.
void TForm::FitImage()
{
    const QSize size = FWidget->size();
    if (FShown.size() == size)
        return;
    QImage image(size, QImage::Format_RGB32);
    // A window with no area also yields a null image, which is not an error. FShown is assigned
    // only after this check, so a failed allocation leaves the old image in place.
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
    // Marks everything as already composed, so the paint event that repaint() delivers at once
    // only copies and does not run OnPaint again.
    FPending = FShown.rect();
    FWidget->repaint();
}

void TForm::HandleExpose(const QRegion& region)
{
    // Only what the window system asks for beyond our own changes needs a paint.
    const QRegion exposed = region.subtracted(QRegion(FPending));
    // Cleared at each paint event; a leftover would make a later real exposure look like the
    // form's own change and skip its paint. If 100 by 50 pixels are exposed and the left 40
    // columns were pending, the right 60 are painted.
    FPending = QRect();
    if (!exposed.isEmpty())
        PaintCycle(exposed.boundingRect());
}

void TForm::Present(const QRect& rect)
{
    // One bounding rectangle: moves come faster than paints, and a region of every segment
    // would grow without end. The image is up to date wherever it lies.
    FPending |= rect;
    FWidget->update(rect);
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
    // Showing activates the window once, before anything is painted; later activations
    // (a box or another program closing) are not reported.
    if (!FActivated) {
        // Set before the handler runs, so a handler that calls Show itself does not activate the
        // form twice.
        FActivated = true;
        if (OnActivate)
            Application->Guard([&] { OnActivate(this); });
    }
    FWidget->show();
}

void TForm::DoDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (OnDestroy)
        Application->Guard([&] { OnDestroy(this); });
}

int TScreen::PixelDepth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    // Every reported mouse move reaches the program: strokes are drawn from them.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    if (!QCoreApplication::instance()) {
        // QApplication keeps referring to argc and argv for its whole life, so they are static.
        static int argc = 1;
        static char name[] = "linarka";
        static char* argv[] = {name, nullptr};
        FOwnApp = std::make_unique<QApplication>(argc, argv);
    }
}

void TApplication::SetTitle(const std::string& value)
{
    FTitle = value;
    QCoreApplication::setApplicationName(QString::fromStdString(value));
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(value));
}

void TApplication::AddForm(TForm* form) { FForms.push_back(form); }

void TApplication::Run()
{
    if (TForm* main = MainForm()) {
        main->Show();
        QApplication::exec();
    }
    Finish();
}

// The order matters: forms own widgets and cursors hold pixmaps, and both need the Qt application,
// which therefore goes last. When Initialize found one already running, FOwnApp is empty and that
// application stays.
void TApplication::Finish()
{
    DestroyForms();
    Screen->ReleaseCursors();
    FOwnApp.reset();
}

void TApplication::DestroyForms()
{
    for (TForm* form : FForms) {
        // The destroy event runs while the form and its widget are still whole.
        form->DoDestroy();
        delete form;
    }
    FForms.clear();
}

std::string TApplication::ExeName() const { return ExecutablePath(); }

// Rethrows the stored error to sort it by type; bad_alloc is caught ahead of its base
// std::exception to get its own text.
void TApplication::ShowException(std::exception_ptr error) noexcept
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        UserInterface().ShowError(FTitle, ErrorBoxText(message));
    } catch (...) {
        // Nothing more can be done for an error box that fails itself.
    }
}
