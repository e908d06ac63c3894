#pragma once
// A panel of colour cells, laid out in rows and columns, one of which may be selected.
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

class TsColorsPanel : public TControl {
public:
    TsColorsPanel(TControl* parent, const std::string& name);

    // One hexadecimal RRGGBB line per cell.
    void SetColors(const std::vector<std::string>& lines);
    int Count() const { return static_cast<int>(FColors.size()); }
    void SetGrid(int rowCount, int colCount)
    {
        FRowCount = rowCount;
        FColCount = colCount;
    }
    void SetItemSize(int width, int height)
    {
        FItemWidth = width;
        FItemHeight = height;
    }
    void SetItemMargin(int value) { FItemMargin = value; }

    int ItemIndex() const { return FItemIndex; }
    // Selects a cell, or none with -1, and shows it at once.
    void SetItemIndex(int value);
    // The selected cell's colour; white while none is selected.
    TColor SelectedColor() const;
    TColor CellColor(int index) const;
    TRect CellRect(int index) const;
    // The first cell whose rectangle grown by the margin holds the point, or -1.
    int CellAt(int x, int y) const;

private:
    std::vector<TColor> FColors;
    int FRowCount = 1;
    int FColCount = 1;
    int FItemWidth = 21;
    int FItemHeight = 21;
    int FItemMargin = 6;
    int FItemIndex = -1;
};
