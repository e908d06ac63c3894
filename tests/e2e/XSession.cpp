/*
 * Starts a virtual X server, the program under test and, on request, a window manager as child
 * processes, then drives and inspects them from the test. The constructor has to succeed first: it
 * sets DISPLAY, which the later children and each xdotool command inherit. Input goes out through
 * xdotool or as X client messages, and results are read back over the shared connection FDisplay
 * or from xdotool's window searches. As the processes run independently, most results are polled
 * for until a deadline. The stored process ids tell the destructor which children are left to
 * stop.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

std::string Env(const char* name)
{
    // An unset variable reads as empty, since building a std::string from a null pointer is
    // undefined.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The command runs in a shell, so it may hold pipes and redirections. Only its standard output
// comes back; a command that fails to start looks the same as one that prints nothing.
std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

}  // namespace

void XSession::Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The condition is tested before the clock, so it runs at least once even with zero seconds. The
// deadline is looked at only between tests, so a slow condition can overrun it.
bool XSession::WaitUntil(double seconds, const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Pause(0.02);
    }
    return true;
}

// Xvfb picks a free display itself and writes its number to the pipe once it accepts connections.
// Reading that line thus gives the number and also waits for the server: "99" and a newline become
// DISPLAY ":99".
XSession::XSession()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    FServer = fork();
    if (FServer == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // The write end of the pipe stays open across exec, which is how Xvfb can write to it.
        // With -noreset the server keeps its state when its last client disconnects.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the write end: otherwise, if Xvfb ended without a number,
    // the read below would never see end of file and would block forever.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    FDisplayNumber = std::stoi(number);
    // This replaces any DISPLAY inherited from a desktop session, and must come before
    // XOpenDisplay(nullptr), which reads it.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    FDisplay = XOpenDisplay(nullptr);
    if (!FDisplay)
        FDisplayNumber = -1;
}

// Clients go before the server. Closing FDisplay after the server had gone would make Xlib's
// default handler for a lost connection exit the whole test process.
XSession::~XSession()
{
    // ProgramRunning also collects a program that has already ended, so the signal goes only to
    // one still alive. Each waitpid after a kill keeps a zombie from staying behind.
    if (FProgram > 0 && ProgramRunning()) {
        kill(FProgram, SIGKILL);
        waitpid(FProgram, nullptr, 0);
    }
    if (FWindowManager > 0) {
        kill(FWindowManager, SIGTERM);
        waitpid(FWindowManager, nullptr, 0);
    }
    if (FDisplay)
        XCloseDisplay(Dpy(FDisplay));
    if (FServer > 0) {
        kill(FServer, SIGTERM);
        waitpid(FServer, nullptr, 0);
    }
}

// Returns once a visible window has exactly the program's title. A failed exec is not reported
// separately: it shows as the 15 seconds running out. The platform variable is set in the child
// alone.
bool XSession::StartProgram()
{
    FProgram = fork();
    if (FProgram == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const std::string bin = Env("LINARKA_BIN");
        execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return WaitForWindows("Linarka", 1, 15);
}

// Gives the exit code, or 128 plus the signal number as shells do, so a program ended by SIGKILL
// (9) gives 137. A result of -1 means the deadline passed first.
int XSession::WaitForExit(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(FProgram, &status, WNOHANG) == FProgram) {
            // The process has been collected, so its id may be reused; clearing it keeps the
            // destructor from signalling a stranger.
            FProgram = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        Pause(0.05);
    }
    return -1;
}

// With WNOHANG, waitpid returns 0 while the child runs. If it has ended, this call collects it and
// its exit status is used up, so WaitForExit must come first when the status matters.
bool XSession::ProgramRunning() { return FProgram > 0 && waitpid(FProgram, nullptr, WNOHANG) == 0; }

// Blocks until xdotool has ended, so successive calls give their input in order. The arguments
// pass through a shell and need its quoting.
bool XSession::Xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The X server hands the program its input in the order given, so none of these waits for
// the program: what follows is queued behind it, and a test waits for what it wants to see.
void XSession::Click(int x, int y)
{
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void XSession::Drag(int x1, int y1, int x2, int y2)
{
    Xdotool("mousemove " + std::to_string(x1) + " " + std::to_string(y1) + " mousedown 1");
    const int steps = 20;
    // Multiplying before dividing keeps short drags moving and makes the last step land exactly on
    // the end point. From 90 to 115 the first steps give 91, 92, 93, and step 20 gives 115.
    for (int i = 1; i <= steps; ++i)
        Xdotool("mousemove " + std::to_string(x1 + (x2 - x1) * i / steps) + " " +
                std::to_string(y1 + (y2 - y1) * i / steps));
    Xdotool("mouseup 1");
}

void XSession::Key(const std::string& key) { Xdotool("key " + key); }

// The single quotes keep the shell from splitting or expanding the text, so the text must not
// contain one itself.
void XSession::Type(const std::string& text) { Xdotool("type --delay 5 '" + text + "'"); }

// xdotool prints one window id per line, so newlines are counted. The name is used as a regular
// expression anchored at both ends: "Linarka" does not match a longer title that contains it.
int XSession::CountWindows(const std::string& name)
{
    const std::string out = Capture("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null");
    int count = 0;
    for (char c : out)
        count += c == '\n';
    return count;
}

// Satisfied by at least that many windows, and asks nothing about the keyboard focus, unlike
// WaitForDialog.
bool XSession::WaitForWindows(const std::string& name, int count, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (CountWindows(name) >= count)
            return true;
        Pause(0.1);
    }
    return false;
}

// The count includes other windows of the same title: an error box titled like the main window
// needs 2. Waiting for the focus as well matters because keys sent earlier would go to another
// window. Gives 0 if either is missing at the deadline.
unsigned long XSession::WaitForDialog(const std::string& name, int count, double seconds)
{
    unsigned long newest = 0;
    const bool shown = WaitUntil(seconds, [&] {
        const QList<unsigned long> windows = WindowsNamed(name);
        // WindowsNamed sorts ascending, so the highest id is taken as the newest window.
        newest = windows.size() >= count ? windows.back() : 0;
        return newest != 0 && HasFocus(newest);
    });
    return shown ? newest : 0;
}

bool XSession::HasFocus(unsigned long window)
{
    // Climbs from the focused window through its parents until it meets the given one. No focus
    // and PointerRoot are special values, not windows to query, and reaching the root means the
    // focus lies elsewhere.
    Display* d = Dpy(FDisplay);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // The focus may lie on a window inside it.
    while (focus != 0 && focus != PointerRoot && focus != DefaultRootWindow(d)) {
        if (focus == window)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, focus, &root, &parent, &children, &count))
            return false;
        // Only the parent is wanted, but Xlib allocates the list of children too and leaves it to
        // the caller to free.
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

// Takes the first match xdotool lists, or gives 0 when no visible window has the title.
unsigned long XSession::MainWindow()
{
    const std::string out = Capture("xdotool search --onlyvisible --name '^Linarka$' 2>/dev/null | head -1");
    return out.empty() ? 0 : std::stoul(out);
}

namespace {

// A client message of 32-bit values about the window, as window managers take them.
XEvent ClientMessageOf(Display* d, unsigned long window, const char* type, std::initializer_list<long> values)
{
    // Zeroed first, so data values not given stay 0. A message of format 32 has room for five.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, type, False);
    event.xclient.format = 32;
    int i = 0;
    for (long value : values)
        event.xclient.data.l[i++] = value;
    return event;
}

}  // namespace

// Asks the window to close as a window manager does, leaving the decision to the program. The
// request is only buffered by Xlib until XFlush sends it.
void XSession::SendDeleteWindow(unsigned long window)
{
    Display* d = Dpy(FDisplay);
    XEvent event =
        ClientMessageOf(d, window, "WM_PROTOCOLS",
                        {static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False)), CurrentTime});
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
}

// Pings the program's window and waits for the echo, which shows that its event loop has got as
// far as the ping. The second ping goes out only after the first is answered, so it queues behind
// what arrived in between. The time limit holds for each round, so the call can take twice as
// long.
bool XSession::Settle(double seconds)
{
    const unsigned long window = MainWindow();
    if (window == 0)
        return false;
    // A connection of its own, so that the root window's traffic does not pile up in ours.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const Window root = DefaultRootWindow(d);
    // Selected before the first ping is sent, so that the answer cannot arrive unheard.
    XSelectInput(d, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False),
               ping = XInternAtom(d, "_NET_WM_PING", False);
    // Static, so that a late answer to a ping from an earlier call carries a different number and
    // is not taken for this one.
    static long token = 0;
    bool answered = true;
    for (int round = 0; round < 2 && answered; ++round) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = ++token;
        event.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(d, window, False, NoEventMask, &event);
        XFlush(d);
        // The answer comes back to the root window with the same contents.
        answered = WaitUntil(seconds, [&] {
            XEvent reply;
            while (XCheckTypedEvent(d, ClientMessage, &reply))
                if (reply.xclient.window == root && reply.xclient.message_type == protocols &&
                    static_cast<Atom>(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == token)
                    return true;
            return false;
        });
    }
    XCloseDisplay(d);
    return answered;
}

// --- The window system around the program.

namespace {

// A window manager following the EWMH convention names its check window in this property of the
// root. Reading an absent property also returns Success, hence the test that one item came back.
bool WindowManagerRunning(Display* d)
{
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data)
        XFree(data);
    return found;
}

}  // namespace

// Returns only once the window manager has announced itself, so a program started afterwards has
// its window managed from the beginning.
bool XSession::StartWindowManager()
{
    FWindowManager = fork();
    if (FWindowManager == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    Display* d = Dpy(FDisplay);
    return FWindowManager > 0 &&
           WaitUntil(10,
                     [&] {
                         // A nonzero result means there is no running child to wait for. Returning
                         // true merely ends the wait early; the check after it still decides the
                         // result.
                         if (waitpid(FWindowManager, nullptr, WNOHANG) != 0) {
                             FWindowManager = -1;  // it ended: nothing is left to stop
                             return true;
                         }
                         return WindowManagerRunning(d);
                     }) &&
           WindowManagerRunning(d);
}

void XSession::StopWindowManager()
{
    if (FWindowManager <= 0)
        return;
    kill(FWindowManager, SIGTERM);
    waitpid(FWindowManager, nullptr, 0);
    // Makes a second call, and the destructor, leave the ended process alone.
    FWindowManager = -1;
}

unsigned long XSession::MapCover(int x, int y, int width, int height, QRgb colour)
{
    Display* d = Dpy(FDisplay);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from moving or framing the cover, so it lies
    // exactly where asked.
    attributes.override_redirect = True;
    attributes.background_pixel = colour & 0xFFFFFFu;
    // With button events selected, a press on the cover starts the server's automatic grab for
    // this connection. Destroying the cover ends that grab, and the later release goes to what
    // lies under the pointer.
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
    const Window window =
        XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(d, window);
    XSync(d, False);
    // The server fills the background itself, and the centre pixel shows when it has: a cover at
    // 650, 60 of size 100 x 80 is checked at 700, 100.
    WaitForPixel(x + width / 2, y + height / 2, colour | 0xFF000000u, 5);
    return window;
}

void XSession::DestroyCover(unsigned long window)
{
    XDestroyWindow(Dpy(FDisplay), window);
    // After this the server has removed the window, but what lay beneath may not be repainted yet;
    // callers wait for that themselves.
    XSync(Dpy(FDisplay), False);
}

// Reads the root window, so it sees whatever is on top at that point, which must lie on the
// screen. The alpha bits are set to compare equal with opaque colours; the 0 for a failed read
// equals none of them.
QRgb XSession::Pixel(int x, int y)
{
    Display* d = Dpy(FDisplay);
    XImage* shot = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!shot)
        return 0;
    const QRgb pixel = static_cast<QRgb>(XGetPixel(shot, 0, 0)) | 0xFF000000u;
    XDestroyImage(shot);
    return pixel;
}

bool XSession::WaitForPixel(int x, int y, QRgb colour, double seconds)
{
    return WaitUntil(seconds, [&] { return Pixel(x, y) == colour; });
}

std::vector<QImage> XSession::WindowIcons(unsigned long window)
{
    Display* d = Dpy(FDisplay);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<QImage> icons;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 24, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) != Success ||
        !data)
        return icons;
    // Format 32 arrives as longs: width, height, then width x height ARGB pixels, repeated.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    // Each icon takes two header values and then its pixels: a 16 x 16 one fills 258 values, so
    // the next header is at index 258.
    for (unsigned long i = 0; i + 2 <= count;) {
        const unsigned long w = values[i], h = values[i + 1];
        i += 2;
        // A malformed entry ends the reading but keeps the icons found so far. The limit of 1024
        // also bounds w * h before it is used as a length.
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || i + w * h > count)
            break;
        QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32);
        // Pixels come row by row: in an icon 48 wide, index 50 is column 2 of row 1.
        for (unsigned long p = 0; p < w * h; ++p)
            image.setPixel(static_cast<int>(p % w), static_cast<int>(p / w),
                           static_cast<QRgb>(values[i + p]));
        icons.push_back(image);
        i += w * h;
    }
    XFree(data);
    return icons;
}

QRect XSession::Geometry(unsigned long window)
{
    Display* d = Dpy(FDisplay);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes))
        return {};
    int x = 0, y = 0;
    Window child;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own origin gives its place on the screen, without the frame.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool XSession::WaitForGeometry(unsigned long window, const QRect& geometry, double seconds)
{
    return WaitUntil(seconds, [&] { return Geometry(window) == geometry; });
}

void XSession::SetMaximized(unsigned long window, bool maximized)
{
    Display* d = Dpy(FDisplay);
    // The first value is 1 to add the states and 0 to remove them, and both directions travel in
    // one message. It goes to the root, where the window manager listens; without one, nothing
    // acts on it.
    XEvent event = ClientMessageOf(
        d, window, "_NET_WM_STATE",
        {maximized ? 1 : 0, static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
         static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 1});
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}

// --- The screen.

QImage XSession::Screenshot()
{
    Display* d = Dpy(FDisplay);
    XSync(d, False);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, root, &attributes);
    XImage* shot = XGetImage(d, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    // The server runs with a 24-bit screen, so each pixel value holds the colour's RGB bits and
    // only the alpha has to be added.
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            image.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y)) | 0xFF000000u);
    XDestroyImage(shot);
    return image;
}

void XSession::SaveScreenshot(const QImage& image, const std::string& name)
{
    const std::string folder = Env("LINARKA_SCREENSHOTS");
    // An unset or empty variable turns saving off.
    if (folder.empty())
        return;
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString(folder + "/" + name + ".png"));
}

// When no cursor can be read, the image is empty and the hotspot arguments keep their old values.
QImage XSession::CursorImage(int& hotX, int& hotY)
{
    XFixesCursorImage* cursor = XFixesGetCursorImage(Dpy(FDisplay));
    if (!cursor)
        return {};
    QImage image(cursor->width, cursor->height, QImage::Format_ARGB32);
    // XFixes delivers each pixel in an unsigned long, which is 64 bits wide on 64-bit Linux, so
    // the values are narrowed one by one instead of copied as a block.
    for (int y = 0; y < cursor->height; ++y)
        for (int x = 0; x < cursor->width; ++x)
            image.setPixel(x, y, static_cast<QRgb>(cursor->pixels[y * cursor->width + x]));
    hotX = cursor->xhot;
    hotY = cursor->yhot;
    XFree(cursor);
    return image;
}

// What follows reads windows' properties and places and limits the program's memory.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

long long XSession::AddressSpace()
{
    std::ifstream status("/proc/" + std::to_string(FProgram) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

bool XSession::LimitAddressSpace(long long bytes)
{
    // Soft and hard limit are set alike, so an unprivileged program cannot raise its limit again.
    // Memory already mapped stays; later requests beyond the limit fail.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return prlimit(FProgram, RLIMIT_AS, &limit, nullptr) == 0;
}

QList<unsigned long> XSession::WindowsNamed(const std::string& name)
{
    QList<unsigned long> windows;
    std::istringstream out(Capture("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null"));
    for (unsigned long window; out >> window;)
        windows.push_back(window);
    std::sort(windows.begin(), windows.end());
    return windows;
}

std::string XSession::TextProperty(unsigned long window, const std::string& property)
{
    Display* d = Dpy(FDisplay);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts 32-bit units, so at most 4096 bytes are read. An absent property, or one
    // not made of 8-bit items, gives an empty string.
    if (XGetWindowProperty(d, window, XInternAtom(d, property.c_str(), False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

// Unlike Geometry, this includes the window manager's frame and the X border.
QRect XSession::WindowRect(unsigned long window)
{
    Display* d = Dpy(FDisplay);
    // The outermost ancestor below the root is the frame, when a window manager made one.
    Window frame = window, root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(d, frame, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        frame = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, frame, &attributes))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, frame, root, 0, 0, &x, &y, &child);
    // The translated origin lies inside the border. With a border of 1, an origin of 100, 50 and a
    // size of 300 x 200 give 99, 49 and 302 x 202.
    return QRect(x - attributes.border_width, y - attributes.border_width,
                 attributes.width + 2 * attributes.border_width,
                 attributes.height + 2 * attributes.border_width);
}

// The clipboard's owner is asked to store its text as a property on a small unmapped window made
// for this call, and SelectionNotify tells when it has. The owner must be running to answer.
std::string XSession::ClipboardText(double seconds)
{
    Display* d = Dpy(FDisplay);
    const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom target = XInternAtom(d, "LINARKA_E2E_CLIPBOARD", False);
    XConvertSelection(d, clipboard, utf8, target, own, CurrentTime);
    XFlush(d);
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        XEvent event;
        if (XCheckTypedWindowEvent(d, own, SelectionNotify, &event)) {
            // None means that nobody owns the clipboard or that the owner cannot supply UTF-8. The
            // result is then empty, as it is after a timeout.
            if (event.xselection.property != None)
                text = TextProperty(own, "LINARKA_E2E_CLIPBOARD");
            break;
        }
        Pause(0.05);
    }
    XDestroyWindow(d, own);
    return text;
}
