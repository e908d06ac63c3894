/*
 * Edits paths and messages as plain strings; ExecutablePath alone asks the system, through Linux's
 * /proc.
 */
#include "vcl/SysUtils.h"

#include <filesystem>
#include <system_error>

std::string ExtractFilePath(const std::string& fileName)
{
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& ext)
{
    // The later of dot and slash decides: "a.b/c" stops at the slash, so ext is appended.
    const auto mark = fileName.find_last_of("./");
    if (mark != std::string::npos && fileName[mark] == '.')
        return fileName.substr(0, mark) + ext;
    return fileName + ext;
}

std::string ErrorBoxText(const std::string& message)
{
    // The cast lets UTF-8 bytes from 0x80 up count as above the full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string ExecutablePath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}
