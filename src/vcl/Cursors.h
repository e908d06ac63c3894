#pragma once
#include <QCursor>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

// Cursors as the program knows them from Windows: handles loaded from .cur files, and the
// screen's table that maps cursor numbers to them.

using TCursor = int16_t;  // cursor numbers
constexpr TCursor crDefault = 0;

struct CursorResource;  // opaque: holds a QCursor
using HCURSOR = CursorResource*;

// Loads a Windows cursor file. Gives nullptr for a file that is missing, unreadable, too large,
// truncated or not a cursor; it never shows or logs a message. Needs a QGuiApplication.
HCURSOR LoadCursorFromFileA(const char* fileName);

// Releases a handle from LoadCursorFromFileA; nullptr does nothing.
void DestroyCursor(HCURSOR cursor);

// How many cursor handles are alive, so that tests can see what is released.
int LiveCursorResources();

// The screen's table of cursors by number. It owns what is registered.
class TCursorTable {
public:
    TCursorTable() = default;
    TCursorTable(const TCursorTable&) = delete;
    TCursorTable& operator=(const TCursorTable&) = delete;
    ~TCursorTable();

    // Removes and releases any cursor under number; then registers handle (a null handle
    // registers nothing). A handle belongs to one number only; registering the one already
    // under number keeps it.
    void SetCursor(TCursor number, HCURSOR handle);
    bool HasCursor(TCursor number) const;
    // The cursor registered under number, or the standard arrow.
    QCursor Cursor(TCursor number) const;
    std::size_t Count() const;  // how many are registered

private:
    struct Release {
        void operator()(CursorResource* cursor) const { DestroyCursor(cursor); }
    };
    std::map<TCursor, std::unique_ptr<CursorResource, Release>> cursors_;
};
