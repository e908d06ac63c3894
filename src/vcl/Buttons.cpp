/*
 * Builds speed buttons on QToolButton and keeps their group rule in place of Qt's own toggling. A
 * Qt click reaches Click, which settles the group first and then runs OnClick under the
 * application's guard. The widget's checked state is the one record of which button is down, and
 * the other members of a group are found among the children of the same parent widget.
 */
#include "vcl/Buttons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include "vcl/Application.h"
#include "vcl/Bitmap.h"

namespace {

class SpeedButtonWidget : public QToolButton {
public:
    SpeedButtonWidget(TSpeedButton& owner, QWidget* parent) : QToolButton(parent), FOwner(owner)
    {
        setFocusPolicy(Qt::NoFocus);
        setAutoRaise(false);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(this, &QToolButton::clicked, this, [this] { FOwner.Click(); });
    }
    TSpeedButton& Owner() const { return FOwner; }

protected:
    // The group's rule replaces Qt's toggling.
    void nextCheckState() override {}

private:
    TSpeedButton& FOwner;
};

QToolButton* ButtonOf(const TSpeedButton* button) { return static_cast<QToolButton*>(button->Widget()); }

}  // namespace

// The widget receives a reference to an object still under construction, so its constructor may
// only store it.
TSpeedButton::TSpeedButton(TControl* parent, const std::string& name)
    : TControl(name, new SpeedButtonWidget(*this, WidgetOf(parent)))
{
}

void TSpeedButton::SetGlyph(TBitmap* glyph)
{
    QImage image(glyph->Width(), glyph->Height(), QImage::Format_ARGB32);
    for (int y = 0; y < glyph->Height(); ++y)
        for (int x = 0; x < glyph->Width(); ++x) {
            const TColor c = glyph->Pixel(x, y);
            // Pixel value 0 has alpha 0, so fuchsia parts of the glyph let the button show
            // through.
            image.setPixel(x, y, c == clFuchsia ? 0u : ColorToPixel(c));
        }
    ButtonOf(this)->setIcon(QIcon(QPixmap::fromImage(image)));
    ButtonOf(this)->setIconSize(image.size());
}

void TSpeedButton::SetGroupIndex(int value)
{
    FGroupIndex = value;
    // Qt ignores setChecked on a button that is not checkable, so a button without a group cannot
    // stay down.
    ButtonOf(this)->setCheckable(value > 0);
}

bool TSpeedButton::Down() const { return ButtonOf(this)->isChecked(); }

void TSpeedButton::SetDown(bool value)
{
    if (FGroupIndex <= 0)
        return;
    ButtonOf(this)->setChecked(value);
    if (!value)
        return;
    const QWidget* parent = Widget()->parentWidget();
    if (!parent)
        return;
    for (QObject* child : parent->children()) {
        auto* other = dynamic_cast<SpeedButtonWidget*>(child);
        // Unchecking from code emits no clicked signal, so the other buttons' OnClick does not
        // run.
        if (other && other != Widget() && other->Owner().GroupIndex() == FGroupIndex)
            other->setChecked(false);
    }
}

void TSpeedButton::Click()
{
    // A button that is up goes down and raises the rest of its group. One that is already down
    // stays down, unless FAllowAllUp lets it rise and leave the group with none down.
    if (FGroupIndex > 0) {
        if (!Down())
            SetDown(true);
        else if (FAllowAllUp)
            ButtonOf(this)->setChecked(false);
    }
    if (OnClick)
        Application->Guard([&] { OnClick(this); });
}
