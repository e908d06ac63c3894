#pragma once
// Speed buttons: push buttons that take no keyboard focus, with an optional group in which
// exactly one button is down. A group is the buttons of one index on one parent.
#include <string>

#include "vcl/Controls.h"

class TBitmap;

class TSpeedButton : public TControl {
public:
    TSpeedButton(TControl* parent, const std::string& name);

    // A 24-bit picture whose magenta pixels show as transparent; greyed while disabled.
    void SetGlyph(TBitmap* glyph);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    bool Down() const;
    // Putting a grouped button down puts the others of its group up.
    void SetDown(bool value);

    TNotifyEvent OnClick;

    // A completed left click: the group's rule, then OnClick.
    void Click();

private:
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
};
