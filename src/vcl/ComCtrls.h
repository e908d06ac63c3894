#pragma once
// The toolbar along a form's top and its separators.
#include <string>

#include "vcl/Controls.h"

class TForm;

class TToolBar : public TControl {
public:
    // Aligned to the top of the form over its whole width.
    TToolBar(TForm* form, const std::string& name, int height);

    // Places an item in the row, directly after the previous one.
    void Add(TControl* item, int width, int height);

private:
    int FNextLeft = 0;
};

// A separator: an empty gap of its width.
class TToolButton : public TControl {
public:
    TToolButton(TControl* parent, const std::string& name);
};
