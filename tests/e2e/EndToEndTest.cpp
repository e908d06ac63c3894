// The real program in a real X server: what a person sees and does.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Board.h"
#include "XSession.h"
#include "codec/Bmp.h"
#include "codec/Cursor.h"

namespace {

// Staff lines of a 1024-row client area below a 41-pixel toolbar.
std::vector<int> StaffRows()
{
    std::vector<int> rows;
    for (int k = 0;; ++k) {
        const int row = 101 + 20 * k + 60 * (k / 5);
        if (row + 80 >= kScreenHeight - 10)
            break;
        rows.push_back(row);
    }
    return rows;
}

// The right and bottom edges are exclusive, so a box from 400 to 401 is a single column.
int CountColour(const QImage& image, QRgb colour, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += At(image, x, y) == colour;
    return count;
}

std::filesystem::path ScratchDir()
{
    // The process id keeps runs that happen at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("linarka-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.StartProgram()) << "the window did not appear";
        ASSERT_TRUE(x.WaitForPixel(640, 101, kBlack, 5)) << "the board was not drawn";
    }
    // Waits until a stroke drawn now shows: the program is still there and answering, and has
    // done all that it was given before.
    bool DrawsAt(int row)
    {
        x.Drag(200, row, 600, row);
        return x.WaitForPixel(400, row, kBlack, 5);
    }
    // Gives a name to the file dialog of that title, once it has the keyboard.
    void ChooseFile(const std::string& title, const std::filesystem::path& path)
    {
        ASSERT_NE(x.WaitForDialog(title, 1, 5), 0u) << title;
        x.Xdotool("key ctrl+a");
        x.Type(path.string());
        x.Key("Return");
        ASSERT_TRUE(XSession::WaitUntil(5, [&] { return x.CountWindows(title) == 0; })) << title;
    }
    XSession x;
};

// Waits for the program to save that file. A new file is renamed into place once complete,
// so that it is whole when it is there.
bool Saved(const std::filesystem::path& path)
{
    return XSession::WaitUntil(5, [&] { return std::filesystem::exists(path); });
}

TEST_F(EndToEnd, StartsMaximisedWithStavesAndQuitsAfterYes)
{
    const QImage shot = x.Screenshot();
    x.SaveScreenshot(shot, "start");

    const QRect geometry = x.Geometry(x.MainWindow());
    EXPECT_EQ(geometry, QRect(0, 0, kScreenWidth, kScreenHeight))
        << geometry.x() << "," << geometry.y() << " " << geometry.width() << "x" << geometry.height();

    // The frame's top edge on row 51, its sides on columns 10 and W - 11.
    EXPECT_EQ(At(shot, 640, 51), kSilver);
    EXPECT_EQ(At(shot, 10, 500), kSilver);
    EXPECT_EQ(At(shot, kScreenWidth - 11, 500), kSilver);
    EXPECT_EQ(At(shot, 640, kScreenHeight - 11), kSilver);
    for (int row : StaffRows()) {
        EXPECT_EQ(At(shot, 640, row), kBlack) << "row " << row;
        EXPECT_EQ(At(shot, 640, row + 1), kWhite) << "row " << row + 1;
    }
    EXPECT_EQ(StaffRows().size(), 27u);
    // The credit line, silver, near the lower left corner.
    EXPECT_GT(CountColour(shot, kSilver, 12, kScreenHeight - 25, 400, kScreenHeight - 12), 50);

    // Over the drawing area the pointer is our pencil.
    std::ifstream file(std::string(std::getenv("LINARKA_IMG")) + "/tuzka.cur", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto pencil = codec::DecodeCursor(bytes.data(), bytes.size());
    ASSERT_TRUE(pencil.Ok());
    x.Xdotool("mousemove 640 500");
    int hotX = 0, hotY = 0;
    QImage cursor;
    XSession::WaitUntil(3, [&] {
        cursor = x.CursorImage(hotX, hotY);
        return cursor.width() == pencil.value.picture.width && hotX == pencil.value.hotspotX &&
               hotY == pencil.value.hotspotY;
    });
    EXPECT_EQ(cursor.width(), pencil.value.picture.width);
    EXPECT_EQ(hotX, pencil.value.hotspotX);
    EXPECT_EQ(hotY, pencil.value.hotspotY);

    x.Click(kClose.x(), kClose.y());
    ASSERT_NE(x.WaitForDialog("Confirm", 1, 5), 0u);
    x.Key("Return");
    EXPECT_EQ(x.WaitForExit(5), 0);
}

TEST_F(EndToEnd, EscapeKeepsTheBoardAndTheWindowManagersCloseQuitsAtOnce)
{
    x.Click(kClose.x(), kClose.y());
    ASSERT_NE(x.WaitForDialog("Confirm", 1, 5), 0u);
    x.Key("Escape");
    EXPECT_TRUE(XSession::WaitUntil(5, [&] { return x.CountWindows("Confirm") == 0; }));
    EXPECT_TRUE(DrawsAt(220)) << "the board is gone";
    EXPECT_TRUE(x.ProgramRunning());

    x.SendDeleteWindow(x.MainWindow());
    EXPECT_EQ(x.WaitForExit(5), 0);
}

TEST_F(EndToEnd, DrawsHighlightsErasesAndUndoes)
{
    // Strokes go between the first two staves, away from the staff lines.
    x.Drag(200, 220, 600, 220);
    EXPECT_TRUE(x.WaitForPixel(400, 220, kBlack, 3));
    QImage shot = x.Screenshot();
    EXPECT_EQ(At(shot, 400, 219), kBlack);
    EXPECT_EQ(At(shot, 400, 220), kBlack);
    EXPECT_EQ(At(shot, 400, 218), kWhite);
    EXPECT_EQ(At(shot, 400, 221), kWhite);

    x.Click(kRedCell.x(), kRedCell.y());
    x.Click(kWidth5.x(), kWidth5.y());
    x.Drag(200, 240, 600, 240);
    EXPECT_TRUE(x.WaitForPixel(400, 240, 0xFFFF0000u, 3));
    shot = x.Screenshot();
    EXPECT_EQ(CountColour(shot, 0xFFFF0000u, 400, 230, 401, 250), 5);

    // The highlighter across the first staff line: the line stays black inside the band.
    x.Click(kHighlighter.x(), kHighlighter.y());
    x.Drag(700, 90, 700, 115);
    EXPECT_TRUE(x.WaitForPixel(700, 95, 0xFFFFFF00u, 3));
    shot = x.Screenshot();
    x.SaveScreenshot(shot, "highlighter");
    EXPECT_EQ(At(shot, 700, 101), kBlack);
    EXPECT_EQ(At(shot, 700, 95), 0xFFFFFF00u);

    // The eraser over the black stroke clears it; Undo brings it back.
    x.Click(kEraser.x(), kEraser.y());
    x.Drag(390, 220, 410, 220);
    EXPECT_TRUE(x.WaitForPixel(400, 220, kWhite, 3));
    x.Click(kUndo.x(), kUndo.y());
    EXPECT_TRUE(x.WaitForPixel(400, 220, kBlack, 3));
    x.SaveScreenshot(x.Screenshot(), "undo");
    x.Click(kPencil.x(), kPencil.y());
}

TEST_F(EndToEnd, SavesWhatTheWindowShowsAndOpensItAgain)
{
    const auto dir = ScratchDir();
    ASSERT_TRUE(DrawsAt(220));

    x.Click(kSave.x(), kSave.y());
    ChooseFile("Save As", dir / "page.png");
    ASSERT_TRUE(Saved(dir / "page.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "page.png"));

    std::ifstream file(dir / "page.bmp", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto decoded = codec::DecodeBmp(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.error, codec::DecodeError::None);
    const codec::Picture& saved = decoded.value;
    ASSERT_EQ(saved.width, kScreenWidth);
    ASSERT_EQ(saved.height, kScreenHeight);
    auto pixel = [&](int px, int py) {
        return saved.pixels[static_cast<size_t>(py) * saved.width + px] | 0xFF000000u;
    };
    for (int y = 0; y <= 50; y += 10)
        EXPECT_EQ(pixel(640, y), kWhite) << "row " << y;
    EXPECT_EQ(pixel(640, 51), kSilver);
    EXPECT_EQ(pixel(640, 101), kBlack);
    EXPECT_EQ(pixel(400, 220), kBlack);

    // A name without an extension gets one.
    x.Click(kSave.x(), kSave.y());
    ChooseFile("Save As", dir / "second");
    EXPECT_TRUE(Saved(dir / "second.bmp"));

    // The saved page opened again lies exactly on the window's own ruling, and takes the
    // place of what was drawn since.
    ASSERT_TRUE(DrawsAt(240));
    x.Click(kOpen.x(), kOpen.y());
    ChooseFile("Open", dir / "page.bmp");
    EXPECT_TRUE(x.WaitForPixel(400, 240, kWhite, 5)) << "the page was not opened";
    const QImage shot = x.Screenshot();
    x.SaveScreenshot(shot, "opened");
    EXPECT_EQ(At(shot, 640, 101), kBlack);
    EXPECT_EQ(At(shot, 640, 102), kWhite);
    EXPECT_EQ(At(shot, 400, 220), kBlack);
    std::filesystem::remove_all(dir);
}

TEST_F(EndToEnd, RefusedFilesLeaveTheDrawing)
{
    const auto dir = ScratchDir();
    std::ofstream(dir / "one.bmp") << "B";
    std::ofstream(dir / "x.bmp", std::ios::binary) << "\x89PNG\r\n\x1a\n0000000000000000000000";
    ASSERT_TRUE(DrawsAt(220));

    int row = 240;
    for (const char* name : {"one.bmp", "x.bmp"}) {
        x.Click(kOpen.x(), kOpen.y());
        ChooseFile("Open", dir / name);
        // The error box carries the program's title, beside the main window.
        EXPECT_NE(x.WaitForDialog("Linarka", 2, 5), 0u) << name;
        x.SaveScreenshot(x.Screenshot(), std::string("refused-") + name);
        x.Key("Return");
        EXPECT_TRUE(XSession::WaitUntil(5, [&] { return x.CountWindows("Linarka") == 1; })) << name;
        // Once a new stroke shows, the refusal has done all it would.
        EXPECT_TRUE(DrawsAt(row)) << name;
        row += 10;
        EXPECT_EQ(x.Pixel(400, 220), kBlack) << name;
    }
    std::filesystem::remove_all(dir);
}

// --- The window system: exposes, the icon, the normal geometry and mouse routing.

constexpr QRgb kYellow = 0xFFFFFF00u, kGrey = 0xFF808080u;
// A stroke between the first two staves, away from the staff lines; Undo tells whether a
// release appended a snapshot after it.
constexpr int kStrokeRow = 220;

TEST_F(EndToEnd, AnUncoveredPartIsPaintedAndNothingElse)
{
    // While drawn, the highlighter shows the staff line black through the band; a paint
    // shows the band yellow over it.
    x.Click(kHighlighter.x(), kHighlighter.y());
    x.Drag(700, 90, 700, 115);
    x.Drag(900, 90, 900, 115);
    ASSERT_TRUE(x.WaitForPixel(900, 95, kYellow, 3));
    ASSERT_EQ(x.Pixel(700, 95), kYellow);
    ASSERT_EQ(x.Pixel(700, 101), kBlack);
    ASSERT_EQ(x.Pixel(900, 101), kBlack);

    const unsigned long cover = x.MapCover(650, 60, 100, 80, kGrey);
    ASSERT_EQ(x.Pixel(700, 101), kGrey);
    x.DestroyCover(cover);
    EXPECT_TRUE(x.WaitForPixel(700, 101, kYellow, 3)) << "uncovered, but not painted";
    x.SaveScreenshot(x.Screenshot(), "uncovered");
    EXPECT_EQ(x.Pixel(700, 95), kYellow);
    // What was never covered is not painted.
    EXPECT_EQ(x.Pixel(900, 101), kBlack);
}

TEST_F(EndToEnd, TheWindowShowsTheProgramsIcon)
{
    const std::vector<QImage> icons = x.WindowIcons(x.MainWindow());
    std::vector<int> sizes;
    for (const QImage& icon : icons) {
        EXPECT_EQ(icon.width(), icon.height());
        sizes.push_back(icon.width());
    }
    for (int size : {16, 32, 48, 128})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size;
    // A red note on a white sheet with a transparent background around it.
    for (const QImage& icon : icons) {
        if (icon.width() != 48)
            continue;
        int red = 0, white = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const QColor c = QColor::fromRgba(icon.pixel(x, y));
                red += c.alpha() == 255 && c.red() > 180 && c.green() < 60 && c.blue() < 60;
                white += c.alpha() == 255 && c.red() == 255 && c.green() == 255 && c.blue() == 255;
            }
        EXPECT_GT(red, 40);
        EXPECT_GT(white, 200);
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    }
}

// Only a left press on the sheet holds the mouse for the window: another button's release
// over the toolbar does not end the stroke, and the toolbar works while that button is held.
TEST_F(EndToEnd, OtherButtonsDoNotHoldTheMouse)
{
    // A stroke that no Undo of this test takes back: only New would clear it.
    ASSERT_TRUE(DrawsAt(kStrokeRow - 20));
    ASSERT_TRUE(DrawsAt(kStrokeRow));

    for (int button : {3, 2}) {
        SCOPED_TRACE(button);
        x.Xdotool("mousemove 400 300");
        x.Xdotool("mousedown " + std::to_string(button));
        x.Xdotool("mousemove 450 350");
        x.Xdotool("mousemove " + std::to_string(kToolbarGap.x()) + " " + std::to_string(kToolbarGap.y()));
        x.Xdotool("mouseup " + std::to_string(button));
    }
    // Right held after a press on the sheet: a left click on New still asks its question.
    x.Xdotool("mousemove 400 300");
    x.Xdotool("mousedown 3");
    x.Xdotool("mousemove " + std::to_string(kNew.x()) + " " + std::to_string(kNew.y()));
    x.Xdotool("click 1");
    EXPECT_TRUE(x.WaitForWindows("Confirm", 1, 5)) << "New did not answer the click";
    x.Key("Escape");
    EXPECT_TRUE(XSession::WaitUntil(5, [&] { return x.CountWindows("Confirm") == 0; }));
    x.Xdotool("mousemove " + std::to_string(kToolbarGap.x()) + " " + std::to_string(kToolbarGap.y()));
    x.Xdotool("mouseup 3");

    // None of those releases appended a snapshot: one Undo goes back to the empty sheet.
    x.Click(kUndo.x(), kUndo.y());
    EXPECT_TRUE(x.WaitForPixel(400, kStrokeRow, kWhite, 3))
        << "a release over the toolbar appended a snapshot";
    EXPECT_EQ(x.Pixel(400, kStrokeRow - 20), kBlack) << "New was answered Yes";
}

// A release over the sheet whose press went to a window that is gone by then.
TEST_F(EndToEnd, AReleaseWithoutAPressOnTheWindowAppends)
{
    ASSERT_TRUE(DrawsAt(kStrokeRow));

    const unsigned long cover = x.MapCover(300, 400, 200, 100, kGrey);
    x.Xdotool("mousemove 400 450");
    x.Xdotool("mousedown 1");
    x.DestroyCover(cover);
    x.Xdotool("mousemove 420 460");
    x.Xdotool("mouseup 1");

    // Its snapshot is the last entry: the first Undo leaves the stroke, the second removes it.
    x.Click(kUndo.x(), kUndo.y());
    // An Undo that shows nothing gives nothing to wait for: only the time a wrong one would
    // take to show.
    XSession::Pause(0.3);
    EXPECT_EQ(x.Pixel(400, kStrokeRow), kBlack) << "the release did not reach the window";
    x.Click(kUndo.x(), kUndo.y());
    EXPECT_TRUE(x.WaitForPixel(400, kStrokeRow, kWhite, 3));
}

class UnderAWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.StartWindowManager()) << "openbox did not start";
        ASSERT_TRUE(x.StartProgram()) << "the window did not appear";
    }
    XSession x;
};

TEST_F(UnderAWindowManager, StartsMaximisedAndRestoresToItsNormalPlace)
{
    const unsigned long window = x.MainWindow();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(x.WaitForGeometry(window, QRect(0, 0, kScreenWidth, kScreenHeight), 5))
        << x.Geometry(window).x() << "," << x.Geometry(window).y() << " " << x.Geometry(window).width() << "x"
        << x.Geometry(window).height();
    EXPECT_TRUE(x.WaitForPixel(640, 101, kBlack, 5));

    x.SetMaximized(window, false);
    const QRect normal(251, 154, 785, 415);
    EXPECT_TRUE(x.WaitForGeometry(window, normal, 5))
        << x.Geometry(window).x() << "," << x.Geometry(window).y() << " " << x.Geometry(window).width() << "x"
        << x.Geometry(window).height();
    x.SendDeleteWindow(window);
    EXPECT_EQ(x.WaitForExit(5), 0);
}

}  // namespace
