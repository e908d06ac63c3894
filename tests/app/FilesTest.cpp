// Open takes a BMP file as the sheet; Save writes what the window shows below the toolbar's
// strip. Files are made and read back in a folder of each test's own.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include "AppFixture.h"
#include "codec/Bmp.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Both dialogs are expected to be given this same text: the label before the bar, the pattern
// after it.
const std::string kFilter = "Bitmaps (*.bmp)|*.bmp";

// Counts the entries of /proc/self/fd, so it needs Linux. The iterator holds a descriptor on that
// folder while it runs and so counts itself; two results compared with each other both contain
// that extra one, and it cancels out.
int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// ASSERT_TRUE can stand only in a function returning void, and its failure leaves just this
// helper: the calling test goes on with its next line.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A file that can't be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator at once. Callers can't tell that apart from an empty file.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Lists names without their folder and doesn't descend into subfolders. The set makes the
// comparison independent of the order in which the file system returns them, and a leftover
// temporary file would show up as an extra name.
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Reads little-endian: the bytes 36 00 00 00 (hex) give 54. The top byte is cast before the shift
// because a value of 0x80 or more would otherwise reach the sign bit of an int. There is no range
// check, so at + 3 must lie inside the vector.
uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The counterpart of Get32, low byte first. The vector must already be large enough, since nothing
// is appended.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// No pixel of it is white, so the window shows every one of them over the staves.
TColor Pattern(int x, int y) { return static_cast<TColor>((x * 7 & 0xFF) | (y * 5 & 0xFF) << 8 | 0x800000); }

// One row buffer serves the whole picture: each call for y overwrites it and returns the same
// pointer, so the encoder has to be done with a row before it asks for the next.
Bytes PatternBmp(int width, int height)
{
    std::vector<uint32_t> row(static_cast<size_t>(width));
    return codec::EncodeBmp(width, height, 24, [&](int y) {
        for (int x = 0; x < width; ++x)
            row[x] = ColorToPixel(Pattern(x, y));
        return row.data();
    });
}

// The two headers of a BITMAPINFOHEADER file, without pixels.
Bytes HeaderOnly(int32_t width, int32_t height, uint16_t planes = 1, uint16_t bits = 24, uint32_t dataOffset = 54)
{
    // 14 bytes of file header and 40 of info header. Every field not set below stays zero, the
    // compression field among them, which means uncompressed.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, 54);
    Put32(b, 10, dataOffset);
    Put32(b, 14, 40);
    // The cast keeps the bit pattern of a negative size: -4 is stored as FC FF FF FF, which a
    // reader taking the field as signed sees as -4 again.
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    // Planes and bit count are 16-bit fields at 26 and 28, so Put32 would overwrite the neighbour;
    // the two bytes are set by hand, low one first.
    b[26] = static_cast<uint8_t>(planes);
    b[27] = static_cast<uint8_t>(planes >> 8);
    b[28] = static_cast<uint8_t>(bits);
    b[29] = static_cast<uint8_t>(bits >> 8);
    return b;
}

// A complete, valid picture in another format, so that a refusal can be due to nothing but the
// format. The buffer writes into data, which is therefore declared first and outlives it.
Bytes PngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// Reads a file with the program's codec alone, past the window and the dialogs, so that a test can
// judge a saved file without calling Open.
codec::BmpDecodeResult DecodeFile(const std::string& path)
{
    const Bytes bytes = ReadBytes(path);
    return codec::DecodeBmp(bytes.data(), bytes.size());
}

// Pixels lie row after row from the top without padding: in a picture 8 wide, (3, 2) is element 2
// * 8 + 3 = 19. Coordinates aren't checked, so tests compare the size first.
TColor At(const codec::Picture& p, int x, int y) { return PixelToColor(p.pixels[static_cast<size_t>(y) * p.width + x]); }

// The sheet's last rows hold the credit line, which every paint draws anew.
int CreditTop(int sheetHeight) { return sheetHeight - 12 - SheetBitmap->Canvas()->TextHeight("Y"); }

// The number of rows from the window's top that Save leaves white. The row with this index is the
// first one below the strip, where the frame is expected.
int StripHeight() { return Form1->ToolBar1->Height() + 10; }

// Writes past the limit fail as on a full disk, without the signal that would end the run.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limits are kept whole for the destructor. Below, just the soft limit is lowered:
        // a process may raise that again up to its hard limit without special rights, so the
        // change can be undone.
        getrlimit(RLIMIT_FSIZE, &FOld);
        // Ignoring the signal comes before lowering the limit. By default SIGXFSZ ends the
        // process; ignored, the write returns an error that the program can report.
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        Active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes the steps in reverse: the limit goes first, so at no moment is the low limit in force
    // together with the default signal action.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FHandler);
    }
    // False when the limit couldn't be set. Tests assert it, since without the limit the save
    // would succeed and the failure would point at the wrong place.
    bool Active = false;

private:
    rlimit FOld{};
    void (*FHandler)(int) = nullptr;
};

// Leaves the process some room for its own work and none for a large picture.
class AddressSpaceLimit {
public:
    // The first number in statm is the process's address space in pages. With 50,000 pages of 4096
    // bytes the limit becomes 204,800,000 bytes plus the headroom, so what is mapped already
    // doesn't eat into the headroom.
    explicit AddressSpaceLimit(size_t headroom)
    {
        getrlimit(RLIMIT_AS, &FOld);
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit = FOld;
        limit.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + headroom;
        // If statm couldn't be read, pages is still 0 and setrlimit isn't called at all; a limit
        // of the headroom alone could lie below what the process already uses.
        Active = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &FOld); }
    bool Active = false;

private:
    rlimit FOld{};
};

// Root passes over permission bits, so cases that rely on a forbidden read or write can't bring
// about their error and are skipped.
bool RunningAsRoot() { return geteuid() == 0; }

// GCC defines the macro, while Clang answers through __has_feature. That test is nested in its own
// #if because a compiler without __has_feature couldn't parse the call, even behind a defined()
// check on the same line.
bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Drives the real buttons with answers queued in advance for the dialogs, and compares three
// things with one another: the sheet, the window's image and the files in the test's folder.
class FilesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Without a folder every path below would be meaningless, so the test stops before its
        // body runs.
        ASSERT_TRUE(FDir.isValid());
    }

    std::string Path(const std::string& name) const { return FDir.path().toStdString() + "/" + name; }
    std::string Folder() const { return FDir.path().toStdString(); }

    void Open(const std::optional<std::string>& choice)
    {
        // The answer is queued before the click, because the dialog is run from within it and
        // takes its answer from there. nullopt stands for the user cancelling.
        ui.FileChoices.push_back(choice);
        Click(Form1->SpeedButton8);
    }
    void Save(const std::optional<std::string>& choice)
    {
        ui.FileChoices.push_back(choice);
        Click(Form1->SpeedButton10);
    }
    // The name that the next dialog of the kind offers; the dialog is cancelled.
    std::string OfferedByNext(TSpeedButton* button)
    {
        // No choice is queued for this click, and that is what cancels the dialog. Since it adds a
        // request of its own, tests that count requests do so before calling this.
        Click(button);
        EXPECT_FALSE(ui.FileRequests.empty());
        // The check is repeated because EXPECT_FALSE doesn't stop the function, and back() on an
        // empty list is undefined.
        return ui.FileRequests.empty() ? std::string() : ui.FileRequests.back().FileName;
    }

    // A pixel drawn straight on the window, which any paint would cover again.
    void MarkWindow() { Form1->Canvas()->SetPixel(300, 300, clRed); }
    // Red can't come from the opened pattern, whose colours all carry 0x800000. So red here means
    // that no paint has happened since MarkWindow.
    bool WindowMarked() { return Shown(300, 300) == clRed; }

    // The sheet against the pattern, apart from the credit line that paints draw on it.
    void ExpectSheetShowsPattern(int width, int height)
    {
        // The sizes are asserted before any pixel is read, so that the loops stay inside the
        // sheet.
        ASSERT_EQ(SheetBitmap->Width(), width);
        ASSERT_EQ(SheetBitmap->Height(), height);
        // Each differing pixel is counted but only the first is printed: the increment sits in the
        // condition, after the comparison, so it runs for mismatches alone. Otherwise a wrong
        // picture would print a line per pixel.
        int wrong = 0;
        for (int y = 0; y < CreditTop(height); ++y)
            for (int x = 0; x < width; ++x)
                if (Sheet(x, y) != Pattern(x, y) && wrong++ == 0)
                    ADD_FAILURE() << "sheet pixel " << x << "," << y;
        EXPECT_EQ(wrong, 0);
    }

    // The file read by both readers: white across the strip above the frame, then exactly
    // what the window shows.
    void ExpectFileShowsWindow(const std::string& path)
    {
        const QImage& shown = Form1->ShownImage();
        const auto decoded = DecodeFile(path);
        ASSERT_EQ(decoded.error, codec::BmpError::None);
        // Qt reads the file a second time independently. A mistake that the program's encoder and
        // decoder share would cancel out in a round trip through the codec alone.
        const QImage read(QString::fromStdString(path));
        ASSERT_EQ(decoded.picture.width, shown.width());
        ASSERT_EQ(decoded.picture.height, shown.height());
        ASSERT_EQ(read.size(), shown.size());
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // Above the frame the window shows the toolbar and whatever was drawn there, so
                // the window can't serve as the model for those rows; white is demanded instead.
                const TColor expected = y < StripHeight() ? clWhite : PixelToColor(shown.pixel(x, y));
                const TColor ours = At(decoded.picture, x, y), qts = PixelToColor(read.pixel(x, y));
                if ((ours != expected || qts != expected) && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": window " << std::hex << expected << ", ours "
                                  << ours << ", Qt's " << qts;
            }
        EXPECT_EQ(wrong, 0);
    }

    // Deletes the folder with its contents when the fixture goes. Tests that take rights away from
    // a subfolder give them back, or the files in it couldn't be removed.
    QTemporaryDir FDir;
};

// What Open and Save must leave as it was when they refuse.
struct BoardState {
    // Taken once everything the test prepares is in place, and compared after the refused action.
    // Files or pictures that a test opens in between would count as left behind.
    BoardState()
        : Sheet(CopyOfSheet()), HistorySize(History.size()), Index(HistoryIndex),
          Undo(Form1->SpeedButton12->Enabled()), Redo(Form1->SpeedButton14->Enabled()),
          Bitmaps(TBitmap::LiveCount()), Descriptors(OpenDescriptors())
    {
    }
    // Uses EXPECT throughout, so one run reports every difference. It changes nothing itself and
    // may be called again, as the loop over failing saves does.
    void ExpectUnchanged() const
    {
        EXPECT_TRUE(SamePicture(SheetBitmap, Sheet.get())) << "the sheet changed";
        EXPECT_EQ(History.size(), HistorySize);
        EXPECT_EQ(HistoryIndex, Index);
        EXPECT_EQ(Form1->SpeedButton12->Enabled(), Undo);
        EXPECT_EQ(Form1->SpeedButton14->Enabled(), Redo);
        EXPECT_EQ(TBitmap::LiveCount(), Bitmaps) << "a picture was left behind";
        EXPECT_EQ(OpenDescriptors(), Descriptors) << "a file was left open";
    }
    // Must stay declared before Bitmaps. Members are initialised in the order of declaration, so
    // the bitmap count is taken when this copy already exists, and the copy is still alive when
    // the count is repeated.
    std::unique_ptr<TBitmap> Sheet;
    size_t HistorySize;
    int32_t Index;
    bool Undo;
    bool Redo;
    int Bitmaps;
    int Descriptors;
};

// ---- Open ----

struct LoadCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* Name;
    const char* FileName;
    int Divisor;  // the picture is the client area divided by this, each way
};

// The last case has a name ending in .jpg with BMP content: the open must succeed, which shows
// that the bytes are what counts.
const LoadCase kLoads[] = {
    {"ClientSizeUnscaled", "page.bmp", 1},
    {"HalfSizeStretched", "small.bmp", 2},
    {"ContentDecidesNotTheName", "page.jpg", 2},
};

// GoogleTest finds this by argument type when it describes a parameter. Without it a failure would
// print the struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.Name; }

class FileOpenLoads : public FilesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(FileOpenLoads, SheetTakesThePictureAndTheWindowShowsIt)
{
    const LoadCase& c = GetParam();
    // Integer division, as in the pixel check below: with a divisor of 2, window pixel (10, 14)
    // shows sheet pixel (5, 7).
    const int width = Form1->ClientWidth() / c.Divisor, height = Form1->ClientHeight() / c.Divisor;
    const std::string path = Path(c.FileName);
    WriteBytes(path, PatternBmp(width, height));
    MarkWindow();
    // Counted after the file is written and before Open, so a difference is due to Open alone.
    const int descriptors = OpenDescriptors();

    Open(path);

    ASSERT_EQ(ui.FileRequests.size(), 1u);
    EXPECT_FALSE(ui.FileRequests[0].Save);
    EXPECT_EQ(ui.FileRequests[0].Filter, kFilter);
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_FALSE(WindowMarked()) << "Open repaints the window";
    ExpectSheetShowsPattern(width, height);
    // Each window pixel shows the sheet pixel under it, the picture stretched over the window.
    for (int y = 0; y < Form1->ClientHeight() / 2; y += 7)
        for (int x = 0; x < Form1->ClientWidth(); x += 5)
            ASSERT_EQ(Shown(x, y), Pattern(x / c.Divisor, y / c.Divisor)) << x << "," << y;
    EXPECT_EQ(Form1->OpenPictureDialog1->FileName, path);
    // Comes last, because it opens a further dialog and would disturb the count of requests
    // checked above.
    EXPECT_EQ(OfferedByNext(Form1->SpeedButton8), path);
}

INSTANTIATE_TEST_SUITE_P(Files, FileOpenLoads, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilesTest, OpenReadsTheSuitePictureAsQtDoes)
{
    // The picture suite lies outside the test's folder, so a machine without it skips the test and
    // doesn't fail it.
    const char* data = std::getenv("LINARKA_TESTDATA");
    if (!data)
        GTEST_SKIP() << "LINARKA_TESTDATA is not set";
    const std::string path = std::string(data) + "/bmpsuite/g/rgb24.bmp";
    const QImage expected(QString::fromStdString(path));
    // isNull tells that Qt couldn't read the model picture, a missing file included, which would
    // make the comparison worthless.
    ASSERT_FALSE(expected.isNull()) << path;

    Open(path);

    EXPECT_TRUE(ui.Errors.empty());
    ASSERT_EQ(SheetBitmap->Width(), expected.width());
    ASSERT_EQ(SheetBitmap->Height(), expected.height());
    for (int y = 0; y < CreditTop(expected.height()); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(Sheet(x, y), PixelToColor(expected.pixel(x, y))) << x << "," << y;
}

TEST_F(FilesTest, OpenOfAnEmptyFileGivesAnEmptySheetAndTheBareStaves)
{
    // Gives the old sheet something visible, so that the check at (200, 200) can tell a replaced
    // sheet from one that was kept.
    Stroke({{100, 200}, {300, 200}});
    const std::string path = Path("empty.bmp");
    WriteBytes(path, {});

    Open(path);

    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_EQ(SheetBitmap->Width(), 0);
    EXPECT_EQ(SheetBitmap->Height(), 0);
    // Forces a fresh paint with the empty sheet, so the pixels below come from painting without a
    // picture and not from an earlier one.
    Form1->Repaint();
    const QImage& shown = Form1->ShownImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const TColor c = PixelToColor(shown.pixel(x, y));
            ASSERT_TRUE(c == clWhite || c == clSilver || c == clBlack) << "stray pixel at " << x << "," << y;
        }
    EXPECT_EQ(Shown(200, 200), clWhite) << "the stroke is gone with the old sheet";
    EXPECT_EQ(Shown(10, StripHeight()), clSilver);
    EXPECT_EQ(Shown(400, StripHeight() + 50), clBlack);
    // The range covers the place of the credit line but not the frame, which is silver too: its
    // left edge is at 10 and its bottom edge on row ClientHeight - 11, where the loop stops.
    for (int x = 12; x < 300; ++x)
        for (int y = Form1->ClientHeight() - 40; y < Form1->ClientHeight() - 11; ++y)
            ASSERT_NE(Shown(x, y), clSilver) << "no credit line without a sheet: " << x << "," << y;
}

TEST_F(FilesTest, OpenCancelledChangesNothing)
{
    const std::string path = Path("first.bmp");
    WriteBytes(path, PatternBmp(40, 30));
    // A confirmed choice comes first, so the test can tell whether cancelling keeps the dialog's
    // last name or clears it.
    Open(path);
    Stroke({{10, 10}, {30, 20}});
    const BoardState before;
    MarkWindow();

    Open(std::nullopt);

    before.ExpectUnchanged();
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_TRUE(WindowMarked()) << "a cancelled Open repainted";
    EXPECT_EQ(Form1->OpenPictureDialog1->FileName, path) << "the last confirmed choice stays";
    EXPECT_EQ(OfferedByNext(Form1->SpeedButton8), path);
}

// What a case needs from its surroundings to produce its error. The test skips the case or sets a
// limit accordingly.
enum class Needs { Nothing, NotRoot, MemoryLimit };

// Global because the Pipe case opens it in its Make function and the test body closes it. -1 means
// that none is open.
int pipeWriter = -1;

struct OpenRefusal {
    const char* Name;
    // Puts the thing to be opened at the given path, or leaves the path empty as MissingFile does.
    // It runs before the state is recorded.
    std::function<void(const std::string& path)> Make;
    std::string Message;  // "Cannot open file" is followed by the path
    Needs Requires = Needs::Nothing;
};

Bytes Prefix(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

// The size cases step just over a bound: 32769 is refused each way, and 16385 x 16384 is 16,384
// pixels more than the 16384 x 16384 of the last case. That one passes the size check and must
// fail on memory instead. EndsInColourTable announces pixels at 54 + 1024, room for 256 entries of
// 4 bytes, but the file stops after 25 of them.
const OpenRefusal kRefusals[] = {
    {"MissingFile", [](const std::string&) {}, "Cannot open file"},
    {"Directory", [](const std::string& p) { fs::create_directory(p); }, "Cannot open file"},
    {"Unreadable",
     [](const std::string& p) {
         // The file is written first, since without permissions it couldn't be filled.
         WriteBytes(p, PatternBmp(4, 4));
         fs::permissions(p, fs::perms::none);
     },
     "Cannot open file", Needs::NotRoot},
    {"Pipe",
     [](const std::string& p) {
         ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
         // With a writer there, a reader that opens it anyway fails this test instead of waiting.
         pipeWriter = open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
     },
     "Cannot open file"},
    {"OneByte", [](const std::string& p) { WriteBytes(p, {'B'}); }, "Stream read error"},
    {"ThirteenBytes", [](const std::string& p) { WriteBytes(p, Prefix(PatternBmp(4, 4), 13)); }, "Stream read error"},
    {"EndsInColourTable",
     [](const std::string& p) {
         Bytes b = HeaderOnly(4, 4, 1, 8, 54 + 1024);
         b.resize(54 + 100, 0x40);
         WriteBytes(p, b);
     },
     "Stream read error"},
    {"PngNamedBmp", [](const std::string& p) { WriteBytes(p, PngBytes()); }, "Bitmap image is not valid"},
    {"TwoPlanes", [](const std::string& p) { WriteBytes(p, HeaderOnly(4, 4, 2)); }, "Bitmap image is not valid"},
    {"BitCountSeven", [](const std::string& p) { WriteBytes(p, HeaderOnly(4, 4, 1, 7)); }, "Bitmap image is not valid"},
    {"TooWide", [](const std::string& p) { WriteBytes(p, HeaderOnly(32769, 1)); }, "Bitmap image is not valid"},
    {"TooHigh", [](const std::string& p) { WriteBytes(p, HeaderOnly(1, 32769)); }, "Bitmap image is not valid"},
    {"TooManyPixels", [](const std::string& p) { WriteBytes(p, HeaderOnly(16385, 16384)); }, "Bitmap image is not valid"},
    {"NegativeWidth", [](const std::string& p) { WriteBytes(p, HeaderOnly(-4, 4)); }, "Bitmap image is not valid"},
    {"NoMemoryForThePixels", [](const std::string& p) { WriteBytes(p, HeaderOnly(16384, 16384)); }, "Out of memory",
     Needs::MemoryLimit},
};

void PrintTo(const OpenRefusal& c, std::ostream* os) { *os << c.Name; }

class FileOpenRefusals : public FilesTest, public ::testing::WithParamInterface<OpenRefusal> {};

TEST_P(FileOpenRefusals, ShowTheErrorAndLeaveTheSheetAsItWas)
{
    const OpenRefusal& c = GetParam();
    if (c.Requires == Needs::NotRoot && RunningAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    if (c.Requires == Needs::MemoryLimit && UnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
    const std::string path = Path("x.bmp");
    // Must run before BoardState, because the Pipe case leaves a descriptor open that has to be in
    // both counts.
    c.Make(path);
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;
    MarkWindow();

    {
        // The limit lives only in this block. The checks and their messages need memory of their
        // own, so it is lifted before they run.
        std::optional<AddressSpaceLimit> limit;
        if (c.Requires == Needs::MemoryLimit) {
            // 256 MiB of headroom against 16384 x 16384 pixels, which at four bytes each take 1
            // GiB: the picture can't fit, while the rest of the program's work can.
            limit.emplace(size_t{256} << 20);
            ASSERT_TRUE(limit->Active);
        }
        Open(path);
    }

    // Of the messages in the table, the one for a file that can't be opened also names the path;
    // the others stand as they are.
    const std::string message = c.Message == "Cannot open file" ? c.Message + " " + path : c.Message;
    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(ui.Errors[0], message + ".");
    EXPECT_EQ(ui.ErrorCaptions[0], "Linarka");
    before.ExpectUnchanged();
    EXPECT_TRUE(WindowMarked()) << "a refused Open repainted";
    EXPECT_EQ(OfferedByNext(Form1->SpeedButton8), path);
    // The overload with an error code doesn't throw, and in the MissingFile case there is nothing
    // at the path to change.
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, ignored);
    // exchange resets the variable along with closing, so the next case can't close the same
    // number again after the system has given it to another file.
    if (pipeWriter >= 0)
        close(std::exchange(pipeWriter, -1));
}

INSTANTIATE_TEST_SUITE_P(Files, FileOpenRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Open and the history of snapshots ----

class FileOpenHistory : public FilesTest {
protected:
    // A half-size picture, so that sizes tell the sheets apart too.
    std::string HalfPicture()
    {
        const std::string path = Path("half.bmp");
        WriteBytes(path, PatternBmp(Form1->ClientWidth() / 2, Form1->ClientHeight() / 2));
        return path;
    }
    // The same integer division as in HalfPicture, so the sizes agree for an odd client width as
    // well.
    int HalfWidth() { return Form1->ClientWidth() / 2; }
    int HalfHeight() { return Form1->ClientHeight() / 2; }
};

TEST_F(FileOpenHistory, OnAnEmptyHistoryTheFirstStrokeRecordsThePicture)
{
    Open(HalfPicture());
    EXPECT_TRUE(History.empty()) << "Open takes no snapshot";
    EXPECT_FALSE(Form1->SpeedButton12->Enabled());

    Stroke({{50, 100}, {150, 100}});
    EXPECT_EQ(Sheet(100, 100), clBlack);
    // The stroke leaves two snapshots, the picture before it and the result. Undo therefore steps
    // from index 1 to 0 and brings the opened picture back.
    Click(Form1->SpeedButton12);

    ExpectSheetShowsPattern(HalfWidth(), HalfHeight());
    EXPECT_EQ(HistoryIndex, 0);
}

TEST_F(FileOpenHistory, KeepsTheHistoryTheButtonsAndTheTools)
{
    Stroke({{100, 200}, {300, 200}});
    const auto afterFirst = CopyOfSheet();
    Click(Form1->SpeedButton13);  // highlighter
    Click(Form1->SpeedButton3);   // width 5
    Stroke({{100, 300}, {300, 300}});
    // The sheet before the first stroke plus one snapshot per stroke: three entries, with the
    // current one at index 2.
    ASSERT_EQ(History.size(), 3u);

    Open(HalfPicture());

    EXPECT_EQ(History.size(), 3u);
    EXPECT_EQ(HistoryIndex, 2);
    EXPECT_TRUE(Form1->SpeedButton12->Enabled());
    EXPECT_FALSE(Form1->SpeedButton14->Enabled());
    EXPECT_TRUE(Form1->SpeedButton13->Down());
    EXPECT_FALSE(Form1->SpeedButton1->Down());
    EXPECT_EQ(PenWidth, 5);
    ExpectSheetShowsPattern(HalfWidth(), HalfHeight());

    // The opened picture is no snapshot: Undo goes to the one before the current one.
    Click(Form1->SpeedButton12);
    EXPECT_TRUE(SamePicture(SheetBitmap, afterFirst.get()));
    EXPECT_EQ(HistoryIndex, 1);
}

TEST_F(FileOpenHistory, NewKeepsThePictureSizeAllWhiteButTheCredit)
{
    Open(HalfPicture());
    Click(Form1->SpeedButton9);

    ASSERT_EQ(ui.Questions.size(), 1u);
    ASSERT_EQ(SheetBitmap->Width(), HalfWidth());
    ASSERT_EQ(SheetBitmap->Height(), HalfHeight());
    // Below CreditTop other colours are let through and only silver ones are counted, so the
    // text's exact shape doesn't matter, just that it is there.
    int silver = 0;
    for (int y = 0; y < HalfHeight(); ++y)
        for (int x = 0; x < HalfWidth(); ++x) {
            const TColor c = Sheet(x, y);
            if (y < CreditTop(HalfHeight())) {
                ASSERT_EQ(c, clWhite) << x << "," << y;
            }
            silver += c == clSilver;
        }
    EXPECT_GT(silver, 0) << "the credit line";
}

TEST_F(FileOpenHistory, StrokesLandAtThePointersSheetPixel)
{
    Open(HalfPicture());

    Stroke({{100, 200}, {300, 200}});

    // The pointer's coordinates are the sheet's, whatever the stretching shows.
    EXPECT_EQ(Sheet(200, 200), clBlack);
    EXPECT_EQ(Sheet(200, 100), Pattern(200, 100));
    Form1->Repaint();
    // Sheet pixel (200, 200) appears doubled at (400, 400). So the line shows up away from where
    // the pointer went, and (200, 210) near its path still shows the picture.
    EXPECT_EQ(Shown(400, 400), clBlack);
    EXPECT_EQ(Shown(200, 210), Pattern(100, 105));
}

// ---- Save ----

TEST_F(FilesTest, SaveRightAfterStartHoldsFrameStavesAndCredit)
{
    const std::string path = Path("start.bmp");
    Save(path);

    ASSERT_TRUE(ui.Errors.empty());
    ASSERT_EQ(ui.FileRequests.size(), 1u);
    EXPECT_TRUE(ui.FileRequests[0].Save);
    EXPECT_EQ(ui.FileRequests[0].Filter, kFilter);
    const auto decoded = DecodeFile(path);
    ASSERT_EQ(decoded.error, codec::BmpError::None);
    const codec::Picture& file = decoded.picture;
    const int width = Form1->ClientWidth(), height = Form1->ClientHeight();
    ASSERT_EQ(file.width, width);
    ASSERT_EQ(file.height, height);
    for (int y = 0; y <= 50; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(At(file, x, y), clWhite) << x << "," << y;
    // The frame is inset by 10 pixels on each side, so the last column checked is width - 11.
    for (int x = 10; x < width - 10; ++x)
        ASSERT_EQ(At(file, x, 51), clSilver) << "frame's top edge at " << x;
    for (int y : {101, 121, 141, 161, 181, 261, 281})
        EXPECT_EQ(At(file, width / 2, y), clBlack) << "staff line on row " << y;
    for (int y : {111, 191, 241})
        EXPECT_EQ(At(file, width / 2, y), clWhite) << "between staff lines, row " << y;
    int silver = 0;
    // Starts at column 12 and ends before row height - 12, so the frame's silver edges can't be
    // taken for the text.
    for (int y = CreditTop(height); y < height - 12; ++y)
        for (int x = 12; x < width / 2; ++x)
            silver += At(file, x, y) == clSilver;
    EXPECT_GT(silver, 0) << "the credit line";
    ExpectFileShowsWindow(path);
}

TEST_F(FilesTest, SaveWritesAnUncompressedBmpAtTheScreensDepth)
{
    const std::string path = Path("depth.bmp");
    Save(path);

    const Bytes b = ReadBytes(path);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 32 bits only on a screen of that depth; any other depth, or no screen at all, gives 24.
    const uint32_t bits = screen && screen->depth() == 32 ? 32 : 24;
    const uint32_t width = Form1->ClientWidth(), height = Form1->ClientHeight();
    // Rows are padded to whole groups of 4 bytes. At 24 bits a width of 1001 needs 3003 bytes:
    // (24024 + 31) / 32 = 751, times 4 is 3004.
    const uint32_t stride = (width * bits + 31) / 32 * 4;
    // An assertion, since the reads below index into the bytes without a check.
    ASSERT_EQ(b.size(), 54 + size_t{stride} * height);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Get32(b, 2), b.size());
    EXPECT_EQ(Get32(b, 10), 54u);
    EXPECT_EQ(Get32(b, 14), 40u);
    EXPECT_EQ(Get32(b, 18), width);
    EXPECT_EQ(Get32(b, 22), height) << "positive: rows bottom-up";
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, static_cast<int>(bits));
    EXPECT_EQ(Get32(b, 30), 0u) << "uncompressed";
    // The first row stored is the window's bottom one, white below the frame; the frame's
    // bottom edge, 11 rows up from the bottom, is the eleventh.
    EXPECT_EQ(b[54 + 20 * bits / 8], 0xFF);
    // Ten full rows are skipped, which leads to window row height - 11. Column 20 starts at byte
    // 60 for 24 bits and at 80 for 32, and 0xC0 is one component of silver.
    EXPECT_EQ(b[54 + size_t{stride} * 10 + 20 * bits / 8], 0xC0);
}

TEST_F(FilesTest, SaveLeavesTheStripOutAndShowsTheHighlighterOverAStaffLine)
{
    // Row 45 lies inside the strip, so this stroke reaches the sheet and the screen but must be
    // missing from the file.
    Stroke({{100, 45}, {300, 45}});
    Click(Form1->SpeedButton13);
    // Runs down from row 90 to 112 and so crosses the staff line on row 101.
    Stroke({{400, 90}, {400, 112}});
    const std::string path = Path("strip.bmp");

    Save(path);

    const auto decoded = DecodeFile(path);
    ASSERT_EQ(decoded.error, codec::BmpError::None);
    EXPECT_EQ(Shown(200, 45), clBlack) << "the strip stroke is on the screen";
    EXPECT_EQ(At(decoded.picture, 200, 45), clWhite) << "and not in the file";
    EXPECT_EQ(At(decoded.picture, 400, 101), clYellow) << "the highlighter covers the staff line";
    EXPECT_EQ(At(decoded.picture, 500, 101), clBlack) << "beside it the line is whole";
    ExpectFileShowsWindow(path);
}

TEST_F(FilesTest, SaveAfterOpeningAnotherSizeWritesTheStretchedViewAtClientSize)
{
    const std::string picture = Path("half.bmp");
    WriteBytes(picture, PatternBmp(Form1->ClientWidth() / 2, Form1->ClientHeight() / 2));
    Open(picture);
    const std::string path = Path("view.bmp");

    Save(path);

    const auto decoded = DecodeFile(path);
    ASSERT_EQ(decoded.error, codec::BmpError::None);
    ASSERT_EQ(decoded.picture.width, Form1->ClientWidth());
    ASSERT_EQ(decoded.picture.height, Form1->ClientHeight());
    // Starts below the strip, which is white in the file, and stays in the upper half, clear of
    // the credit line at the bottom.
    for (int y = StripHeight(); y < Form1->ClientHeight() / 2; y += 3)
        for (int x = 0; x < Form1->ClientWidth(); x += 3)
            ASSERT_EQ(At(decoded.picture, x, y), Pattern(x / 2, y / 2)) << x << "," << y;
    ExpectFileShowsWindow(path);
}

TEST_F(FilesTest, SaveCancelledWritesNothing)
{
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;
    MarkWindow();

    Save(std::nullopt);

    EXPECT_TRUE(Entries(Folder()).empty());
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_TRUE(WindowMarked()) << "a cancelled Save repainted";
    before.ExpectUnchanged();
    EXPECT_EQ(Form1->SavePictureDialog1->FileName, "");
}

TEST_F(FilesTest, SaveReplacesAnExistingFileWithoutAQuestionKeepingItsPermissions)
{
    const std::string path = Path("page.bmp");
    WriteBytes(path, {'o', 'l', 'd'});
    // Mode 0604 differs from the 0644 that a new file gets under the common mask 022, so kept
    // permissions can be told from fresh ones.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

    Save(path);

    EXPECT_TRUE(ui.Questions.empty());
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_EQ(DecodeFile(path).picture.width, Form1->ClientWidth());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"page.bmp"}) << "no temporary file is left";

    // A new file gets the permissions that the user's mask allows.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 then leads
    // to 0644 for the new file.
    umask(mask);
    Save(Path("new.bmp"));
    EXPECT_EQ(static_cast<mode_t>(fs::status(Path("new.bmp")).permissions()), 0666 & ~mask);
}

struct NameCase {
    const char* Name;
    const char* Chosen;
    const char* Written;
};

// Only the last extension of the file name is replaced, and a dot in a folder's name doesn't count
// as one: v1.2/page becomes v1.2/page.bmp, not v1.bmp.
const NameCase kNames[] = {
    {"OtherExtension", "page.png", "page.bmp"},
    {"NoExtension", "page", "page.bmp"},
    {"BmpExtension", "page.bmp", "page.bmp"},
    {"LastExtensionOnly", "page.tar.gz", "page.tar.bmp"},
    {"DotInFolderName", "v1.2/page", "v1.2/page.bmp"},
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Name; }

class FileSaveNames : public FilesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileSaveNames, WriteTheBmpNameAndOfferTheChosenOneNextTime)
{
    const NameCase& c = GetParam();
    fs::create_directory(Path("v1.2"));
    const std::string chosen = Path(c.Chosen);

    Save(chosen);

    ASSERT_TRUE(ui.Errors.empty());
    EXPECT_EQ(DecodeFile(Path(c.Written)).error, codec::BmpError::None);
    // Where the names differ, the chosen one must not exist, or Save would have written under
    // both.
    if (std::string(c.Chosen) != c.Written) {
        EXPECT_FALSE(fs::exists(chosen));
    }
    // The dialog keeps the name as the user chose it, not the one derived for writing.
    EXPECT_EQ(Form1->SavePictureDialog1->FileName, chosen);
    EXPECT_EQ(OfferedByNext(Form1->SpeedButton10), chosen);
}

INSTANTIATE_TEST_SUITE_P(Files, FileSaveNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.Name); });

struct SaveRefusal {
    const char* Name;
    std::function<void(const std::string& folder)> Prepare;
    const char* Chosen;   // inside the folder
    const char* Written;  // the name that the message gives
    Needs Requires = Needs::Nothing;
};

// In NameOfAFolder the clash arises only after the extension is added: "sheet" itself is free,
// "sheet.bmp" is a folder. The folder in ReadOnlyFolder can be entered, but no entry can be made
// in it.
const SaveRefusal kSaveRefusals[] = {
    {"MissingFolder", [](const std::string&) {}, "none/page.png", "none/page.bmp"},
    {"NameOfAFolder", [](const std::string& f) { fs::create_directory(f + "/sheet.bmp"); }, "sheet", "sheet.bmp"},
    {"ReadOnlyFolder",
     [](const std::string& f) {
         fs::create_directory(f + "/ro");
         fs::permissions(f + "/ro", fs::perms::owner_read | fs::perms::owner_exec);
     },
     "ro/page.bmp", "ro/page.bmp", Needs::NotRoot},
};

void PrintTo(const SaveRefusal& c, std::ostream* os) { *os << c.Name; }

class FileSaveRefusals : public FilesTest, public ::testing::WithParamInterface<SaveRefusal> {};

TEST_P(FileSaveRefusals, ShowTheErrorChangeNothingAndLetTheNextSaveWork)
{
    const SaveRefusal& c = GetParam();
    if (c.Requires == Needs::NotRoot && RunningAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    c.Prepare(Folder());
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;

    Save(Path(c.Chosen));

    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(ui.Errors[0], "Cannot create file " + Path(c.Written) + ".");
    // Asks for a regular file and not for mere existence, because in one case a folder of that
    // name is there by design.
    EXPECT_FALSE(fs::is_regular_file(Path(c.Written)));
    before.ExpectUnchanged();
    EXPECT_EQ(OfferedByNext(Form1->SpeedButton10), Path(c.Chosen));

    // The earlier failure must not linger: the list of errors isn't cleared, so its size staying
    // at 1 shows that this save added none.
    Save(Path("elsewhere.bmp"));
    EXPECT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(DecodeFile(Path("elsewhere.bmp")).error, codec::BmpError::None);
    std::error_code ignored;
    // Gives the rights back so that the folder can be deleted. Most cases have no such subfolder,
    // hence the ignored error.
    fs::permissions(Path("ro"), fs::perms::owner_all, ignored);
}

INSTANTIATE_TEST_SUITE_P(Files, FileSaveRefusals, ::testing::ValuesIn(kSaveRefusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilesTest, SaveWritesInPlaceWhereNoFileCanBeMadeBesideIt)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    const std::string folder = Path("ro");
    fs::create_directory(folder);
    WriteBytes(folder + "/page.bmp", {'o', 'l', 'd'});
    // The folder takes no new entries, but the file in it stays writable. Save can therefore
    // succeed only by writing into the file itself.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    Save(folder + "/page.bmp");

    // Done straight after Save, so the folder can be removed whatever the checks find.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_EQ(DecodeFile(folder + "/page.bmp").picture.width, Form1->ClientWidth());
}

TEST_F(FilesTest, SaveFailingPartWayLeavesNoHalfFileAndTheOldOneWhole)
{
    const Bytes old = PatternBmp(8, 8);
    // The old picture takes 54 + 8 * 24 = 246 bytes. It is written before any limit applies and
    // differs from what Save would write.
    WriteBytes(Path("old.bmp"), old);
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;

    // Once over an existing file, which must survive byte for byte, and once under a new name,
    // which must not appear at all.
    for (const char* name : {"old.bmp", "new.bmp"}) {
        SCOPED_TRACE(name);
        ui.Errors.clear();
        {
            // 4096 bytes hold the headers and a little of the picture, so the write breaks off
            // part way and not at its start.
            const FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Active);
            Save(Path(name));
        }
        ASSERT_EQ(ui.Errors.size(), 1u);
        EXPECT_EQ(ui.Errors[0], "Stream write error.");
        EXPECT_EQ(Entries(Folder()), std::set<std::string>{"old.bmp"});
        EXPECT_EQ(ReadBytes(Path("old.bmp")), old);
        before.ExpectUnchanged();
    }

    Save(Path("elsewhere.bmp"));
    // Still the one error from the loop's last round, so this save went through once the limit was
    // lifted.
    EXPECT_EQ(ui.Errors.size(), 1u);
    ExpectFileShowsWindow(Path("elsewhere.bmp"));
}

TEST_F(FilesTest, ManySavesLeaveNoPictureAndNoFileOpen)
{
    Stroke({{100, 200}, {300, 200}});
    Save(Path("first.bmp"));  // whatever Qt opens once for good is open before counting
    const int bitmaps = TBitmap::LiveCount(), descriptors = OpenDescriptors();

    // The names repeat as page0 to page2, so most rounds replace a file, and both ways of saving
    // are tried for leaks. With first.bmp that makes the four entries counted below.
    for (int i = 0; i < 20; ++i)
        Save(Path("page" + std::to_string(i % 3) + ".bmp"));

    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_EQ(TBitmap::LiveCount(), bitmaps);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(Entries(Folder()).size(), 4u);
}

// ---- Round trip ----

TEST_F(FilesTest, SavedFileReadsBackAsTheWindowShowsItAndOpensUnscaled)
{
    Stroke({{100, 200}, {300, 260}});
    Click(Form1->SpeedButton13);
    Stroke({{150, 140}, {450, 140}});
    // Back from the highlighter to the other tool and on to width 5, so the file holds strokes of
    // different kinds before it is read back.
    Click(Form1->SpeedButton1);
    Click(Form1->SpeedButton3);
    Stroke({{600, 500}, {650, 700}});
    const std::string path = Path("round.bmp");

    Save(path);
    ExpectFileShowsWindow(path);

    // The expected pixels come from the file itself, already proved equal to the window. The sheet
    // is compared down to the credit line, which the paint after Open draws again.
    const auto file = DecodeFile(path);
    Open(path);
    ASSERT_TRUE(ui.Errors.empty());
    ASSERT_EQ(SheetBitmap->Width(), file.picture.width);
    ASSERT_EQ(SheetBitmap->Height(), file.picture.height);
    for (int y = 0; y < CreditTop(file.picture.height); ++y)
        for (int x = 0; x < file.picture.width; ++x)
            ASSERT_EQ(Sheet(x, y), At(file.picture, x, y)) << x << "," << y;
}

}  // namespace
