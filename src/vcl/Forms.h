#pragma once
// The application object, the screen and forms. A form keeps an image of its client area,
// what the window shows: its canvas draws into that image, a paint composes it, and Qt only
// ever copies from it to the screen.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRegion>

#include "vcl/Canvas.h"
#include "vcl/Controls.h"
#include "vcl/Cursors.h"

class QApplication;
class FormWidget;

enum TFormBorderStyle { bsNone, bsSizeable };
enum TWindowState { wsNormal, wsMaximized };

class TForm : public TControl {
public:
    explicit TForm(const std::string& name = {});
    ~TForm() override;
    QWidget* Widget() const override;

    // Settings of the layout.
    void SetBorderStyle(TFormBorderStyle value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    void SetClientSize(int width, int height);
    void SetPosition(int left, int top);

    int ClientWidth() const;
    int ClientHeight() const;
    TWindowState WindowState() const { return FWindowState; }
    // Maximising takes effect before the call returns: the window has the screen's available
    // area, from the window manager when one runs, and keeps its normal geometry for restoring.
    void SetWindowState(TWindowState value);

    // Outside a paint it draws straight onto what the window shows.
    TCanvas* Canvas();
    // Paints the whole client area now and shows the result before returning.
    void Repaint();
    // Paints are always composed off screen and shown in one piece; the setting is kept for
    // the program's sake.
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    TCursor Cursor() const { return FCursor; }
    // Shows over the form's own area, not over its child controls.
    void SetCursor(TCursor value);
    void Close();

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TNotifyEvent OnPaint;
    TNotifyEvent OnDestroy;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // What the window shows, client area only.
    const QImage& ShownImage();
    // Lays the form's components out; CreateForm calls it before the create event.
    virtual void InitializeComponent() {}

    // Used by the application object and the widget.
    void DoCreate();
    // Shows the window and, the first time, activates it once it is on the screen.
    void Show();
    void DoDestroy();
    bool Activated() const { return FActivated; }
    void HandleExpose(const QRegion& region);
    // The window system uncovered this: the next paint paints it, whatever else it knows.
    void MarkExposed(const QRect& rect);
    void Present(const QRect& rect);
    void RegisterTopAligned(TControl* control);
    void Realign();

private:
    class FormCanvas;
    friend class FormCanvas;
    void PaintCycle(const QRect& area);
    void FitImage();

    FormWidget* FWidget;
    std::unique_ptr<FormCanvas> FCanvas;
    QImage FShown;
    QRect FPending;         // changed pixels that only need copying to the screen
    QRegion FExposed;       // uncovered by the window system, to be painted
    bool FPainting = false;
    bool FActivated = false;
    bool FDestroyed = false;
    TColor FColor = clWhite;
    std::string FCaption;
    TWindowState FWindowState = wsNormal;
    bool FDoubleBuffered = false;
    TCursor FCursor = crDefault;
    std::vector<TControl*> FTopAligned;
};

class TScreen {
public:
    TCursorTable& Cursors() { return *FCursors; }
    // Releases every registered cursor while the window system is still there.
    void ReleaseCursors() { FCursors = std::make_unique<TCursorTable>(); }
    // Bits per pixel of the display; 0 when it reports none.
    int PixelDepth() const;

private:
    std::unique_ptr<TCursorTable> FCursors = std::make_unique<TCursorTable>();
};

class TApplication {
public:
    TApplication();
    ~TApplication();
    // Uses the running Qt application when there is one (tests), else starts one that reads
    // no command line.
    void Initialize();
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value);

    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = new T();
        reference = form;
        AddForm(form);
        form->InitializeComponent();
        form->DoCreate();
    }
    // Shows the main form and delivers events until it closes; then destroys the forms.
    void Run();
    TForm* MainForm() const { return FForms.empty() ? nullptr : FForms.front(); }
    std::string ExeName() const;

    // Runs one event handler; an error that escapes it is shown in the error box.
    template <class F>
    void Guard(F&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            ShowException(std::current_exception());
        }
    }
    void ShowException(std::exception_ptr error) noexcept;
    // Destroys every form created, running their destroy events.
    void DestroyForms();
    // Destroys the forms, releases the cursors and ends the Qt application it started, while
    // Qt's own statics are still there. Run ends with it; a program that never runs calls it.
    void Finish();

private:
    void AddForm(TForm* form);
    void LoadIcon();

    std::unique_ptr<QApplication> FOwnApp;
    std::string FTitle;
    std::vector<TForm*> FForms;
};

extern TApplication* Application;
extern TScreen* Screen;
