#include "vcl/Forms.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <new>

#include "vcl/Dialogs.h"
#include "vcl/FormWidget.h"
#include "vcl/SysUtils.h"

namespace {

TApplication theApplication;
TScreen theScreen;

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

TApplication* Application = &theApplication;
TScreen* Screen = &theScreen;

class TForm::FormCanvas : public TCanvas {
public:
    explicit FormCanvas(TForm& form) : FForm(form) {}

protected:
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
        // Qt keeps the geometry from before as the normal one, for restoring; the state comes
        // first for that. Without a window manager nobody else gives it the screen's size.
        FWidget->setWindowState(FWidget->windowState() | Qt::WindowMaximized);
        QScreen* screen = FWidget->screen() ? FWidget->screen() : QGuiApplication::primaryScreen();
        if (screen)
            FWidget->setGeometry(screen->availableGeometry());
    } else if (FWidget->windowState() & Qt::WindowMaximized) {
        const QRect normal = FWidget->normalGeometry();
        FWidget->setWindowState(FWidget->windowState() & ~Qt::WindowMaximized);
        if (normal.isValid())
            FWidget->setGeometry(normal);
    }
    FitImage();
}

TCanvas* TForm::Canvas() { return FCanvas.get(); }

void TForm::SetCursor(TCursor value)
{
    FCursor = value;
    FWidget->setCursor(Screen->Cursors().Cursor(value));
}

void TForm::Close() { FWidget->close(); }

const QImage& TForm::ShownImage()
{
    FitImage();
    return FShown;
}

void TForm::FitImage()
{
    const QSize size = FWidget->size();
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
    QPainter(&FShown).fillRect(rect, QColor::fromRgb(ColorToPixel(FColor)));
    FPainting = true;
    FCanvas->SetClipRect(TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
    if (OnPaint)
        Application->Guard([&] { OnPaint(this); });
    FCanvas->SetClipRect(std::nullopt);
    FPainting = false;
}

void TForm::Repaint()
{
    FitImage();
    PaintCycle(FShown.rect());
    FPending = FShown.rect();
    FWidget->repaint();
}

void TForm::HandleExpose(const QRegion& region)
{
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
    FWidget->update(rect);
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
    // The window appears at its normal place and size, which the window system keeps; showing
    // it activates it once, before anything is painted, and the activate handler may then
    // maximise it. Later activations (a box or another program closing) are not reported.
    FWidget->show();
    FWidget->WatchWindow();
    if (!FActivated) {
        FActivated = true;
        if (OnActivate)
            Application->Guard([&] { OnActivate(this); });
    }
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
        static int argc = 1;
        static char name[] = "linarka";
        static char* argv[] = {name, nullptr};
        FOwnApp = std::make_unique<QApplication>(argc, argv);
    }
    LoadIcon();
}

void TApplication::LoadIcon()
{
    // A program carries its icon, one picture per size, under this resource folder; every
    // window takes it from the application, so it must be set before the first is created.
    const QDir folder(QStringLiteral(":/icon"));
    QIcon icon;
    for (const QString& name : folder.entryList(QDir::Files))
        icon.addFile(folder.filePath(name));
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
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

void TApplication::Finish()
{
    DestroyForms();
    Screen->ReleaseCursors();
    FOwnApp.reset();
}

void TApplication::DestroyForms()
{
    for (TForm* form : FForms) {
        form->DoDestroy();
        delete form;
    }
    FForms.clear();
}

std::string TApplication::ExeName() const { return ExecutablePath(); }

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
