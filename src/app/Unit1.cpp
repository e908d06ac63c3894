#include "app/Unit1.h"

TForm1* Form1 = nullptr;

int32_t PenWidth = 0;
TBitmap* SheetBitmap = nullptr;
int32_t FrameLeft = 0;
int32_t FrameTop = 0;
int32_t FrameRight = 0;
int32_t FrameBottom = 0;
bool Drawing = false;
std::vector<TBitmap*> History;
int32_t HistoryIndex = 0;

const std::string MakerCredit = "© 2026 tým Linarka";
const std::string CreditText = "Vytvořeno programem Linarka " + MakerCredit;

namespace {

// A paint draws its own lines and text on the canvases that strokes draw on; the stroke's
// next segment must still start where the last one ended.
class PenPositionKeeper {
public:
    PenPositionKeeper(TCanvas* window, TCanvas* sheet)
        : FWindow(window), FSheet(sheet), FWindowPos(window->PenPos()), FSheetPos(sheet->PenPos())
    {
    }
    ~PenPositionKeeper()
    {
        FWindow->SetPenPos(FWindowPos);
        FSheet->SetPenPos(FSheetPos);
    }

private:
    TCanvas* FWindow;
    TCanvas* FSheet;
    TPoint FWindowPos;
    TPoint FSheetPos;
};

}  // namespace

TForm1::TForm1() : TForm("Form1") {}

TForm1::~TForm1() = default;

void TForm1::FormActivate(TObject*)
{
    SetWindowState(wsMaximized);
    SheetBitmap = new TBitmap();
    SheetBitmap->SetWidth(ClientWidth());
    SheetBitmap->SetHeight(ClientHeight());
    SheetBitmap->Canvas()->Pen()->SetColor(clWhite);
    SheetBitmap->Canvas()->Brush()->SetStyle(bsSolid);
    SheetBitmap->Canvas()->Rectangle(0, 0, SheetBitmap->Width(), SheetBitmap->Height());
}

void TForm1::FormPaint(TObject*)
{
    TCanvas* sheet = SheetBitmap->Canvas();
    const PenPositionKeeper keeper(Canvas(), sheet);

    FrameLeft = 10;
    FrameTop = ToolBar1->Height() + 10;
    FrameBottom = ClientHeight() - 10;
    FrameRight = ClientWidth() - 10;

    Canvas()->Pen()->SetWidth(1);
    Canvas()->Pen()->SetColor(clSilver);
    Canvas()->Rectangle(FrameLeft, FrameTop, FrameRight, FrameBottom);

    // Five lines 20 pixels apart make a staff; 80 pixels separate the staves. A line needs
    // more than 80 pixels of room above the frame's bottom.
    Canvas()->Pen()->SetColor(clBlack);
    int32_t offset = 50;
    int32_t count = 0;
    while (FrameTop + offset + 80 < FrameBottom) {
        Canvas()->MoveTo(FrameLeft + 5, FrameTop + offset);
        Canvas()->LineTo(FrameRight - 5, FrameTop + offset);
        ++count;
        offset += count % 5 == 0 ? 80 : 20;
    }

    sheet->Font()->SetColor(clSilver);
    const int h = sheet->TextHeight("Y");
    sheet->TextOut(12, SheetBitmap->Height() - 12 - h, CreditText);

    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->BrushCopy(TRect{0, 0, ClientWidth(), ClientHeight()}, SheetBitmap,
                        TRect{0, 0, SheetBitmap->Width(), SheetBitmap->Height()}, clWhite);
}

void TForm1::SpeedButton11Click(TObject*)
{
    if (MessageDlg("Opravdu chcete ukončit aplikaci?", mtConfirmation, mbYesNo, 0) == mrNo)
        return;
    Close();
}
