// Opening a picture as the sheet, and saving what the window shows.
#include <memory>

#include "app/Unit1.h"
#include "vcl/SysUtils.h"

void TForm1::SpeedButton8Click(TObject*)
{
    if (!OpenPictureDialog1->Execute())
        return;
    SheetBitmap->LoadFromFile(OpenPictureDialog1->FileName);
    Repaint();
}

void CaptureScreen(TBitmap* picture)
{
    const int top = Form1->ToolBar1->Height() + 10;
    const TRect rect{0, top, Form1->ClientWidth(), Form1->ClientHeight()};
    picture->SetHeight(rect.Bottom);
    picture->SetWidth(rect.Right);
    // What the window shows is kept by the window itself: no other window can be copied
    // into the file, wherever the window stands on the desktop.
    picture->Canvas()->CopyRect(rect, Form1->Canvas(), rect);
}

void TForm1::SpeedButton10Click(TObject*)
{
    if (!SavePictureDialog1->Execute())
        return;
    Repaint();
    const auto picture = std::make_unique<TBitmap>();
    CaptureScreen(picture.get());
    picture->SaveToFile(ChangeFileExt(SavePictureDialog1->FileName, ".bmp"));
}
