// File-name helpers and the text of the error box.
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only a dot after the last slash starts an extension, and only the last such dot counts:
// "page.tar.gz" loses just ".gz", while "/home/u/music.old/page" has none to lose and gains
// ".bmp".
TEST(SysUtilsTest, ChangeFileExtReplacesOnlyTheFilesOwnExtension)
{
    const struct {
        std::string name, want;
    } cases[] = {
        {"page", "page.bmp"},
        {"page.png", "page.bmp"},
        {"page.BMP", "page.bmp"},
        {"page.", "page.bmp"},
        {"page.tar.gz", "page.tar.bmp"},
        {".png", ".bmp"},
        {"/home/u/music.old/page", "/home/u/music.old/page.bmp"},
        {"/a.b/c.png", "/a.b/c.bmp"},
        {"/a.b/", "/a.b/.bmp"},
        {"", ".bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileExt(c.name, ".bmp"), c.want) << '"' << c.name << '"';
}

TEST(SysUtilsTest, ExtractFilePathKeepsTheTrailingSeparator)
{
    // The slash stays on, so a file name can be appended directly; with no slash in the input the
    // result is empty, not "./".
    EXPECT_EQ(ExtractFilePath("/opt/linarka/linarka"), "/opt/linarka/");
    EXPECT_EQ(ExtractFilePath("/linarka"), "/");
    EXPECT_EQ(ExtractFilePath("/opt/linarka/"), "/opt/linarka/");
    EXPECT_EQ(ExtractFilePath("linarka"), "");
    EXPECT_EQ(ExtractFilePath(""), "");
}

// The last byte decides: '!' (0x21), ',' (0x2C) and '-' (0x2D) sort below '.' (0x2E) and add
// nothing, '/' (0x2F) does. The byte must compare as unsigned, or 0xA1 would be negative where
// char is signed.
TEST(SysUtilsTest, ErrorBoxTextEndsWithAFullStopAfterCharactersAboveIt)
{
    const struct {
        std::string message, want;
    } cases[] = {
        {"Stream read error", "Stream read error."},
        {"Cannot open file /tmp/a.bmp", "Cannot open file /tmp/a.bmp."},
        {"Error 42", "Error 42."},
        {"Done.", "Done."},
        {"Hello!", "Hello!"},
        {"a,", "a,"},
        {"a-", "a-"},
        {"a ", "a "},
        {"x/", "x/."},                            // '/' is coded just above '.'
        {"Soubor \xC5\xA1", "Soubor \xC5\xA1."},  // a UTF-8 letter ends with a byte above 0x7F
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.want) << '"' << c.message << '"';
}

TEST(SysUtilsTest, ExecutablePathNamesThisProgram)
{
    const std::string path = ExecutablePath();
    // ASSERT ends the test here, because front() on an empty string is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Ties the test to its binary's path: renaming vcl_tests breaks it.
    EXPECT_NE(path.find("vcl_tests"), std::string::npos) << path;
}

}  // namespace
