#pragma once
// Open takes a BMP file as the sheet; Save writes what the window shows below the toolbar's
// strip. Files are made and read back in a folder of each test's own.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "AppFixture.h"
#include "BmpFiles.h"
#include "LittleEndian.h"
#include "Sanitizers.h"
#include "codec/Bmp.h"

namespace filestest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline const std::string kFilter = "Bitmaps (*.bmp)|*.bmp";

inline int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// No pixel of it is white, so the window shows every one of them over the staves.
inline TColor Pattern(int x, int y)
{
    return static_cast<TColor>((x * 7 & 0xFF) | (y * 5 & 0xFF) << 8 | 0x800000);
}

inline Bytes PatternBmp(int width, int height)
{
    std::vector<uint32_t> row(static_cast<size_t>(width));
    return BmpFile(width, height, 24, [&](int y) {
        for (int x = 0; x < width; ++x)
            row[x] = ColorToPixel(Pattern(x, y));
        return row.data();
    });
}

// The two headers of a BITMAPINFOHEADER file, without pixels.
inline Bytes HeaderOnly(int32_t width, int32_t height, uint16_t planes = 1, uint16_t bits = 24,
                        uint32_t dataOffset = 54)
{
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, 54);
    Put32(b, 10, dataOffset);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    Put16(b, 26, planes);
    Put16(b, 28, bits);
    return b;
}

inline Bytes PngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// A missing file would read as an empty one, which decodes as a 0 x 0 picture: it must exist.
inline codec::Decoded<codec::Picture> DecodeFile(const std::string& path)
{
    EXPECT_TRUE(fs::is_regular_file(path)) << path << " was not written";
    const Bytes bytes = ReadBytes(path);
    return codec::DecodeBmp(bytes.data(), bytes.size());
}

inline TColor At(const codec::Picture& p, int x, int y)
{
    return PixelToColor(p.pixels[static_cast<size_t>(y) * p.width + x]);
}

// The sheet's last rows hold the credit line, which every paint draws anew.
inline int CreditTop(int sheetHeight) { return sheetHeight - 12 - SheetBitmap->Canvas()->TextHeight("Y"); }

inline int StripHeight() { return Form1->ToolBar1->Height() + 10; }

// The length of a saved window: headers and rows of the client area at the screen's depth.
inline uintmax_t SavedLength()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const uintmax_t bits = screen && screen->depth() == 32 ? 32 : 24;
    const uintmax_t stride = (static_cast<uintmax_t>(Form1->ClientWidth()) * bits + 31) / 32 * 4;
    return 54 + stride * static_cast<uintmax_t>(Form1->ClientHeight());
}

// Save wrote this name: a regular file of exactly a saved window's length.
inline void ExpectSaved(const std::string& path)
{
    ASSERT_TRUE(fs::is_regular_file(path)) << path << " was not written";
    EXPECT_EQ(fs::file_size(path), SavedLength()) << path;
}

// Writes past the limit fail as on a full disk, without the signal that would end the run.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        Active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FHandler);
    }
    bool Active = false;

private:
    rlimit FOld{};
    void (*FHandler)(int) = nullptr;
};

// Leaves the process some room for its own work and none for a large picture.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t headroom)
    {
        getrlimit(RLIMIT_AS, &FOld);
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit = FOld;
        limit.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + headroom;
        Active = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &FOld); }
    bool Active = false;

private:
    rlimit FOld{};
};

inline bool RunningAsRoot() { return geteuid() == 0; }

class FilesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
    }

    std::string Path(const std::string& name) const { return FDir.path().toStdString() + "/" + name; }
    std::string Folder() const { return FDir.path().toStdString(); }

    void Open(const std::optional<std::string>& choice)
    {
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
        Click(button);
        EXPECT_FALSE(ui.FileRequests.empty());
        return ui.FileRequests.empty() ? std::string() : ui.FileRequests.back().FileName;
    }

    // A pixel drawn straight on the window, which any paint would cover again.
    void MarkWindow() { Form1->Canvas()->SetPixel(300, 300, clRed); }
    bool WindowMarked() { return Shown(300, 300) == clRed; }

    // The sheet against the pattern, apart from the credit line that paints draw on it.
    void ExpectSheetShowsPattern(int width, int height)
    {
        ASSERT_EQ(SheetBitmap->Width(), width);
        ASSERT_EQ(SheetBitmap->Height(), height);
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
        ExpectSaved(path);
        const QImage& shown = Form1->ShownImage();
        const auto decoded = DecodeFile(path);
        ASSERT_EQ(decoded.error, codec::DecodeError::None);
        const QImage read(QString::fromStdString(path));
        ASSERT_EQ(decoded.value.width, shown.width());
        ASSERT_EQ(decoded.value.height, shown.height());
        ASSERT_EQ(read.size(), shown.size());
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const TColor expected = y < StripHeight() ? clWhite : PixelToColor(shown.pixel(x, y));
                const TColor ours = At(decoded.value, x, y), qts = PixelToColor(read.pixel(x, y));
                if ((ours != expected || qts != expected) && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": window " << std::hex << expected
                                  << ", ours " << ours << ", Qt's " << qts;
            }
        EXPECT_EQ(wrong, 0);
    }

    QTemporaryDir FDir;
};

// What a case needs of the machine, or it is skipped.
enum class Needs { Nothing, NotRoot, MemoryLimit };

}  // namespace filestest
