#pragma once
// The real main window, made and shown as the program makes it, driven by Qt mouse events
// sent to its widgets. Boxes and dialogs are answered by a script.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ScriptedUserInterface.h"
#include "app/Unit1.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window as the program block does and shows it, which activates it. Every
    // paint from then on is counted in Paints.
    void StartApp();

    // Mouse events on the window's own area, in client coordinates.
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = {});
    void DoubleClickPress(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void Move(int x, int y, Qt::MouseButtons held = Qt::LeftButton);
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = {});
    // A left-button press at the first point, a move to each further point, a release at the last.
    void Stroke(const std::vector<QPoint>& points);
    // A click on a toolbar button, as the user gives it.
    void Click(TSpeedButton* button, Qt::MouseButton mouseButton = Qt::LeftButton);
    // A press on the colour panel at a point of its own.
    void PressPanel(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    // A press in the middle of one of the panel's five cells.
    void PressCell(int index) { PressPanel(6 + 27 * index + 10, 16); }

    // What the window shows, and the sheet's pixels, as colour values.
    TColor Shown(int x, int y);
    TColor Sheet(int x, int y) { return SheetBitmap->Pixel(x, y); }

    // What an action that should change nothing must leave as it was: the sheet, the history
    // and its buttons, the pictures in existence and the open files.
    struct BoardState {
        BoardState();
        void ExpectUnchanged() const;

        std::unique_ptr<TBitmap> Sheet;
        size_t HistorySize;
        int32_t Index;
        bool Undo;
        bool Redo;
        int Bitmaps;
        int Descriptors;
    };

    ScriptedUserInterface ui;
    int Paints = 0;
};

// The pen width buttons, for widths 1 to 5.
inline constexpr TSpeedButton* TForm1::*kWidths[] = {&TForm1::SpeedButton7, &TForm1::SpeedButton6,
                                                     &TForm1::SpeedButton5, &TForm1::SpeedButton4,
                                                     &TForm1::SpeedButton3};

// Pictures of one size with the same pixels.
bool SamePicture(TBitmap* a, TBitmap* b);
// A copy of the sheet's picture, to compare later states with.
std::unique_ptr<TBitmap> CopyOfSheet();
// A copy of what the window shows.
QImage CopyOfWindow();
// Every pixel of the rectangle (right and bottom outside) in one colour.
bool AreaIs(TBitmap* picture, const TRect& rect, TColor color);

// The credit line's box on the sheet: its width from the sheet's font, 13 rows high, 12 pixels
// from the left edge and 12 above the bottom.
TRect CreditBox();
