#pragma once
// What the end-to-end tests know of the screen and the board: the size of the test's X
// screen, the colours they look for and where the toolbar's items are.
#include <QImage>
#include <QPoint>

inline constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
inline constexpr QRgb kBlack = 0xFF000000u, kSilver = 0xFFC0C0C0u, kWhite = 0xFFFFFFFFu;

// A pixel of a screenshot, opaque whatever the grab left in its alpha.
inline QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

// Toolbar places: the items are 33 high from this row, the buttons 33 wide from these left
// edges.
inline constexpr int kItemsTop = 4;
inline QPoint ButtonCentre(int left) { return {left + 16, kItemsTop + 16}; }
inline const QPoint kNew = ButtonCentre(0), kOpen = ButtonCentre(33), kSave = ButtonCentre(66);
inline const QPoint kUndo = ButtonCentre(107), kRedo = ButtonCentre(140);
inline const QPoint kEraser = ButtonCentre(243), kHighlighter = ButtonCentre(276),
                    kPencil = ButtonCentre(309);
inline const QPoint kWidth5 = ButtonCentre(614), kClose = ButtonCentre(717);
inline const QPoint kRedCell{342 + 43, kItemsTop + 16};
// Over the toolbar but on none of its items: the gap after Redo.
inline const QPoint kToolbarGap{200, kItemsTop + 16};
