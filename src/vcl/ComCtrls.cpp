#include "vcl/ComCtrls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "vcl/Forms.h"

namespace {

constexpr int kEdgeHeight = 2;
// The items stand clear of the edge line by this much.
constexpr int kItemGap = 2;

// Takes every press on it, between its items included, so that none reaches the form.
class ToolBarWidget : public QWidget {
public:
    explicit ToolBarWidget(QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        // The form's drawing cursor belongs to the drawing area only.
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

TToolBar::TToolBar(TForm* form, const std::string& name, int height)
    : TControl(name, new ToolBarWidget(form->Widget()))
{
    Widget()->resize(form->ClientWidth(), height);
    form->RegisterTopAligned(this);
}

void TToolBar::Add(TControl* item, int width, int height)
{
    item->SetBounds(FNextLeft, kEdgeHeight + kItemGap, width, height);
    FNextLeft += width;
}

TToolButton::TToolButton(TControl* parent, const std::string& name)
    : TControl(name, new QWidget(parent->Widget()))
{
}
