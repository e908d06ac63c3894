// The history of sheet snapshots, Undo, Redo, and New, which wipes the sheet.
#include <algorithm>
#include <memory>

#include "app/Unit1.h"

namespace {

int32_t LastIndex() { return static_cast<int32_t>(History.size()) - 1; }

void FreeSnapshots()
{
    for (TBitmap*& snapshot : History) {
        delete snapshot;
        snapshot = nullptr;
    }
}

}  // namespace

void AppendSnapshot()
{
    // The entry is added only once it is a complete copy, so that running out of memory
    // leaves the history as it was: room for it is made first, growing geometrically.
    if (History.size() == History.capacity())
        History.reserve(std::max<size_t>(16, 2 * History.capacity()));
    auto snapshot = std::make_unique<TBitmap>();
    snapshot->Assign(SheetBitmap);
    History.push_back(snapshot.release());
    HistoryIndex = LastIndex();
    Form1->SpeedButton12->SetEnabled(true);
}

void RecordFirstSnapshot()
{
    if (LastIndex() < 0)
        AppendSnapshot();
}

void ClearHistory()
{
    FreeSnapshots();
    History.clear();
    HistoryIndex = 0;
}

void TForm1::SpeedButton12Click(TObject*)
{
    if (HistoryIndex <= 1)
        SpeedButton12->SetEnabled(false);
    if (History.empty())
        return;
    if (HistoryIndex <= 0)
        return;
    --HistoryIndex;
    SheetBitmap->Assign(History[static_cast<size_t>(HistoryIndex)]);
    SpeedButton14->SetEnabled(true);
    Repaint();
}

void TForm1::SpeedButton14Click(TObject*)
{
    if (LastIndex() <= HistoryIndex + 1)
        SpeedButton14->SetEnabled(false);
    if (History.empty())
        return;
    if (LastIndex() <= HistoryIndex)
        return;
    SpeedButton12->SetEnabled(true);
    ++HistoryIndex;
    SheetBitmap->Assign(History[static_cast<size_t>(HistoryIndex)]);
    Repaint();
}

void TForm1::FormDestroy(TObject*)
{
    ClearHistory();
    delete SheetBitmap;
    SheetBitmap = nullptr;
}

void TForm1::SpeedButton9Click(TObject*)
{
    if (MessageDlg("Opravdu chcete vše smazat?", mtConfirmation, mbYesNo, 0) == mrNo)
        return;
    ClearHistory();
    SpeedButton12->SetEnabled(false);
    SpeedButton14->SetEnabled(false);
    TCanvas* sheet = SheetBitmap->Canvas();
    sheet->Brush()->SetColor(clWhite);
    sheet->Brush()->SetStyle(bsSolid);
    sheet->FillRect(TRect{0, 0, SheetBitmap->Width(), SheetBitmap->Height()});
    Repaint();
}
