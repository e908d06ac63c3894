#pragma once
// Forms, the program's windows. A form keeps an image of its client area, what the window
// shows: its canvas draws into that image, a paint composes it, and Qt only ever copies from
// it to the screen.
#include <QImage>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Canvas.h"
#include "vcl/Controls.h"
#include "vcl/Cursors.h"

class FormWidget;

enum TFormBorderStyle { bsNone, bsSizeable };
enum TWindowState { wsNormal, wsMaximized };

class TForm : public TControl {
public:
    explicit TForm(const std::string& name = {});
    ~TForm() override;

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
    // Shows the window and, the first time, activates it once it is on the screen.
    void Show();
    // A control that lies along the top, over the whole width, below those registered before.
    void RegisterTopAligned(TControl* control);

private:
    // The application object runs the create and destroy events; the widget reports what
    // the window system does.
    friend class TApplication;
    friend class FormWidget;
    void DoCreate();
    void DoDestroy();
    bool Activated() const { return FActivated; }
    void HandleExpose(const QRegion& region);
    // The window system uncovered this: the next paint paints it, whatever else it knows.
    void MarkExposed(const QRect& rect);
    void Realign();

    class FormCanvas;
    friend class FormCanvas;
    void Present(const QRect& rect);
    void PaintCycle(const QRect& area);
    void FitImage();

    std::unique_ptr<FormCanvas> FCanvas;
    QImage FShown;
    QRect FPending;    // changed pixels that only need copying to the screen
    QRegion FExposed;  // uncovered by the window system, to be painted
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
