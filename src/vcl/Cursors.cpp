/*
 * Loads cursor files into counted handles and keeps the table that owns them by number. A load
 * reads the whole file, decodes it, copies the pixels into a QImage and wraps the resulting
 * QCursor in a heap object; a step that fails ends in a null handle. Once registered, a handle
 * belongs to the table, so its loader must not pass it to DestroyCursor as well.
 */
#include "vcl/Cursors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstring>
#include <fstream>
#include <vector>

#include "codec/Cursor.h"

namespace {

// Cursor files are a few kilobytes; anything far larger is not one and is not worth reading.
constexpr std::streamoff kMaxCursorFileSize = 1 << 20;

// Changed only by CursorResource's constructor and destructor; copying is deleted, so each handle
// counts once.
int liveResources = 0;

std::vector<uint8_t> ReadSmallFile(const char* fileName) {
    std::ifstream file(fileName, std::ios::binary | std::ios::ate);
    if (!file) return {};
    // The file was opened at its end, so the position is its size; a failed tellg gives -1 and is
    // refused together with an empty file.
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxCursorFileSize) return {};
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

}  // namespace

struct CursorResource {
    explicit CursorResource(const QCursor& c) : cursor(c) { ++liveResources; }
    CursorResource(const CursorResource&) = delete;
    CursorResource& operator=(const CursorResource&) = delete;
    ~CursorResource() { --liveResources; }

    QCursor cursor;
};

HCURSOR LoadCursorFromFileA(const char* fileName) {
    // A pixmap without a GUI application makes Qt complain; a missing cursor must stay silent.
    if (fileName == nullptr || qGuiApp == nullptr) return nullptr;
    const std::vector<uint8_t> bytes = ReadSmallFile(fileName);
    const auto decoded = codec::DecodeCursor(bytes.data(), bytes.size());
    if (!decoded) return nullptr;

    const codec::Picture& picture = decoded->picture;
    // The codec's 0xAARRGGBB words in native order are exactly QImage's ARGB32 pixels.
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    if (image.isNull()) return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * sizeof(uint32_t);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    rowBytes);
    return new CursorResource(QCursor(QPixmap::fromImage(image), decoded->hotspotX, decoded->hotspotY));
}

void DestroyCursor(HCURSOR cursor) { delete cursor; }

int LiveCursorResources() { return liveResources; }

TCursorTable::~TCursorTable() = default;

void TCursorTable::SetCursor(TCursor number, HCURSOR handle) {
    const auto found = cursors_.find(number);
    if (found != cursors_.end() && found->second.get() == handle) return;  // releasing it would leave it dangling
    // The old entry has to go first, because emplace leaves an existing number as it is; erasing
    // also releases the old handle.
    cursors_.erase(number);
    if (handle != nullptr) cursors_.emplace(number, handle);
}

bool TCursorTable::HasCursor(TCursor number) const { return cursors_.count(number) != 0; }

QCursor TCursorTable::Cursor(TCursor number) const {
    const auto found = cursors_.find(number);
    return found != cursors_.end() ? found->second->cursor : QCursor(Qt::ArrowCursor);
}

std::size_t TCursorTable::Count() const { return cursors_.size(); }
