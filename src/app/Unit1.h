/*
 * Declares a form whose handlers work on one shared sheet bitmap, with the window as a view of it.
 * FormActivate creates the sheet at the client size, FormPaint draws the staves and copies the
 * sheet over them, Open loads into the sheet, and Save captures the window. The state lives in
 * globals, so free functions such as CaptureScreen reach it without being members. The form has to
 * be created and activated before anything touches SheetBitmap.
 */
#pragma once
// The main window of the drawing board and the state that its handlers share.
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/Application.h"
#include "vcl/Bitmap.h"
#include "vcl/Buttons.h"
#include "vcl/ColorsPanel.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Screen.h"

class TForm1 : public TForm {
public:
    // FormPaint and CaptureScreen read its height without a null check, so it must be set before
    // the first paint.
    TToolBar* ToolBar1 = nullptr;
    TSpeedButton* SpeedButton9 = nullptr;   // New
    TSpeedButton* SpeedButton8 = nullptr;   // Open
    TSpeedButton* SpeedButton10 = nullptr;  // Save
    TToolButton* ToolButton3 = nullptr;
    TSpeedButton* SpeedButton12 = nullptr;  // Undo
    TSpeedButton* SpeedButton14 = nullptr;  // Redo
    TToolButton* ToolButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;   // eraser
    TSpeedButton* SpeedButton13 = nullptr;  // highlighter
    TSpeedButton* SpeedButton1 = nullptr;   // pencil
    TsColorsPanel* sColorsPanel1 = nullptr;
    TSpeedButton* SpeedButton7 = nullptr;  // widths 1 to 5
    TSpeedButton* SpeedButton6 = nullptr;
    TSpeedButton* SpeedButton5 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TToolButton* ToolButton2 = nullptr;
    TSpeedButton* SpeedButton11 = nullptr;  // Close
    TOpenPictureDialog* OpenPictureDialog1 = nullptr;
    TSavePictureDialog* SavePictureDialog1 = nullptr;

    TForm1();
    ~TForm1() override;
    void InitializeComponent() override;

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormPaint(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormDestroy(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton12Click(TObject* Sender);
    void SpeedButton14Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton13Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton11Click(TObject* Sender);

private:
    // Deletes the components handed to Own when the form is destroyed; the fields above are plain
    // pointers and free nothing.
    std::vector<std::unique_ptr<TComponent>> FComponents;
    // Takes over a component made with new and returns the same pointer in its own type, ready to
    // be stored in a field. T must derive from TComponent.
    template <class T>
    T* Own(T* component)
    {
        FComponents.emplace_back(component);
        return component;
    }
};

extern TForm1* Form1;

// Module state shared by the handlers.
extern int32_t PenWidth;
// Null until FormActivate allocates it.
extern TBitmap* SheetBitmap;
// FormPaint recomputes all four edges on each paint, so they are zero before the first one. A 1920
// x 1080 client area gives a right edge of 1910 and a bottom edge of 1070.
extern int32_t FrameLeft;
extern int32_t FrameTop;
extern int32_t FrameRight;
extern int32_t FrameBottom;
extern bool Drawing;
extern std::vector<TBitmap*> History;
// Index into History; the newest snapshot sits at size() - 1.
extern int32_t HistoryIndex;

// CreditText is built from MakerCredit during static initialisation, so their definitions must
// keep this order.
extern const std::string MakerCredit;
extern const std::string CreditText;

// The history of sheet snapshots.
void RecordFirstSnapshot();
void AppendSnapshot();
void ClearHistory();

// Fills a new picture with what the window shows below the toolbar.
void CaptureScreen(TBitmap* picture);
