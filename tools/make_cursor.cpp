// make_cursor INPUT.txt OUTPUT.cur
//
// Turns a cursor kept as pixel art in a text file into a Windows cursor file, so that the
// program's cursors can be read and changed as text and the binary files are only ever built.
//
// The text: lines starting with "//" and empty lines are ignored. The first other line is
// "hotspot X Y" (0-based, X to the right, Y down); every line after it is one row of pixels,
// top row first, one character a pixel, all rows the same length (1 to 256 of each). The
// characters are the colours of kColours below.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "codec/Cursor.h"

namespace {

struct Colour {
    char key;
    uint32_t argb;
};

constexpr Colour kColours[] = {
    {'.', 0x00000000},  // transparent
    {'#', 0xFF000000},  // black
    {'w', 0xFFFFFFFF},  // white
    {'l', 0xFFD0D0D0},  // light grey
    {'g', 0xFF9A9A9A},  // grey
    {'d', 0xFF5A5A5A},  // dark grey
    {'Y', 0xFFFFEC8A},  // light yellow
    {'y', 0xFFF7C81E},  // yellow
    {'o', 0xFFD88A10},  // orange
    {'t', 0xFFF0CC98},  // tan (bare wood)
    {'b', 0xFFB07A48},  // brown
    {'P', 0xFFFFC4CC},  // light pink
    {'p', 0xFFF08898},  // pink
    {'r', 0xFFC83040},  // red
    {'U', 0xFFA8C8FF},  // light blue
    {'u', 0xFF3A64C8},  // blue
    {'n', 0xFF1E3A80},  // navy
};

bool ColourOf(char key, uint32_t& argb)
{
    for (const Colour& c : kColours)
        if (c.key == key)
            return argb = c.argb, true;
    return false;
}

int Fail(const std::string& where, const std::string& message)
{
    std::cerr << where << ": " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_cursor INPUT.txt OUTPUT.cur\n";
        return 2;
    }
    const std::string inputName = argv[1];
    std::ifstream input(inputName);
    if (!input)
        return Fail(inputName, "cannot open");

    codec::CursorImage cursor;
    bool haveHotspot = false;
    std::vector<std::string> rows;
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        const std::string where = inputName + ":" + std::to_string(number);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        if (!haveHotspot) {
            std::istringstream words(line);
            std::string word, rest;
            if (!(words >> word >> cursor.hotspotX >> cursor.hotspotY) || word != "hotspot" ||
                (words >> rest))
                return Fail(where, "expected \"hotspot X Y\"");
            haveHotspot = true;
            continue;
        }
        if (!rows.empty() && line.size() != rows.front().size())
            return Fail(where, "row is " + std::to_string(line.size()) + " pixels wide, the first " +
                                   std::to_string(rows.front().size()));
        for (char key : line) {
            uint32_t argb = 0;
            if (!ColourOf(key, argb))
                return Fail(where, std::string("unknown colour '") + key + "'");
            cursor.picture.pixels.push_back(argb);
        }
        rows.push_back(line);
    }
    if (!haveHotspot || rows.empty())
        return Fail(inputName, "no hot spot or no pixels");

    cursor.picture.width = static_cast<int32_t>(rows.front().size());
    cursor.picture.height = static_cast<int32_t>(rows.size());
    if (cursor.picture.width > 256 || cursor.picture.height > 256)
        return Fail(inputName, "a cursor is at most 256 x 256 pixels");
    if (cursor.hotspotX < 0 || cursor.hotspotX >= cursor.picture.width || cursor.hotspotY < 0 ||
        cursor.hotspotY >= cursor.picture.height)
        return Fail(inputName, "hot spot lies off the picture");

    std::ofstream output(argv[2], std::ios::binary);
    const auto sink = [&output](const uint8_t* bytes, std::size_t count) {
        return static_cast<bool>(
            output.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count)));
    };
    if (codec::EncodeCursorTo(cursor, sink) != codec::EncodeResult::Ok || !output.flush())
        return Fail(argv[2], "cannot write");
    return 0;
}
