#pragma once
// Exceptions and file-name helpers of the run-time library.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic() : Exception("Bitmap image is not valid") {}
};

class EReadError : public Exception {
public:
    EReadError() : Exception("Stream read error") {}
};

class EWriteError : public Exception {
public:
    EWriteError() : Exception("Stream write error") {}
};

class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& fileName) : Exception("Cannot open file " + fileName) {}
};

class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& fileName) : Exception("Cannot create file " + fileName) {}
};

// The folder of a path with its trailing separator; empty when the path names no folder.
std::string ExtractFilePath(const std::string& fileName);

// The name with its extension replaced by ext, or ext appended when the file's own name has
// no dot. A dot in a folder's name never counts.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);

// The text that the error box shows: a full stop is added after a final letter or digit
// (any character coded above the full stop), never after punctuation or a space.
std::string ErrorBoxText(const std::string& message);

// The full path of the running program's executable, links resolved.
std::string ExecutablePath();
