// The boxes and file dialogs of the real program as the window system sees them.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Board.h"
#include "Sanitizers.h"
#include "XSession.h"

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.StartProgram()) << "the window did not appear";
        ASSERT_TRUE(x.WaitForPixel(640, 101, kBlack, 5)) << "the board was not drawn";
    }
    // The one window of that name beside the main window (the error box shares its title),
    // once it has the keyboard.
    unsigned long NewestWindow(const std::string& name, int count) { return x.WaitForDialog(name, count, 5); }
    bool Gone(const std::string& name, int remaining)
    {
        return XSession::WaitUntil(5, [&] { return x.WindowsNamed(name).size() <= remaining; });
    }
    void ExpectTitle(unsigned long window, const std::string& title)
    {
        EXPECT_EQ(x.TextProperty(window, "WM_NAME"), title);
        EXPECT_EQ(x.TextProperty(window, "_NET_WM_NAME"), title);
    }
    XSession x;
};

TEST_F(Dialogs, TheConfirmationBoxIsCalledConfirmAndSitsInTheMiddleOfTheScreen)
{
    QRect first;
    for (int opening = 0; opening < 2; ++opening) {
        x.Click(kClose.x(), kClose.y());
        const unsigned long box = NewestWindow("Confirm", 1);
        ASSERT_NE(box, 0u) << "opening " << opening;
        ExpectTitle(box, "Confirm");
        ExpectTitle(x.MainWindow(), "Linarka");

        const QRect place = x.WindowRect(box);
        EXPECT_LE(std::abs(place.center().x() - kScreenWidth / 2), 1) << opening;
        EXPECT_LE(std::abs(place.center().y() - kScreenHeight / 2), 1) << opening;
        if (opening == 0)
            first = place;
        EXPECT_EQ(place, first) << "the box moved between openings";

        // The buttons are the lowest thing in the box: their row is as far from either side.
        // Looked for until the box is drawn.
        QImage shot;
        int lowest = -1, left = -1, right = -1;
        XSession::WaitUntil(3, [&] {
            shot = x.Screenshot();
            const QRgb face = At(shot, place.left() + 3, place.bottom() - 3);
            lowest = left = right = -1;
            for (int y = place.bottom() - 3; y > place.center().y() && lowest < 0; --y)
                for (int px = place.left() + 3; px <= place.right() - 3; ++px)
                    if (At(shot, px, y) != face) {
                        lowest = y;
                        left = left < 0 ? px : left;
                        right = px;
                    }
            return lowest >= 0;
        });
        x.SaveScreenshot(shot, "confirm-" + std::to_string(opening));
        ASSERT_GE(lowest, 0) << "no buttons seen";
        EXPECT_LE(std::abs((left - place.left()) - (place.right() - right)), 2)
            << "buttons span " << left << ".." << right << " in " << place.left() << ".." << place.right();

        x.Key("Escape");
        ASSERT_TRUE(Gone("Confirm", 0));
    }
    EXPECT_TRUE(x.ProgramRunning());
}

// A window manager frames the box only once it is shown: the frame, caption bar included, is
// what sits in the middle.
class DialogsWithAWindowManager : public Dialogs {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        if (!x.StartWindowManager())
            GTEST_SKIP() << "no window manager to start";
        ASSERT_TRUE(x.StartProgram()) << "the window did not appear";
        ASSERT_TRUE(x.WaitForPixel(640, 101, kBlack, 5)) << "the board was not drawn";
    }
    void TearDown() override { x.StopWindowManager(); }
};

TEST_F(DialogsWithAWindowManager, TheConfirmationBoxsFrameSitsInTheMiddleOfTheScreen)
{
    for (int opening = 0; opening < 2; ++opening) {
        x.Click(kClose.x(), kClose.y());
        const unsigned long box = NewestWindow("Confirm", 1);
        ASSERT_NE(box, 0u) << "opening " << opening;
        ExpectTitle(box, "Confirm");
        QRect place;
        // The box settles once the window manager has framed and activated it.
        EXPECT_TRUE(XSession::WaitUntil(3,
                                        [&] {
                                            place = x.WindowRect(box);
                                            return std::abs(place.center().x() - kScreenWidth / 2) <= 1 &&
                                                   std::abs(place.center().y() - kScreenHeight / 2) <= 1;
                                        }))
            << opening << ": " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height();
        EXPECT_GT(place.height(), 88) << "no frame seen";
        x.Key("Escape");
        ASSERT_TRUE(Gone("Confirm", 0));
    }
}

TEST_F(Dialogs, FileDialogsAndTheErrorBoxCarryTheirOwnTitlesOnly)
{
    const auto dir = std::filesystem::temp_directory_path() / ("linarka-dialogs-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "one.bmp") << "B";

    x.Click(kSave.x(), kSave.y());
    const unsigned long save = NewestWindow("Save As", 1);
    ASSERT_NE(save, 0u);
    ExpectTitle(save, "Save As");
    x.Key("Escape");
    ASSERT_TRUE(Gone("Save As", 0));

    x.Click(kOpen.x(), kOpen.y());
    const unsigned long open = NewestWindow("Open", 1);
    ASSERT_NE(open, 0u);
    ExpectTitle(open, "Open");
    x.Xdotool("key ctrl+a");
    x.Type((dir / "one.bmp").string());
    x.Key("Return");

    const unsigned long error = NewestWindow("Linarka", 2);
    ASSERT_NE(error, 0u);
    EXPECT_NE(error, x.MainWindow());
    ExpectTitle(error, "Linarka");
    ExpectTitle(x.MainWindow(), "Linarka");
    x.Key("Return");
    EXPECT_TRUE(Gone("Linarka", 1));
    std::filesystem::remove_all(dir);
}

TEST_F(Dialogs, TypingAPathUnderProcLeavesTheDialogAnswering)
{
    // Only root can open /proc/kmsg, whose reading waits for kernel messages.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    x.Click(kOpen.x(), kOpen.y());
    ASSERT_NE(NewestWindow("Open", 1), 0u);
    x.Xdotool("key ctrl+a");
    x.Type("/proc/km");
    // The list of completions is filled by a thread of the dialog's own and shows in a window
    // without a name: there is nothing to wait for but the time it takes to come.
    XSession::Pause(1.0);
    // The first Escape closes the list of completions, the second the dialog.
    x.Key("Escape");
    x.Key("Escape");
    EXPECT_TRUE(Gone("Open", 0)) << "the dialog no longer answers";
    x.Click(kClose.x(), kClose.y());
    ASSERT_NE(NewestWindow("Confirm", 1), 0u);
    x.Key("Return");
    EXPECT_EQ(x.WaitForExit(5), 0);
}

// Strokes of a zigzag over the sheet: each one changes every tile of the bands it crosses,
// and a stroke over them all costs a whole picture. Stroke k runs along rows 52 + 64 j + 2 k,
// 2 pixels wide, so that each of kStrokes strokes owns row 180 + 2 k of band 2, where no staff
// line lies.
class OutOfMemory : public Dialogs {
protected:
    static constexpr int kStrokes = 32, kMarkBand = 2, kLastBand = 14;
    static int Row(int stroke, int band) { return 52 + 64 * band + 2 * stroke; }
    void Zigzag(int stroke, int firstBand, int lastBand)
    {
        std::string moves = "mousemove 20 " + std::to_string(Row(stroke, firstBand)) + " mousedown 1";
        for (int band = firstBand; band <= lastBand; ++band) {
            const std::string row = std::to_string(Row(stroke, band));
            const bool even = (band - firstBand) % 2 == 0;
            // Moves that follow each other too closely reach the program as one.
            moves += (even ? " sleep 0.01 mousemove 20 " : " sleep 0.01 mousemove 1260 ") + row;
            moves += (even ? " sleep 0.01 mousemove 1260 " : " sleep 0.01 mousemove 20 ") + row;
        }
        x.Xdotool(moves + " sleep 0.01 mouseup 1");
    }
    bool Shows(int stroke) { return At(x.Screenshot(), 640, Row(stroke, kMarkBand)) == kBlack; }
    bool ErrorBoxOrEnd() { return x.WindowsNamed("Linarka").size() >= 2 || !x.ProgramRunning(); }
};

TEST_F(OutOfMemory, TheErrorBoxSaysSoAndTheHistoryStaysWhole)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
    const long long limit = x.AddressSpace() + (80ll << 20);
    ASSERT_TRUE(x.LimitAddressSpace(limit));
    // Whole-sheet strokes first, then ever smaller ones: memory runs out with little to
    // spare, as it would for a person, and the box has nothing but the reserve to be built with.
    int failed = -1;
    for (int stroke = 0; stroke < kStrokes && failed < 0; ++stroke) {
        const long long left = limit - x.AddressSpace();
        if (left > (8ll << 20))
            Zigzag(stroke, 0, kLastBand);
        else if (left > (2ll << 20))
            Zigzag(stroke, kMarkBand - 1, kMarkBand + 1);
        else
            Zigzag(stroke, kMarkBand, kMarkBand);
        ASSERT_TRUE(XSession::WaitUntil(5, [&] { return ErrorBoxOrEnd() || Shows(stroke); }))
            << "stroke " << stroke;
        // Its release takes the snapshot, and shows the box if that fails.
        x.Settle();
        if (ErrorBoxOrEnd())
            failed = stroke;
        ASSERT_TRUE(x.ProgramRunning()) << "stroke " << stroke;
    }
    ASSERT_GE(failed, 2) << "memory ran out too early or never";
    x.SaveScreenshot(x.Screenshot(), "out-of-memory");

    // The box copies its text to the clipboard on Ctrl+C.
    x.Key("ctrl+c");
    EXPECT_EQ(x.ClipboardText(), "Out of memory.");
    x.Key("Return");
    ASSERT_TRUE(Gone("Linarka", 1));
    ASSERT_TRUE(x.ProgramRunning());

    // The failed stroke stays on the sheet without a snapshot: one Undo goes back past it
    // and the stroke before, to the last snapshot but one.
    EXPECT_TRUE(Shows(failed));
    x.Click(kUndo.x(), kUndo.y());
    EXPECT_TRUE(XSession::WaitUntil(3, [&] { return !Shows(failed); }));
    EXPECT_FALSE(Shows(failed - 1));
    EXPECT_TRUE(Shows(failed - 2));
    x.Click(kRedo.x(), kRedo.y());
    EXPECT_TRUE(XSession::WaitUntil(3, [&] { return Shows(failed - 1); }));
    EXPECT_FALSE(Shows(failed));

    // Drawing goes on; its snapshot may fail again, and then says so in the box. Row 484 lies
    // between the staff lines and off every stroke but a whole-sheet one late in the run.
    const int row = Row(24, 6);
    ASSERT_EQ(At(x.Screenshot(), 640, row), kWhite);
    x.Xdotool("mousemove 600 " + std::to_string(row) + " mousedown 1 sleep 0.05 mousemove 680 " +
              std::to_string(row) + " sleep 0.05 mouseup 1");
    EXPECT_TRUE(XSession::WaitUntil(3, [&] { return At(x.Screenshot(), 640, row) == kBlack; }));
    x.Settle();
    if (ErrorBoxOrEnd() && x.ProgramRunning()) {
        x.Key("Return");
        ASSERT_TRUE(Gone("Linarka", 1));
    }

    x.Click(kClose.x(), kClose.y());
    ASSERT_NE(NewestWindow("Confirm", 1), 0u);
    x.Key("Return");
    EXPECT_EQ(x.WaitForExit(5), 0);
}

}  // namespace
