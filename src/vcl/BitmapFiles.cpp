// Reading and writing a bitmap as a BMP file.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <new>

#include "codec/Bmp.h"
#include "vcl/Bitmap.h"
#include "vcl/Screen.h"
#include "vcl/SysUtils.h"

void TBitmap::LoadFromFile(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    // Opening a pipe would wait for a writer, and a device has no size to read by; only
    // plain files (or links to them) hold pictures.
    const QFileInfo info(name);
    if (info.exists() && !info.isFile())
        throw EFOpenError(fileName);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName);
    // Read into memory that is not cleared first: the read overwrites every byte of it.
    std::unique_ptr<uint8_t[]> bytes;
    const qint64 size = file.size();
    if (size < 0)
        throw EReadError();
    try {
        bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.get()), size) != size)
        throw EReadError();
    file.close();

    codec::BmpDecodeResult result = codec::DecodeBmp(bytes.get(), static_cast<size_t>(size));
    switch (result.error) {
    case codec::BmpError::None: break;
    case codec::BmpError::ReadError: throw EReadError();
    case codec::BmpError::Invalid: throw EInvalidGraphic();
    case codec::BmpError::OutOfMemory: throw EOutOfMemory();
    }
    AssignPicture(std::move(result.picture));
}

void TBitmap::SaveToFile(const std::string& fileName)
{
    const int bits = Screen->PixelDepth() == 32 ? 32 : 24;
    MakeLive();

    // The new file is written beside the old one and renamed over it once complete, taking
    // the old file's permissions; until then the old file stays as it was. Where no file can
    // be made beside it but the file itself may be written, it is written in place.
    QSaveFile file(QString::fromStdString(fileName));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(fileName);
    codec::BmpWriteResult result;
    try {
        result = codec::EncodeBmpTo(
            FWidth, FHeight, bits, [this](int y) { return FLive.data() + static_cast<size_t>(y) * FWidth; },
            [&file](const uint8_t* bytes, size_t count) {
                return file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(count)) ==
                       static_cast<qint64>(count);
            });
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    // Only a picture beyond what a BMP header can state is unwritable.
    if (result == codec::BmpWriteResult::Unwritable)
        throw EOutOfMemory();
    if (result == codec::BmpWriteResult::SinkFailed || !file.commit())
        throw EWriteError();
}
