#pragma once
// An X server of the test's own with the program running in it, and the means to look at
// the screen and act on it as a person would.
#include <QImage>
#include <QRect>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class XSession {
public:
    XSession();
    ~XSession();
    bool Ok() const { return FDisplayNumber >= 0; }

    // Starts the program; false when its window does not appear.
    bool StartProgram();
    // Waits for the program to end; its exit status, or -1 when it is still running.
    int WaitForExit(double seconds);
    bool ProgramRunning();

    // xdotool with these arguments, in this display.
    bool Xdotool(const std::string& arguments);
    void Click(int x, int y);
    void Drag(int x1, int y1, int x2, int y2);
    void Key(const std::string& key);
    void Type(const std::string& text);
    // Waits until a top-level window with this exact name exists count times (or more).
    bool WaitForWindows(const std::string& name, int count, double seconds);
    // Waits until count windows of that name show and the newest of them has the keyboard, so
    // that keys go to it; that window, or 0.
    unsigned long WaitForDialog(const std::string& name, int count, double seconds);
    // Whether the keyboard goes to this window or one inside it.
    bool HasFocus(unsigned long window);
    int CountWindows(const std::string& name);
    unsigned long MainWindow();
    // Asks the window to close, as a window manager's close button does.
    void SendDeleteWindow(unsigned long window);
    // Waits until the program has handled all the input given to it so far, and has shown
    // any box that input opens: true once it has answered two pings in turn, the second sent
    // after the first answer (the program takes a whole batch of events before it handles
    // any of them, so the first answer may come before the input that preceded the ping).
    bool Settle(double seconds = 5);

    QImage Screenshot();
    void SaveScreenshot(const QImage& image, const std::string& name);
    // The image of the pointer as the X server shows it.
    QImage CursorImage(int& hotX, int& hotY);

    static void Pause(double seconds);
    // Looks again and again until the condition holds; false when it still does not after
    // that many seconds.
    static bool WaitUntil(double seconds, const std::function<bool()>& condition);

    // --- The window system around the program: windows of the test's own, window manager,
    // properties and pixels waited for.
    // Starts a window manager (openbox) in this display before the program and waits until
    // it manages the display; false when none runs.
    bool StartWindowManager();
    void StopWindowManager();
    // A window of the test's own over the screen, filled with a colour, that takes the
    // mouse presses made on it; mapped and drawn when the call returns.
    unsigned long MapCover(int x, int y, int width, int height, QRgb colour);
    void DestroyCover(unsigned long window);
    QRgb Pixel(int x, int y);
    // Waits until the screen shows that colour there.
    bool WaitForPixel(int x, int y, QRgb colour, double seconds);
    // The window's icon as the window system has it: each picture's width, height, pixels.
    std::vector<QImage> WindowIcons(unsigned long window);
    // The client area's place on the screen and size.
    QRect Geometry(unsigned long window);
    bool WaitForGeometry(unsigned long window, const QRect& geometry, double seconds);
    // Asks the window manager to maximise the window or to restore it.
    void SetMaximized(unsigned long window, bool maximized);

private:
    int FDisplayNumber = -1;
    pid_t FServer = -1;
    pid_t FProgram = -1;
    pid_t FWindowManager = -1;
    void* FDisplay = nullptr;

public:
    pid_t ProgramId() const { return FProgram; }
    // The running program's address space in bytes (its VmSize), -1 when unknown.
    long long AddressSpace();
    // Limits the running program's address space to this many bytes.
    bool LimitAddressSpace(long long bytes);
    // The visible top-level windows with this exact name, oldest first.
    QList<unsigned long> WindowsNamed(const std::string& name);
    // A text property of a window (WM_NAME, _NET_WM_NAME...); empty when it has none.
    std::string TextProperty(unsigned long window, const std::string& property);
    // The window's place and size on the screen, its frame included.
    QRect WindowRect(unsigned long window);
    // What the clipboard holds as text, asked of its owner; empty after the wait.
    std::string ClipboardText(double seconds = 2);
};
