// The drawing settings: cursors, the tool buttons, the pencil's width and colour.
#include "app/Unit1.h"
#include "vcl/SysUtils.h"

namespace {

constexpr TCursor PencilCursor = 5;
constexpr TCursor EraserCursor = 6;

}  // namespace

void TForm1::FormCreate(TObject*)
{
    const std::string folder = ExtractFilePath(Application->ExeName());
    // A missing or unreadable cursor file leaves the standard arrow, without a word.
    Screen->Cursors().SetCursor(PencilCursor, LoadCursorFromFileA((folder + "img/tuzka.cur").c_str()));
    SetCursor(PencilCursor);
    Screen->Cursors().SetCursor(EraserCursor, LoadCursorFromFileA((folder + "img/guma.cur").c_str()));
    sColorsPanel1->SetItemIndex(0);
    PenWidth = 2;
}

void TForm1::SpeedButton1Click(TObject*) { SetCursor(PencilCursor); }

void TForm1::SpeedButton13Click(TObject*) { SetCursor(PencilCursor); }

void TForm1::SpeedButton2Click(TObject*) { SetCursor(EraserCursor); }

void TForm1::SpeedButton7Click(TObject* Sender) { PenWidth = static_cast<TComponent*>(Sender)->Tag(); }
