#include "vcl/Cursors.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "codec/Cursor.h"

namespace {

// Cursor files are a few kilobytes; anything far larger is not one and is not worth reading.
constexpr std::streamoff kMaxCursorFileSize = 1 << 20;

// Changed only by CursorResource's constructor and destructor; copying is deleted, so each handle
// counts once.
int liveResources = 0;

std::vector<uint8_t> ReadSmallFile(const char* fileName)
{
    std::ifstream file(fileName, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxCursorFileSize)
        return {};
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return {};
    return bytes;
}

void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Qt's PNG reader reports a damaged stream twice over: libpng's errors go straight to the
// standard error stream, its warnings to Qt's message log. A cursor that does not load must pass
// unremarked, so both are shut for the moment the stream is read (on the GUI thread, briefly).
class Hush {
public:
    Hush() : previous_(qInstallMessageHandler(DropMessage)), savedStderr_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        // Without a copy to put back, the stream is left as it is.
        const int null = savedStderr_ >= 0 ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    Hush(const Hush&) = delete;
    Hush& operator=(const Hush&) = delete;
    ~Hush()
    {
        std::fflush(stderr);
        if (savedStderr_ >= 0) {
            dup2(savedStderr_, STDERR_FILENO);
            close(savedStderr_);
        }
        qInstallMessageHandler(previous_);
    }

private:
    QtMessageHandler previous_;
    int savedStderr_;
};

// No cursor is larger than a directory entry can say, 256 x 256.
constexpr int kMaxCursorSide = 256;

QImage DecodePng(const std::vector<uint8_t>& bytes)
{
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const Hush hush;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxCursorSide || size.height() > kMaxCursorSide)
        return {};
    return reader.read();
}

QImage PictureImage(const codec::Picture& picture)
{
    // The codec's 0xAARRGGBB words in native order are exactly QImage's ARGB32 pixels.
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * sizeof(uint32_t);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    rowBytes);
    return image;
}

}  // namespace

struct CursorResource {
    explicit CursorResource(const QCursor& c) : cursor(c) { ++liveResources; }
    CursorResource(const CursorResource&) = delete;
    CursorResource& operator=(const CursorResource&) = delete;
    ~CursorResource() { --liveResources; }

    QCursor cursor;
};

HCURSOR LoadCursorFromFileA(const char* fileName)
{
    // A pixmap without a GUI application makes Qt complain; a missing cursor must stay silent.
    if (fileName == nullptr || qGuiApp == nullptr)
        return nullptr;
    const std::vector<uint8_t> bytes = ReadSmallFile(fileName);
    const auto decoded = codec::DecodeCursor(bytes.data(), bytes.size());
    if (!decoded.Ok())
        return nullptr;
    const codec::DecodedCursor& cursor = decoded.value;

    const QImage image = cursor.png.empty() ? PictureImage(cursor.picture) : DecodePng(cursor.png);
    if (image.isNull())
        return nullptr;
    // The directory's hot spot; a PNG's own size may be smaller than the directory claims.
    const int hotX = std::min(cursor.hotspotX, image.width() - 1);
    const int hotY = std::min(cursor.hotspotY, image.height() - 1);
    return new CursorResource(QCursor(QPixmap::fromImage(image), hotX, hotY));
}

void DestroyCursor(HCURSOR cursor) { delete cursor; }

int LiveCursorResources() { return liveResources; }

TCursorTable::~TCursorTable() = default;

void TCursorTable::SetCursor(TCursor number, HCURSOR handle)
{
    const auto found = cursors_.find(number);
    if (found != cursors_.end() && found->second.get() == handle)
        return;  // releasing it would leave it dangling
    cursors_.erase(number);
    if (handle != nullptr)
        cursors_.emplace(number, handle);
}

bool TCursorTable::HasCursor(TCursor number) const { return cursors_.count(number) != 0; }

QCursor TCursorTable::Cursor(TCursor number) const
{
    const auto found = cursors_.find(number);
    return found != cursors_.end() ? found->second->cursor : QCursor(Qt::ArrowCursor);
}

std::size_t TCursorTable::Count() const { return cursors_.size(); }
