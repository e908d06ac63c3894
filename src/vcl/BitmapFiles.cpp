// Reading and writing a bitmap as a BMP file.
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <new>

#include "codec/Bmp.h"
#include "vcl/Bitmap.h"
#include "vcl/SysUtils.h"

void TBitmap::LoadFromFile(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName);
    std::vector<uint8_t> bytes;
    try {
        const qint64 size = file.size();
        if (size < 0)
            throw EReadError();
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    if (!bytes.empty() &&
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw EReadError();
    file.close();

    codec::BmpDecodeResult result = codec::DecodeBmp(bytes.data(), bytes.size());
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
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int bits = screen && screen->depth() == 32 ? 32 : 24;
    MakeLive();
    std::vector<uint8_t> bytes;
    try {
        bytes = codec::EncodeBmp(FWidth, FHeight, bits, [this](int y) {
            return FLive.data() + static_cast<size_t>(y) * FWidth;
        });
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    QSaveFile file(QString::fromStdString(fileName));
    // Where no temporary file can be made beside it, a writable file is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(fileName);
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        throw EWriteError();
}
