/*
 * Checks that cursor files load into handles, that a table files those handles under numbers, and
 * that they are released when due. The fixture encodes a small picture, writes it to a temporary
 * folder and loads it back; SetCursor then takes the handle over, while one that never reaches a
 * table has to go to DestroyCursor. LiveCursorResources() is compared with its value at the start
 * of the test, so a leak or an early release shows as a difference. The QApplication made by the
 * environment must exist before a test builds a cursor.
 */
#include "vcl/Cursors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "codec/Cursor.h"

namespace {

class CursorsTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before the path is used.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A width x height cursor, opaque red on the left half, see-through on the right.
    std::string WriteCursor(const std::string& name, int width, int height, int hotX, int hotY) {
        codec::CursorImage cursor{{width, height, {}}, hotX, hotY};
        // Pixels are stored row by row as ARGB: at width 20, columns 0 to 9 are opaque red and 10
        // to 19 have alpha 0.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) cursor.picture.pixels.push_back(x < width / 2 ? 0xFFFF0000u : 0u);
        return Write(name, codec::EncodeCursor(cursor));
    }

    HCURSOR Load(const std::string& path) { return LoadCursorFromFileA(path.c_str()); }

    QTemporaryDir dir_;
    const int liveAtStart_ = LiveCursorResources();
};

TEST_F(CursorsTest, LoadsACursorWithItsHotSpotAndPixels) {
    TCursorTable table;
    // Unequal sides and an uneven hot spot make swapped axes show up.
    table.SetCursor(5, Load(WriteCursor("a.cur", 20, 24, 3, 17)));
    ASSERT_TRUE(table.HasCursor(5));
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 1);

    const QCursor cursor = table.Cursor(5);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(3, 17));
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(20, 24));
    EXPECT_EQ(image.pixel(0, 23), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(9, 0), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(image.pixel(10, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(19, 23)), 0);
}

TEST_F(CursorsTest, GivesNothingForFilesThatHoldNoCursor) {
    std::vector<uint8_t> good = codec::EncodeCursor({{4, 4, std::vector<uint32_t>(16, 0xFF000000u)}, 0, 0});
    std::vector<uint8_t> huge = good;
    huge.resize(2 << 20, 0);  // a readable cursor at its start, but no cursor file is this big
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"missing", dir_.filePath("nothing-here.cur").toStdString()},
        {"a folder", dir_.path().toStdString()},
        {"empty", Write("empty.cur", {})},
        {"not a cursor", Write("text.cur", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'})},
        {"truncated", Write("half.cur", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2))},
        {"an icon", [&] {
             std::vector<uint8_t> icon = good;
             // Byte 2 is the low byte of the header's type field: 1 marks an icon, 2 a cursor.
             icon[2] = 1;
             return Write("icon.ico", icon);
         }()},
        {"over a mebibyte", Write("huge.cur", huge)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.path), nullptr);
    }
    EXPECT_EQ(LoadCursorFromFileA(nullptr), nullptr);
    // Refused files must not leave a resource behind either.
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);

    // The same bytes, whole, do load: the cases above fail for what was done to them.
    HCURSOR loaded = Load(Write("good.cur", good));
    EXPECT_NE(loaded, nullptr);
    DestroyCursor(loaded);
    DestroyCursor(nullptr);
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);
}

TEST_F(CursorsTest, RegisteringUnderANumberReleasesWhatWasThere) {
    TCursorTable table;
    // The hot spots serve as labels: (1, 1), (6, 6) and (2, 2) tell later which cursor a number
    // holds.
    HCURSOR first = Load(WriteCursor("first.cur", 8, 8, 1, 1));
    HCURSOR second = Load(WriteCursor("second.cur", 8, 8, 6, 6));
    ASSERT_TRUE(first && second);
    table.SetCursor(5, first);
    table.SetCursor(6, Load(WriteCursor("other.cur", 8, 8, 2, 2)));
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 3);

    // Three live handles become two: `first` is released here and must not be used again.
    table.SetCursor(5, second);
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 2);
    EXPECT_EQ(table.Cursor(5).hotSpot(), QPoint(6, 6));
    EXPECT_EQ(table.Cursor(6).hotSpot(), QPoint(2, 2));

    table.SetCursor(5, second);  // the very same handle again must not release it
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 2);
    EXPECT_EQ(table.Cursor(5).hotSpot(), QPoint(6, 6));
    EXPECT_EQ(table.Count(), 2u);
}

TEST_F(CursorsTest, ANullHandleLeavesTheNumberWithoutACursor) {
    TCursorTable table;
    table.SetCursor(5, Load(WriteCursor("a.cur", 8, 8, 1, 1)));
    table.SetCursor(6, Load(WriteCursor("b.cur", 8, 8, 2, 2)));
    // Null removes the entry and releases its handle, so the live count falls from 2 to 1 and the
    // number shows the arrow again.
    table.SetCursor(5, nullptr);
    EXPECT_FALSE(table.HasCursor(5));
    EXPECT_TRUE(table.HasCursor(6));
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 1);
    EXPECT_EQ(table.Cursor(5).shape(), Qt::ArrowCursor);

    table.SetCursor(7, nullptr);  // nothing there, nothing registered
    EXPECT_FALSE(table.HasCursor(7));
    EXPECT_EQ(table.Count(), 1u);
}

TEST_F(CursorsTest, AnUnregisteredNumberShowsTheArrow) {
    TCursorTable table;
    table.SetCursor(5, Load(WriteCursor("a.cur", 8, 8, 1, 1)));
    // 4 and 6 sit on either side of the registered 5, so a lookup that settled for a neighbouring
    // number would fail.
    for (TCursor number : {crDefault, TCursor{4}, TCursor{6}, TCursor{-1}, TCursor{32767}}) {
        EXPECT_FALSE(table.HasCursor(number));
        EXPECT_EQ(table.Cursor(number).shape(), Qt::ArrowCursor) << number;
    }
}

TEST_F(CursorsTest, TheTableReleasesEverythingWhenDestroyed) {
    {
        // The inner block ends the table's life before the last count.
        TCursorTable table;
        for (TCursor number = 1; number <= 4; ++number)
            table.SetCursor(number, Load(WriteCursor("c" + std::to_string(number) + ".cur", 8, 8, 0, 0)));
        EXPECT_EQ(table.Count(), 4u);
        EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 4);
    }
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);
}

}  // namespace

// Pixmaps, and so cursors, need a GUI application. It is made only when tests run, so that
// CTest can list the tests without any display; by hand they default to the offscreen platform too.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Set before QApplication is constructed, because that is when Qt picks its platform; a
        // value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QApplication goes on using argc and argv, so they live as members, declared before app_ and
    // thus destroyed after it.
    int argc_ = 1;
    char name_[8] = "cursors";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// googletest owns and deletes the environment, and calls its SetUp from RUN_ALL_TESTS, before the
// first test.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
    return RUN_ALL_TESTS();
}
