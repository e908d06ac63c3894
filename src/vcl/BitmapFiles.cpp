// Reading and writing a bitmap as a BMP file.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

#include "codec/Bmp.h"
#include "vcl/Bitmap.h"
#include "vcl/Screen.h"
#include "vcl/SysUtils.h"

namespace {

// The reader's pieces of an open file, read where it asks with pread. Files whose size is
// given as 0 but that have content, as under /proc, read the same way: only the end of
// the content stops a read.
class FileSource : public codec::BmpSource {
public:
    explicit FileSource(int fd) : FFd(fd) {}
    bool Fetch(uint64_t offset, size_t count, const uint8_t*& bytes, size_t& got) override
    {
        if (count > FCapacity) {
            try {
                FBuffer = std::make_unique_for_overwrite<uint8_t[]>(count);
            } catch (const std::bad_alloc&) {
                return false;
            }
            FCapacity = count;
        }
        got = 0;
        while (got < count) {
            const ssize_t n = pread(FFd, FBuffer.get() + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes = FBuffer.get();
        return true;
    }

private:
    int FFd;
    std::unique_ptr<uint8_t[]> FBuffer;  // not cleared: every byte handed out was read
    size_t FCapacity = 0;
};

struct FileCloser {
    int Fd;
    ~FileCloser() { close(Fd); }
};

}  // namespace

void TBitmap::LoadFromFile(const std::string& fileName)
{
    // Not blocking: a pipe would wait for a writer, and a file that only produces data
    // (such as /proc/kmsg) would wait for it. Only plain files, or links to them, hold
    // pictures; the file's type is taken from what was opened, not from its name.
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw EFOpenError(fileName);
    const FileCloser closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(fileName);

    FileSource source(fd);
    PixelBuffer pixels;
    codec::Decoded<codec::PictureSize> size;
    try {
        size = codec::DecodeBmpInto(source, [&pixels](size_t count) {
            pixels.resize(count);
            return pixels.data();
        });
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    switch (size.error) {
    case codec::DecodeError::None: break;
    case codec::DecodeError::ReadError: throw EReadError();
    case codec::DecodeError::Invalid: throw EInvalidGraphic();
    case codec::DecodeError::OutOfMemory: throw EOutOfMemory();
    }
    AssignOpaquePixels(std::move(pixels), size.value.width, size.value.height);
}

namespace {

// Writes all of it, going on after a short write; false with errno set on failure.
bool WriteAll(int fd, const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// A new file beside the target, removed again unless it was renamed into place.
class TemporaryFile {
public:
    ~TemporaryFile()
    {
        if (Fd >= 0)
            close(Fd);
        if (!Path.empty())
            unlink(Path.c_str());
    }
    // Made with the permissions that a new file of that folder gets.
    bool Create(const std::string& folder)
    {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path =
                folder + ".linarka-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
            Fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (Fd >= 0) {
                Path = path;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    bool RenameTo(const std::string& target)
    {
        if (rename(Path.c_str(), target.c_str()) != 0)
            return false;
        Path.clear();
        return true;
    }
    int Fd = -1;
    std::string Path;
};

// The folder of a path, with its separator, or the current one.
std::string FolderOf(const std::string& path)
{
    const std::string folder = ExtractFilePath(path);
    return folder.empty() ? std::string("./") : folder;
}

}  // namespace

void TBitmap::SaveToFile(const std::string& fileName)
{
    const int bits = Screen->PixelDepth() == 32 ? 32 : 24;
    // Only a picture beyond what a BMP header can state is unwritable.
    const uint64_t length = codec::EncodedBmpSize(FWidth, FHeight, bits);
    if (length == 0)
        throw EOutOfMemory();
    MakeLive();

    // What the name is, after following links. Only regular files are written: a pipe, a
    // socket or a folder, and device nodes too, are refused before anything is opened, so
    // nothing waits and no node is ever replaced by a file.
    struct stat old {};
    const bool exists = stat(fileName.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw EFCreateError(fileName);
    if (exists && !S_ISREG(old.st_mode))
        throw EFCreateError(fileName);
    // A file that we may not write is not replaced either (root may write any).
    if (exists && faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) != 0)
        throw EFCreateError(fileName);

    const auto encode = [&](int fd) {
        try {
            return codec::EncodeBmpTo(
                FWidth, FHeight, bits,
                [this](int y) { return FLive.data() + static_cast<size_t>(y) * FWidth; },
                [fd](const uint8_t* bytes, size_t count) { return WriteAll(fd, bytes, count); });
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
    };

    // The new file is written beside the old one and renamed over it once complete, taking
    // the old file's owner, group and permissions; until then the old file stays as it was.
    // That needs a file with one name (a second hard link would keep the old content) whose
    // owner and group this process can give the new one, and a folder that lets us make it
    // and rename it. Links are followed: the file they lead to is replaced, not the link.
    char* resolved = exists ? realpath(fileName.c_str(), nullptr) : nullptr;
    const std::string target = resolved ? std::string(resolved) : fileName;
    free(resolved);
    const bool dangling = !exists && [&] {
        struct stat link {};
        return lstat(fileName.c_str(), &link) == 0;
    }();
    // An access list beyond the mode would not come along either.
    const bool hasAcl = exists && getxattr(target.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
    if (!dangling && !hasAcl && (!exists || old.st_nlink == 1)) {
        TemporaryFile temporary;
        if (temporary.Create(FolderOf(target))) {
            const bool sameOwner = !exists || (fchown(temporary.Fd, old.st_uid, old.st_gid) == 0 &&
                                               fchmod(temporary.Fd, old.st_mode & 07777) == 0);
            if (sameOwner) {
                if (encode(temporary.Fd) != codec::EncodeResult::Ok || fdatasync(temporary.Fd) != 0 ||
                    close(std::exchange(temporary.Fd, -1)) != 0)
                    throw EWriteError();
                if (temporary.RenameTo(target))
                    return;
                // A rename that is refused, as in a sticky folder for another user's file,
                // leaves an existing file to be written in place.
                const bool refused = errno == EPERM || errno == EACCES;
                if (!exists && refused)
                    throw EFCreateError(fileName);
                if (!exists || !refused)
                    throw EWriteError();
            }
        } else if (!exists) {
            throw EFCreateError(fileName);
        }
    }

    // In place, as every other existing file is written (and a link that leads nowhere yet).
    // The whole new length is reserved before the first old byte is overwritten, so that a
    // full disk leaves the file as it was; the file is cut to the new length at the end.
    // Only a link that leads nowhere yet creates its file: asking to create an existing file
    // is refused for another user's file in a sticky folder where the system protects them.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (exists ? 0 : O_CREAT);
    const int fd = open(fileName.c_str(), flags, 0666);
    if (fd < 0)
        throw EFCreateError(fileName);
    const FileCloser closer{fd};
    struct stat now {};
    if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode))
        throw EFCreateError(fileName);
    const int reserved = posix_fallocate(fd, 0, static_cast<off_t>(length));
    // Where the file system cannot reserve space (or the C library's stand-in for it would
    // have to read a file opened for writing only), the file is written all the same.
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL && reserved != ENODEV &&
        reserved != EBADF)
        throw EWriteError();
    if (encode(fd) != codec::EncodeResult::Ok || ftruncate(fd, static_cast<off_t>(length)) != 0 ||
        fdatasync(fd) != 0)
        throw EWriteError();
}
