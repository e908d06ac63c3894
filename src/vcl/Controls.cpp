/*
 * Forwards a control's geometry, hint and enabled state to its Qt widget, which must still exist
 * for these calls.
 */
#include "vcl/Controls.h"

#include <QString>
#include <QWidget>

TControl::TControl(const std::string& name, QWidget* widget) : TComponent(name), FWidget(widget) {}

// The QPointer turns null when a parent widget deletes this one first, so the delete then does
// nothing instead of freeing it twice.
TControl::~TControl() { delete FWidget.data(); }

QWidget* TControl::Widget() const { return FWidget.data(); }

int TControl::Left() const { return Widget()->x(); }
int TControl::Top() const { return Widget()->y(); }
int TControl::Width() const { return Widget()->width(); }
int TControl::Height() const { return Widget()->height(); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    Widget()->setGeometry(left, top, width, height);
}

void TControl::SetHint(const std::string& value)
{
    FHint = value;
    Widget()->setToolTip(QString::fromStdString(value));
}

bool TControl::Enabled() const { return Widget()->isEnabled(); }
void TControl::SetEnabled(bool value) { Widget()->setEnabled(value); }
