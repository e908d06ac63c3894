// The create handler's cursor files, put in the folder "img" beside the test program as they
// lie beside the real one. The tests of this program must not run alongside one another.
#include <QCursor>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "BmpFiles.h"
#include "codec/Cursor.h"
#include "vcl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

enum class File { Missing, Cursor, Garbage, Empty };

struct CursorCase {
    const char* Name;
    File Pencil;  // img/tuzka.cur
    File Eraser;  // img/guma.cur
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.Name; }

class CursorFilesTest : public AppTest, public ::testing::WithParamInterface<CursorCase> {
protected:
    // The window is made in the test itself, once the files are in place.
    void SetUp() override
    {
        Screen->ReleaseCursors();
        fs::remove_all(Folder());
    }
    void TearDown() override
    {
        AppTest::TearDown();
        Screen->ReleaseCursors();
        fs::remove_all(Folder());
    }
    static fs::path Folder() { return fs::path(ExtractFilePath(Application->ExeName())) / "img"; }

    static void Write(const std::string& name, File kind)
    {
        std::vector<uint8_t> bytes;
        switch (kind) {
        case File::Missing: return;
        case File::Cursor: {
            codec::CursorImage cursor{{16, 16, std::vector<uint32_t>(256, 0xFF000000u)}, 1, 14};
            bytes = CursorFile(cursor);
            ASSERT_FALSE(bytes.empty());
            break;
        }
        case File::Garbage:
            for (int i = 0; i < 300; ++i)
                bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
            break;
        case File::Empty: break;
        }
        fs::create_directories(Folder());
        std::ofstream out(Folder() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
};

TEST_P(CursorFilesTest, CreateRegistersWhatItCanLoadAndGoesOnSilently)
{
    const CursorCase& c = GetParam();
    Write("tuzka.cur", c.Pencil);
    Write("guma.cur", c.Eraser);
    StartApp();

    EXPECT_EQ(PenWidth, 2);
    EXPECT_EQ(Form1->sColorsPanel1->ItemIndex(), 0);
    EXPECT_EQ(Form1->Cursor(), 5);
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_TRUE(ui.Questions.empty());
    EXPECT_EQ(Screen->Cursors().HasCursor(5), c.Pencil == File::Cursor);
    EXPECT_EQ(Screen->Cursors().HasCursor(6), c.Eraser == File::Cursor);

    // The window shows the pencil cursor, or the standard arrow; the eraser switches to its own.
    EXPECT_EQ(Form1->Widget()->cursor().shape(),
              c.Pencil == File::Cursor ? Qt::BitmapCursor : Qt::ArrowCursor);
    Click(Form1->SpeedButton2);
    EXPECT_EQ(Form1->Cursor(), 6);
    EXPECT_EQ(Form1->Widget()->cursor().shape(),
              c.Eraser == File::Cursor ? Qt::BitmapCursor : Qt::ArrowCursor);
    if (c.Eraser == File::Cursor) {
        EXPECT_EQ(Form1->Widget()->cursor().hotSpot(), QPoint(1, 14));
    }
    Click(Form1->SpeedButton13);
    EXPECT_EQ(Form1->Cursor(), 5);

    // Drawing works as ever.
    Stroke({{100, 300}, {200, 300}});
    EXPECT_EQ(History.size(), 2u);
}

const CursorCase kCases[] = {
    {"Both", File::Cursor, File::Cursor},
    {"OnlyPencil", File::Cursor, File::Missing},
    {"OnlyEraser", File::Missing, File::Cursor},
    {"None", File::Missing, File::Missing},
    {"MalformedPencil", File::Garbage, File::Cursor},
    {"EmptyPencil", File::Empty, File::Cursor},
    {"EmptyEraser", File::Cursor, File::Empty},
};

INSTANTIATE_TEST_SUITE_P(Files, CursorFilesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
