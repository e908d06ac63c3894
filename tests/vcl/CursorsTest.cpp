/*
 * Takes cursor files from raw bytes on disk to the QCursor that a table hands out. The fixture
 * builds the bytes, writes them into a temporary folder and loads them with LoadCursorFromFileA; a
 * TCursorTable then takes the handle, and the tests compare hot spot, size and pixels with what
 * was written. Alongside, the tests follow LiveCursorResources against its value at the start of
 * the test, which shows whether handles were released. A handle given to a table is released by
 * the table, while one kept outside must go to DestroyCursor.
 */
#include "vcl/Cursors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "BmpFiles.h"
#include "LittleEndian.h"
#include "codec/Cursor.h"

namespace {

// Google Test builds a new fixture object for each test, so each has its own empty folder and its
// own starting count.
class CursorsTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned. Writing to a name again replaces the old
        // content, which the loops over cases rely on.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A width x height cursor, opaque red on the left half, see-through on the right.
    std::string WriteCursor(const std::string& name, int width, int height, int hotX, int hotY)
    {
        codec::CursorImage cursor{{width, height, {}}, hotX, hotY};
        // Rows run from the top and x runs fastest. With a width of 20, columns 0 to 9 are red and
        // 10 to 19 see-through.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                cursor.picture.pixels.push_back(x < width / 2 ? 0xFFFF0000u : 0u);
        return Write(name, CursorFile(cursor));
    }

    // The caller owns the handle until it passes it to a table or to DestroyCursor. A file that
    // does not load gives null.
    HCURSOR Load(const std::string& path) { return LoadCursorFromFileA(path.c_str()); }

    // A cursor file of one entry that holds a PNG stream, the directory claiming `side` square.
    static std::vector<uint8_t> PngCursor(const QByteArray& png, int side, int hotX, int hotY)
    {
        std::vector<uint8_t> b;
        // The file header: a reserved 0, type 2 for a cursor (an icon has 1) and the number of
        // entries.
        for (uint32_t v : {0u, 2u, 1u})
            Append16(b, v);
        // Width and height have one byte each. A side of 256 becomes 0 here, which is how the
        // format writes 256; 32 stays 32.
        b.push_back(static_cast<uint8_t>(side & 0xFF));
        b.push_back(static_cast<uint8_t>(side & 0xFF));
        b.push_back(0);
        b.push_back(0);
        // An icon keeps its colour planes and bit depth in these two fields; a cursor keeps its
        // hot spot there.
        for (uint32_t v : {static_cast<uint32_t>(hotX), static_cast<uint32_t>(hotY)})
            Append16(b, v);
        // The picture's length and its offset: 6 bytes of header and 16 of the single entry put it
        // at 22.
        for (uint32_t v : {static_cast<uint32_t>(png.size()), 22u})
            Append32(b, v);
        b.insert(b.end(), png.begin(), png.end());
        return b;
    }
    // Opaque blue on the top half, see-through below.
    static QByteArray Png(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, and the loop below writes just the top half.
        image.fill(Qt::transparent);
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, 0xFF2040E0u);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QTemporaryDir dir_;
    // Counts are compared with this value and not with zero, so cursors already alive elsewhere do
    // not matter.
    const int liveAtStart_ = LiveCursorResources();
};

TEST_F(CursorsTest, LoadsACursorWithItsHotSpotAndPixels)
{
    TCursorTable table;
    table.SetCursor(5, Load(WriteCursor("a.cur", 20, 24, 3, 17)));
    ASSERT_TRUE(table.HasCursor(5));
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 1);

    const QCursor cursor = table.Cursor(5);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(3, 17));
    // A pixmap's own format depends on the platform; converting it gives plain, not premultiplied,
    // ARGB values to compare.
    const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(20, 24));
    // Columns 9 and 10 lie on either side of the colour edge. Where the picture is see-through
    // just the alpha counts, whatever colour is stored under it.
    EXPECT_EQ(image.pixel(0, 23), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(9, 0), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(image.pixel(10, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(19, 23)), 0);
}

TEST_F(CursorsTest, GivesNothingForFilesThatHoldNoCursor)
{
    std::vector<uint8_t> good = CursorFile({{4, 4, std::vector<uint32_t>(16, 0xFF000000u)}, 0, 0});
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
        {"an icon",
         [&] {
             std::vector<uint8_t> icon = good;
             // The low byte of the type field: the rest of the file is still that of a good
             // cursor.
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
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);

    // The same bytes, whole, do load: the cases above fail for what was done to them.
    HCURSOR loaded = Load(Write("good.cur", good));
    EXPECT_NE(loaded, nullptr);
    DestroyCursor(loaded);
    // Destroying null is allowed and must leave the count as it is.
    DestroyCursor(nullptr);
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);
}

// The modern form of the file: the entry's picture is a PNG stream.
TEST_F(CursorsTest, LoadsAPngEntryWithTheDirectorysHotSpot)
{
    // The directory claims `side`, while the PNG has width x height; the PNG's size must win. For
    // the 16 x 16 picture in an entry of 32, the hot spot 30, 20 is moved to 15, 15, the last
    // pixel on both axes.
    const struct {
        std::string name;
        int width, height, side, hotX, hotY;
        QPoint hotSpot;
    } cases[] = {
        {"32 square", 32, 32, 32, 7, 25, {7, 25}},
        {"not square", 24, 16, 24, 3, 2, {3, 2}},
        {"smaller than its entry says, hot spot kept on it", 16, 16, 32, 30, 20, {15, 15}},
        {"256 square", 256, 256, 256, 255, 0, {255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HCURSOR handle = Load(Write("png.cur", PngCursor(Png(c.width, c.height), c.side, c.hotX, c.hotY)));
        ASSERT_NE(handle, nullptr);
        // Made inside the loop, so each case's cursor is released before the next is loaded and
        // the count after the loop is back at its start.
        TCursorTable table;
        table.SetCursor(5, handle);
        const QCursor cursor = table.Cursor(5);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(image.pixel(0, 0), 0xFF2040E0u);
        // For 24 x 16 the blue half ends at 23, 7 and the see-through half starts at 0, 8.
        EXPECT_EQ(image.pixel(c.width - 1, c.height / 2 - 1), 0xFF2040E0u);
        EXPECT_EQ(qAlpha(image.pixel(0, c.height / 2)), 0);
        EXPECT_EQ(qAlpha(image.pixel(c.width - 1, c.height - 1)), 0);
    }
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);
}

namespace {
// Qt takes a plain function as message handler, which cannot capture anything, so the messages are
// gathered here.
std::vector<std::string> logged;
void Record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logged.push_back(message.toStdString());
}
}  // namespace

// A PNG entry that does not decode is a file that holds no cursor: nothing loads, nothing is said.
TEST_F(CursorsTest, GivesNothingSilentlyForAPngThatDoesNotDecode)
{
    const QByteArray good = Png(32, 32);
    QByteArray damaged = good;
    // The first 40 bytes keep the signature (8) and the header chunk (25) whole, and the last 12
    // are the end chunk, so the damage lies between them.
    for (qsizetype i = 40; i < damaged.size() - 12; ++i)
        damaged[i] = static_cast<char>(i * 13);
    // Cutting at 20 leaves the signature, the header chunk's length and type, and the width. The
    // last case is a sound PNG, refused for being 257 wide.
    const struct {
        std::string name;
        QByteArray png;
    } cases[] = {
        {"the signature alone", good.left(8)},
        {"cut in its header", good.left(20)},
        {"cut in its pixels", good.left(good.size() / 2)},
        {"damaged pixels", damaged},
        {"larger than a cursor can be", Png(257, 4)},
    };
    // Both ways a message could go out: Qt's log and the standard error stream.
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Record);
    // Text still buffered belongs to the real stream and must leave before the descriptor is
    // switched.
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const std::string errorsPath = dir_.filePath("stderr.txt").toStdString();
    const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errors, 0);
    // Replacing the descriptor itself also catches what C libraries print without going through
    // Qt.
    dup2(errors, STDERR_FILENO);
    close(errors);
    // EXPECT and not ASSERT: returning from here would leave the error stream and the message
    // handler switched.
    for (const auto& c : cases)
        EXPECT_EQ(Load(Write("bad-png.cur", PngCursor(c.png, 32, 1, 1))), nullptr) << c.name;
    // Flushed before the switch back, so that buffered text still lands in the file being checked.
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    qInstallMessageHandler(previous);
    // The message after << is evaluated just on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logged.empty()) << logged.front();
    std::ifstream written(errorsPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "");
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);
    // The message log is the program's again, and the good stream loads.
    HCURSOR loaded = Load(Write("good-png.cur", PngCursor(good, 32, 1, 1)));
    EXPECT_NE(loaded, nullptr);
    DestroyCursor(loaded);
}

TEST_F(CursorsTest, RegisteringUnderANumberReleasesWhatWasThere)
{
    TCursorTable table;
    HCURSOR first = Load(WriteCursor("first.cur", 8, 8, 1, 1));
    HCURSOR second = Load(WriteCursor("second.cur", 8, 8, 6, 6));
    ASSERT_TRUE(first && second);
    table.SetCursor(5, first);
    table.SetCursor(6, Load(WriteCursor("other.cur", 8, 8, 2, 2)));
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 3);

    // Three cursors become two: the first is released as the second takes its number. The
    // different hot spots tell which one is there.
    table.SetCursor(5, second);
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 2);
    EXPECT_EQ(table.Cursor(5).hotSpot(), QPoint(6, 6));
    EXPECT_EQ(table.Cursor(6).hotSpot(), QPoint(2, 2));

    table.SetCursor(5, second);  // the very same handle again must not release it
    EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 2);
    EXPECT_EQ(table.Cursor(5).hotSpot(), QPoint(6, 6));
    EXPECT_EQ(table.Count(), 2u);
}

TEST_F(CursorsTest, ANullHandleLeavesTheNumberWithoutACursor)
{
    TCursorTable table;
    table.SetCursor(5, Load(WriteCursor("a.cur", 8, 8, 1, 1)));
    table.SetCursor(6, Load(WriteCursor("b.cur", 8, 8, 2, 2)));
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

TEST_F(CursorsTest, AnUnregisteredNumberShowsTheArrow)
{
    TCursorTable table;
    table.SetCursor(5, Load(WriteCursor("a.cur", 8, 8, 1, 1)));
    // Both neighbours of the registered 5 are tried, along with a negative and a large number.
    for (TCursor number : {crDefault, TCursor{4}, TCursor{6}, TCursor{-1}, TCursor{32767}}) {
        EXPECT_FALSE(table.HasCursor(number));
        EXPECT_EQ(table.Cursor(number).shape(), Qt::ArrowCursor) << number;
    }
}

TEST_F(CursorsTest, TheTableReleasesEverythingWhenDestroyed)
{
    {
        TCursorTable table;
        for (TCursor number = 1; number <= 4; ++number)
            table.SetCursor(number, Load(WriteCursor("c" + std::to_string(number) + ".cur", 8, 8, 0, 0)));
        EXPECT_EQ(table.Count(), 4u);
        EXPECT_EQ(LiveCursorResources(), liveAtStart_ + 4);
    }
    EXPECT_EQ(LiveCursorResources(), liveAtStart_);
}

}  // namespace
