// The real program in a real X server: what a person sees and does.
#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "XSession.h"
#include "codec/Bmp.h"
#include "codec/Cursor.h"

namespace {

// These match the screen size XSession gives Xvfb and the geometry text expected below; change
// them together.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr QRgb kBlack = 0xFF000000u, kSilver = 0xFFC0C0C0u, kWhite = 0xFFFFFFFFu;

// Staff lines of a 1024-row client area below a 41-pixel toolbar.
std::vector<int> StaffRows()
{
    std::vector<int> rows;
    for (int k = 0;; ++k) {
        const int row = 101 + 20 * k + 60 * (k / 5);
        // Row 921 is the last to pass, as 941 + 80 goes beyond 1014. That leaves 27 rows, the last
        // stave having only two lines.
        if (row + 80 >= kHeight - 10)
            break;
        rows.push_back(row);
    }
    return rows;
}

// Forces the alpha byte to FF, so that results compare equal to the opaque constants.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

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

// Toolbar places: buttons are 33 wide from these left edges, 2 pixels below the top.
QPoint ButtonCentre(int left) { return {left + 16, 2 + 16}; }
// These are screen coordinates as well as window ones, because the window fills the screen from
// 0,0.
const QPoint kSave = ButtonCentre(66), kOpen = ButtonCentre(33), kUndo = ButtonCentre(107);
const QPoint kEraser = ButtonCentre(243), kHighlighter = ButtonCentre(276), kPencil = ButtonCentre(309);
const QPoint kWidth5 = ButtonCentre(614), kClose = ButtonCentre(717);
const QPoint kRedCell{342 + 43, 2 + 16};

// GoogleTest makes a new fixture for each test, so each one gets its own server and program, and
// XSession's destructor ends both.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program needs the server's display, so this comes first. A failed ASSERT here also
        // skips the test body.
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        ASSERT_TRUE(x.StartProgram()) << "the window did not appear";
        // A window can be found before it has finished painting.
        XSession::Pause(1.0);
    }
    XSession x;
};

TEST_F(EndToEnd, StartsMaximisedWithStavesAndQuitsAfterYes)
{
    const QImage shot = x.Screenshot();
    x.SaveScreenshot(shot, "start");

    const std::string geometry = [&] {
        std::string out;
        // The command inherits the DISPLAY that XSession set, so it searches the test's own
        // server.
        FILE* pipe = popen("xdotool search --onlyvisible --name '^Linarka$' getwindowgeometry", "r");
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (pipe)
            pclose(pipe);
        return out;
    }();
    EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 1280x1024"), std::string::npos) << geometry;

    // The frame's top edge on row 51, its sides on columns 10 and W - 11.
    EXPECT_EQ(At(shot, 640, 51), kSilver);
    EXPECT_EQ(At(shot, 10, 500), kSilver);
    EXPECT_EQ(At(shot, kWidth - 11, 500), kSilver);
    EXPECT_EQ(At(shot, 640, kHeight - 11), kSilver);
    for (int row : StaffRows()) {
        EXPECT_EQ(At(shot, 640, row), kBlack) << "row " << row;
        // White right below each line shows that the line is one pixel thick.
        EXPECT_EQ(At(shot, 640, row + 1), kWhite) << "row " << row + 1;
    }
    EXPECT_EQ(StaffRows().size(), 27u);
    // The credit line, silver, near the lower left corner.
    EXPECT_GT(CountColour(shot, kSilver, 12, kHeight - 25, 400, kHeight - 12), 50);

    // Over the drawing area the pointer is our pencil.
    x.Xdotool("mousemove 640 500");
    XSession::Pause(0.3);
    int hotX = 0, hotY = 0;
    const QImage cursor = x.CursorImage(hotX, hotY);
    // LINARKA_IMG has to be set to the folder that holds the cursor file.
    std::ifstream file(std::string(std::getenv("LINARKA_IMG")) + "/tuzka.cur", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto pencil = codec::DecodeCursor(bytes.data(), bytes.size());
    ASSERT_TRUE(pencil);
    // Width and hot spot identify the cursor; its pixels are not compared.
    EXPECT_EQ(cursor.width(), pencil->picture.width);
    EXPECT_EQ(hotX, pencil->hotspotX);
    EXPECT_EQ(hotY, pencil->hotspotY);

    x.Click(kClose.x(), kClose.y());
    ASSERT_TRUE(x.WaitForWindows("Confirm", 1, 5));
    x.Key("Return");
    EXPECT_EQ(x.WaitForExit(5), 0);
}

TEST_F(EndToEnd, EscapeKeepsTheBoardAndTheWindowManagersCloseQuitsAtOnce)
{
    x.Click(kClose.x(), kClose.y());
    ASSERT_TRUE(x.WaitForWindows("Confirm", 1, 5));
    x.Key("Escape");
    XSession::Pause(1.0);
    EXPECT_TRUE(x.ProgramRunning());
    EXPECT_EQ(x.CountWindows("Confirm"), 0);

    // Nobody answers a question here, so if the program asked one, WaitForExit would time out and
    // return -1.
    x.SendDeleteWindow(x.MainWindow());
    EXPECT_EQ(x.WaitForExit(5), 0);
}

TEST_F(EndToEnd, DrawsHighlightsErasesAndUndoes)
{
    // Strokes go between the first two staves, away from the staff lines.
    x.Drag(200, 220, 600, 220);
    QImage shot = x.Screenshot();
    // The untouched pencil is two pixels wide and covers rows 219 and 220.
    EXPECT_EQ(At(shot, 400, 219), kBlack);
    EXPECT_EQ(At(shot, 400, 220), kBlack);
    EXPECT_EQ(At(shot, 400, 218), kWhite);
    EXPECT_EQ(At(shot, 400, 221), kWhite);

    x.Click(kRedCell.x(), kRedCell.y());
    x.Click(kWidth5.x(), kWidth5.y());
    x.Drag(200, 240, 600, 240);
    shot = x.Screenshot();
    // Counts red in one column across the stroke, so the result is its thickness.
    EXPECT_EQ(CountColour(shot, 0xFFFF0000u, 400, 230, 401, 250), 5);

    // The highlighter across the first staff line: the line stays black inside the band.
    x.Click(kHighlighter.x(), kHighlighter.y());
    // Goes straight down across row 101, the first staff line. Row 95 is inside the band but off
    // the line.
    x.Drag(700, 90, 700, 115);
    shot = x.Screenshot();
    x.SaveScreenshot(shot, "highlighter");
    EXPECT_EQ(At(shot, 700, 101), kBlack);
    EXPECT_EQ(At(shot, 700, 95), 0xFFFFFF00u);

    // The eraser over the black stroke clears it; Undo brings it back.
    x.Click(kEraser.x(), kEraser.y());
    x.Drag(390, 220, 410, 220);
    shot = x.Screenshot();
    EXPECT_EQ(At(shot, 400, 220), kWhite);
    // Takes back only the last action, the erasing, so the stroke under it returns.
    x.Click(kUndo.x(), kUndo.y());
    shot = x.Screenshot();
    x.SaveScreenshot(shot, "undo");
    EXPECT_EQ(At(shot, 400, 220), kBlack);
    x.Click(kPencil.x(), kPencil.y());
}

TEST_F(EndToEnd, SavesWhatTheWindowShowsAndOpensItAgain)
{
    const auto dir = ScratchDir();
    x.Drag(200, 220, 600, 220);

    x.Click(kSave.x(), kSave.y());
    // The file dialog needs time to open and take the focus, or the typed name would go elsewhere.
    XSession::Pause(1.0);
    x.Type((dir / "page.png").string());
    x.Key("Return");
    XSession::Pause(1.0);
    // The .png ending is replaced by .bmp, not kept and not added to.
    EXPECT_FALSE(std::filesystem::exists(dir / "page.png"));
    ASSERT_TRUE(std::filesystem::exists(dir / "page.bmp"));

    std::ifstream file(dir / "page.bmp", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto decoded = codec::DecodeBmp(bytes.data(), bytes.size());
    ASSERT_EQ(decoded.error, codec::BmpError::None);
    const codec::Picture& saved = decoded.picture;
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    auto pixel = [&](int px, int py) { return saved.pixels[static_cast<size_t>(py) * saved.width + px] | 0xFF000000u; };
    // The toolbar covers these rows on screen, yet the saved page is white there down to the frame
    // on row 51.
    for (int y = 0; y <= 50; y += 10)
        EXPECT_EQ(pixel(640, y), kWhite) << "row " << y;
    EXPECT_EQ(pixel(640, 51), kSilver);
    EXPECT_EQ(pixel(640, 101), kBlack);
    EXPECT_EQ(pixel(400, 220), kBlack);

    // A name without an extension gets one.
    x.Click(kSave.x(), kSave.y());
    XSession::Pause(1.0);
    // Selects the name already in the box, so that typing replaces it.
    x.Xdotool("key ctrl+a");
    x.Type((dir / "second").string());
    x.Key("Return");
    XSession::Pause(1.0);
    EXPECT_TRUE(std::filesystem::exists(dir / "second.bmp"));

    // The saved page opened again lies exactly on the window's own ruling.
    x.Click(kOpen.x(), kOpen.y());
    XSession::Pause(1.0);
    x.Xdotool("key ctrl+a");
    x.Type((dir / "page.bmp").string());
    x.Key("Return");
    XSession::Pause(1.0);
    const QImage shot = x.Screenshot();
    x.SaveScreenshot(shot, "opened");
    EXPECT_EQ(At(shot, 640, 101), kBlack);
    // A page placed one row off would put a second black line here.
    EXPECT_EQ(At(shot, 640, 102), kWhite);
    EXPECT_EQ(At(shot, 400, 220), kBlack);
    std::filesystem::remove_all(dir);
}

TEST_F(EndToEnd, RefusedFilesLeaveTheDrawing)
{
    const auto dir = ScratchDir();
    // One file is a single byte, too short for any header; the other has a PNG signature behind a
    // .bmp name.
    std::ofstream(dir / "one.bmp") << "B";
    std::ofstream(dir / "x.bmp", std::ios::binary) << "\x89PNG\r\n\x1a\n0000000000000000000000";
    x.Drag(200, 220, 600, 220);

    for (const char* name : {"one.bmp", "x.bmp"}) {
        x.Click(kOpen.x(), kOpen.y());
        XSession::Pause(1.0);
        x.Xdotool("key ctrl+a");
        x.Type((dir / name).string());
        x.Key("Return");
        // The error box carries the program's title, beside the main window.
        EXPECT_TRUE(x.WaitForWindows("Linarka", 2, 5)) << name;
        x.SaveScreenshot(x.Screenshot(), std::string("refused-") + name);
        // Closes the error box, so the next round starts from the main window alone.
        x.Key("Return");
        XSession::Pause(0.5);
        EXPECT_EQ(At(x.Screenshot(), 400, 220), kBlack) << name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
