// Strokes: a press, moves with the left button held, and the release.
#include "app/Unit1.h"

void TForm1::FormMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    SetDoubleBuffered(true);
    Canvas()->MoveTo(X, Y);
    SheetBitmap->Canvas()->MoveTo(X, Y);
    Drawing = true;
    // Keeps the sheet as it was before the first stroke, so that undo can get back to it; with a
    // history already there this adds nothing.
    RecordFirstSnapshot();
}

void TForm1::FormMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    if (!Shift.Contains(ssLeft) || !Drawing)
        return;
    TCanvas* sheet = SheetBitmap->Canvas();

    // Yellow ANDed with what lies under it: dark ink and the staff lines show through.
    if (SpeedButton13->Down()) {
        for (TCanvas* canvas : {sheet, Canvas()}) {
            canvas->Pen()->SetMode(pmMask);
            canvas->Pen()->SetColor(clYellow);
            canvas->Pen()->SetWidth(15);
            canvas->LineTo(X, Y);
            // Back to plain drawing, or later pencil lines and eraser squares would be ANDed with
            // the sheet too.
            canvas->Pen()->SetMode(pmCopy);
        }
    }
    if (SpeedButton1->Down()) {
        for (TCanvas* canvas : {sheet, Canvas()}) {
            canvas->Pen()->SetColor(sColorsPanel1->SelectedColor());
            canvas->Pen()->SetWidth(PenWidth);
            canvas->LineTo(X, Y);
        }
    }
    if (SpeedButton2->Down()) {
        // The white pen clears the square's border along with its inside; at X = 100 the corners
        // are 90 and 110.
        sheet->Pen()->SetColor(clWhite);
        sheet->Pen()->SetWidth(1);
        sheet->Brush()->SetStyle(bsSolid);
        sheet->Brush()->SetColor(clWhite);
        sheet->Rectangle(X - 10, Y - 10, X + 10, Y + 10);

        // The black outline goes to the window only, so snapshots, which copy SheetBitmap, do not
        // contain it.
        Canvas()->Pen()->SetColor(clBlack);
        Canvas()->Pen()->SetWidth(1);
        Canvas()->Brush()->SetStyle(bsClear);
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->Rectangle(X - 10, Y - 10, X + 10, Y + 10);
        Repaint();
    }
}

void TForm1::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // After the first stroke entry 0 is the sheet before it and entry 1 this result, with
    // HistoryIndex 1.
    AppendSnapshot();
    Drawing = false;
}
