#pragma once
// The screen: what the display reports, and the table of cursors that the windows show.
#include <memory>

class TCursorTable;

class TScreen {
public:
    TScreen();
    ~TScreen();
    TCursorTable& Cursors() { return *FCursors; }
    // Releases every registered cursor while the window system is still there.
    void ReleaseCursors();
    // Bits per pixel of the display; 0 when it reports none.
    int PixelDepth() const;

private:
    std::unique_ptr<TCursorTable> FCursors;
};

extern TScreen* Screen;
