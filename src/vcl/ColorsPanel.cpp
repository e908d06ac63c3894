/*
 * Shows a grid of colour cells through a private Qt widget and turns mouse presses into a
 * selection. The widget keeps no state but a reference to its panel: a paint reads the cells,
 * colours and selected index from there, and a press goes back through CellAt and SetItemIndex.
 * Painting and hit testing both rest on CellRect, so they agree on the layout.
 */
#include "vcl/ColorsPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

#include "vcl/Application.h"

namespace {

// "RRGGBB" as written by people; colour values keep red in the low byte.
TColor ParseCell(const std::string& line)
{
    // Text without leading hex digits gives 0, which is black. "FF8000" becomes 0x0080FF: red and
    // blue change places, green stays.
    const unsigned long rgb = std::strtoul(line.c_str(), nullptr, 16) & 0xFFFFFFul;
    return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

QRect Grown(const TRect& r, int by)
{
    return QRect(r.Left - by, r.Top - by, r.Width() + 2 * by, r.Height() + 2 * by);
}

// The ordinary dotted focus rectangle: every other pixel of the outline, in a checkerboard
// from its top left corner. Drawn here rather than by the style, whose focus frames differ by
// style and may tint what lies inside them: a cell must always show its exact colour.
void DrawFocusDots(QPainter& painter, const QRect& r, const QColor& color)
{
    painter.setPen(color);
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y : {r.top(), r.bottom()})
            if ((x - r.left() + y - r.top()) % 2 == 0)
                painter.drawPoint(x, y);
    // The corners belong to the rows drawn above, so the columns leave them out.
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        for (int x : {r.left(), r.right()})
            if ((x - r.left() + y - r.top()) % 2 == 0)
                painter.drawPoint(x, y);
}

}  // namespace

class ColorsPanelWidget : public QWidget {
public:
    ColorsPanelWidget(TsColorsPanel& owner, QWidget* parent) : QWidget(parent), FOwner(owner)
    {
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect all = rect();
        painter.fillRect(all, palette().color(QPalette::Button));
        // A raised edge of one pixel.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(all.topLeft(), all.topRight());
        painter.drawLine(all.topLeft(), all.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(all.bottomLeft(), all.bottomRight());
        painter.drawLine(all.topRight(), all.bottomRight());
        for (int i = 0; i < FOwner.Count(); ++i) {
            const TRect r = FOwner.CellRect(i);
            painter.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()),
                             QColor::fromRgb(ColorToPixel(FOwner.CellColor(i))));
        }
        const int selected = FOwner.ItemIndex();
        // The index can lie past the end, as SetItemIndex takes any value and SetColors keeps the
        // old selection.
        if (selected < 0 || selected >= FOwner.Count())
            return;
        const TRect cell = FOwner.CellRect(selected);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::white);
        // A one-pixel pen draws an outline one pixel wider and higher than its rectangle, hence
        // the -1. For a cell over columns 6 to 26, the white ring lies on 5 and 27, the black one
        // on 4 and 28.
        painter.drawRect(Grown(cell, 1).adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawRect(Grown(cell, 2).adjusted(0, 0, -1, -1));
        if (hasFocus())
            DrawFocusDots(painter, Grown(cell, 4), palette().color(QPalette::WindowText));
    }
    // Any button selects; the focus comes first.
    void mousePressEvent(QMouseEvent* e) override
    {
        setFocus(Qt::MouseFocusReason);
        const QPoint p = e->position().toPoint();
        // A press beyond every cell's margin gives -1 and so clears the selection.
        Application->Guard([&] { FOwner.SetItemIndex(FOwner.CellAt(p.x(), p.y())); });
        e->accept();
    }
    // Qt sends the second press of a double click here instead of to mousePressEvent; forwarding
    // it lets quick presses on different cells each select.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    TsColorsPanel& FOwner;
};

// The widget is built before the panel's own members, so its constructor may only store the
// reference.
TsColorsPanel::TsColorsPanel(TControl* parent, const std::string& name)
    : TControl(name, new ColorsPanelWidget(*this, WidgetOf(parent)))
{
}

void TsColorsPanel::SetColors(const std::vector<std::string>& lines)
{
    FColors.clear();
    for (const std::string& line : lines)
        FColors.push_back(ParseCell(line));
    Widget()->update();
}

void TsColorsPanel::SetItemIndex(int value)
{
    if (value == FItemIndex)
        return;
    FItemIndex = value;
    // Unlike update(), this paints before returning, without waiting for the event loop.
    Widget()->repaint();
}

TColor TsColorsPanel::CellColor(int index) const
{
    return index >= 0 && index < Count() ? FColors[static_cast<size_t>(index)] : clWhite;
}

TColor TsColorsPanel::SelectedColor() const { return CellColor(FItemIndex); }

TRect TsColorsPanel::CellRect(int index) const
{
    // Cells run row by row; FColCount must not be 0. With 4 columns and the default sizes, index 5
    // is column 1, row 1, at (33, 33).
    const int column = index % FColCount, row = index / FColCount;
    const int left = FItemMargin + (FItemWidth + FItemMargin) * column;
    const int top = FItemMargin + (FItemHeight + FItemMargin) * row;
    return {left, top, left + FItemWidth, top + FItemHeight};
}

int TsColorsPanel::CellAt(int x, int y) const
{
    for (int i = 0; i < Count(); ++i) {
        const TRect r = CellRect(i);
        // Grown neighbours overlap in the gap between them, where the lower index wins: by default
        // x = 30 in the top row is cell 0, though cell 1 grown starts at 27.
        if (x >= r.Left - FItemMargin && x < r.Right + FItemMargin && y >= r.Top - FItemMargin &&
            y < r.Bottom + FItemMargin)
            return i;
    }
    return -1;
}
