#include "vcl/Buttons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "vcl/Application.h"
#include "vcl/Bitmap.h"

namespace {

std::vector<TSpeedButton*>& AllButtons()
{
    static std::vector<TSpeedButton*> buttons;
    return buttons;
}

}  // namespace

class SpeedButtonWidget : public QToolButton {
public:
    SpeedButtonWidget(TSpeedButton& owner, QWidget* parent) : QToolButton(parent), FOwner(owner)
    {
        setFocusPolicy(Qt::NoFocus);
        setAutoRaise(false);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(this, &QToolButton::clicked, this, [this] { FOwner.Click(); });
    }

protected:
    // The group's rule replaces Qt's toggling.
    void nextCheckState() override {}

private:
    TSpeedButton& FOwner;
};

TSpeedButton::TSpeedButton(TControl* parent, const std::string& name)
    : TControl(name), FWidget(new SpeedButtonWidget(*this, parent ? parent->Widget() : nullptr))
{
    AllButtons().push_back(this);
}

TSpeedButton::~TSpeedButton()
{
    auto& all = AllButtons();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The parent widget owns and deletes the Qt widget.
}

QWidget* TSpeedButton::Widget() const { return FWidget; }

void TSpeedButton::SetGlyph(TBitmap* glyph)
{
    QImage image(glyph->Width(), glyph->Height(), QImage::Format_ARGB32);
    for (int y = 0; y < glyph->Height(); ++y)
        for (int x = 0; x < glyph->Width(); ++x) {
            const TColor c = glyph->Pixel(x, y);
            image.setPixel(x, y, c == clFuchsia ? 0u : ColorToPixel(c));
        }
    FWidget->setIcon(QIcon(QPixmap::fromImage(image)));
    FWidget->setIconSize(image.size());
}

void TSpeedButton::SetGroupIndex(int value)
{
    FGroupIndex = value;
    FWidget->setCheckable(value > 0);
}

bool TSpeedButton::Down() const { return FWidget->isChecked(); }

void TSpeedButton::SetDown(bool value)
{
    if (FGroupIndex <= 0)
        return;
    FWidget->setChecked(value);
    if (!value)
        return;
    for (TSpeedButton* other : AllButtons())
        if (other != this && other->FGroupIndex == FGroupIndex &&
            other->FWidget->parentWidget() == FWidget->parentWidget())
            other->FWidget->setChecked(false);
}

void TSpeedButton::Click()
{
    if (FGroupIndex > 0) {
        if (!Down())
            SetDown(true);
        else if (FAllowAllUp)
            FWidget->setChecked(false);
    }
    if (OnClick)
        Application->Guard([&] { OnClick(this); });
}
