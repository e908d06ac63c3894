/*
 * Holds the one global screen object; its cursor table is replaced whole, so a reference from
 * Cursors() dies with ReleaseCursors.
 */
#include "vcl/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "vcl/Cursors.h"

namespace {
TScreen theScreen;
}

TScreen* Screen = &theScreen;

TScreen::TScreen() : FCursors(std::make_unique<TCursorTable>()) {}

TScreen::~TScreen() = default;

void TScreen::ReleaseCursors() { FCursors = std::make_unique<TCursorTable>(); }

int TScreen::PixelDepth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}
