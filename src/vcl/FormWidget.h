#pragma once
// The form's Qt window: it turns Qt's events into the form's and copies the form's image.
//
// Qt holds the mouse for a window at every button's press and drops a release that comes
// without a press; a form holds it only from a left-button press on its own area to that
// button's release, and hears every release over its own area. The widget routes Qt's mouse
// events to that rule, and watches its window for exposes, which Qt would otherwise answer
// from its stored copy without a paint.
#include <QPointer>
#include <QWidget>

class TForm;

class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm& form);
    // Starts watching the native window; called once it exists.
    void WatchWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override { Press(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Press(e, true); }
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Press(QMouseEvent* e, bool isDouble);
    void Release(QMouseEvent* e);
    // Below the toolbar and inside the client area: where the form's own mouse events come from.
    bool OverOwnArea(QPoint p) const;
    void Forward(QWidget* target, QMouseEvent* e);
    // Ends a hold that the left button no longer makes, and hands the event on to the
    // control that took the press, if one did; true when it went there.
    bool Forwarded(QMouseEvent* e);

    TForm& FForm;
    QWindow* FWatched = nullptr;
    // A left press on the own area holds the mouse for the form until the left release.
    bool FHolding = false;
    // Buttons pressed on this window and not yet released, as the window system reported them.
    Qt::MouseButtons FPressedHere;
    // A child control pressed while Qt still held the mouse for the form after another
    // button's press; it gets that button's events until its release.
    QPointer<QWidget> FForwarded;
    Qt::MouseButton FForwardedButton = Qt::NoButton;
};
