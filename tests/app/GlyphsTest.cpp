/*
 * Checks the pictures that MakeGlyph builds, working on their pixel arrays alone, with no window
 * or button involved. One table of expected sizes drives both the parameterised tests, which run
 * once per row, and the pairwise comparison at the end. The width bars and the Undo/Redo pair get
 * tests of their own for what a size cannot show. Pixels are read row by row, so each test settles
 * the array's length before it indexes by x and y.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/Unit1_Glyphs.h"

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kBlack = 0x000000;

struct Expected {
    GlyphId Id;
    const char* Name;
    int Width;
    int Height;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter
// instead of the struct's raw bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.Name; }

// The sizes of what MakeGlyph makes. The stored pictures' rows are checked at compile time
// where they are drawn; this catches what that cannot: a picture built with its width and
// height swapped, and the width bars, which are drawn at run time.
constexpr Expected kGlyphs[] = {
    {GlyphId::New, "New", 20, 20},
    {GlyphId::Open, "Open", 20, 20},
    {GlyphId::Save, "Save", 16, 16},
    {GlyphId::Undo, "Undo", 21, 16},
    {GlyphId::Redo, "Redo", 21, 16},
    {GlyphId::Eraser, "Eraser", 24, 20},
    {GlyphId::Highlighter, "Highlighter", 22, 17},
    {GlyphId::Pencil, "Pencil", 16, 16},
    {GlyphId::Width1, "Width1", 20, 20},
    {GlyphId::Width2, "Width2", 20, 20},
    {GlyphId::Width3, "Width3", 20, 20},
    {GlyphId::Width4, "Width4", 20, 20},
    {GlyphId::Width5, "Width5", 20, 20},
    {GlyphId::Close, "Close", 29, 29},
};

class GlyphTest : public ::testing::TestWithParam<Expected> {};

TEST_P(GlyphTest, HasItsSizeAndOnlyPlainColours)
{
    const Expected& expected = GetParam();
    const Glyph glyph = MakeGlyph(expected.Id);
    EXPECT_EQ(glyph.Width, expected.Width);
    EXPECT_EQ(glyph.Height, expected.Height);
    ASSERT_EQ(glyph.Pixels.size(), static_cast<size_t>(expected.Width) * expected.Height);
    for (size_t i = 0; i < glyph.Pixels.size(); ++i)
        ASSERT_EQ(glyph.Pixels[i] & 0xFF000000u, 0u) << "pixel " << i << " is not a 24-bit colour";
}

TEST_P(GlyphTest, ShowsAMotifOnTheTransparentBackground)
{
    const Glyph glyph = MakeGlyph(GetParam().Id);
    size_t background = 0;
    for (uint32_t pixel : glyph.Pixels)
        background += pixel == kMagenta;
    // A glyph filled wholly with magenta would be invisible and one without any would have no
    // transparent part, so the count must lie strictly between.
    EXPECT_GT(background, 0u);
    EXPECT_LT(background, glyph.Pixels.size());
}

INSTANTIATE_TEST_SUITE_P(AllGlyphs, GlyphTest, ::testing::ValuesIn(kGlyphs),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             // GoogleTest builds the test's name from this, so names in the table
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.Name);
                         });

TEST(WidthGlyphs, BarIsAsManyBlackColumnsWideAsItsWidth)
{
    const GlyphId bars[] = {GlyphId::Width1, GlyphId::Width2, GlyphId::Width3, GlyphId::Width4,
                            GlyphId::Width5};
    for (int width = 1; width <= 5; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        const Glyph glyph = MakeGlyph(bars[width - 1]);
        ASSERT_EQ(glyph.Pixels.size(), static_cast<size_t>(glyph.Width) * glyph.Height);
        std::vector<int> blackColumns;
        for (int x = 0; x < glyph.Width; ++x) {
            bool black = false;
            for (int y = 0; y < glyph.Height; ++y) {
                const uint32_t pixel = glyph.Pixels[y * glyph.Width + x];
                ASSERT_TRUE(pixel == kMagenta || pixel == kBlack) << "x " << x << " y " << y;
                // One black pixel is enough to count the column, so the bar need not fill the
                // glyph's height.
                black = black || pixel == kBlack;
            }
            if (black)
                blackColumns.push_back(x);
        }
        // Has to stop the test on a mismatch: front() and back() below need at least one column.
        ASSERT_EQ(static_cast<int>(blackColumns.size()), width);
        // Columns 8, 9 and 11 would pass the count for width 3, but they span 4.
        EXPECT_EQ(blackColumns.back() - blackColumns.front() + 1, width) << "the bar is split";
        const int leftMargin = blackColumns.front();
        const int rightMargin = glyph.Width - 1 - blackColumns.back();
        // In 20 columns a bar of 3 leaves 17, at best split 8 and 9, so a difference of 1 is
        // allowed.
        EXPECT_LE(std::abs(leftMargin - rightMargin), 1) << "the bar is not centred";
    }
}

TEST(Glyphs, RedoIsUndoMirrored)
{
    const Glyph undo = MakeGlyph(GlyphId::Undo);
    const Glyph redo = MakeGlyph(GlyphId::Redo);
    ASSERT_EQ(redo.Width, undo.Width);
    ASSERT_EQ(redo.Height, undo.Height);
    ASSERT_EQ(redo.Pixels.size(), undo.Pixels.size());
    for (int y = 0; y < undo.Height; ++y)
        for (int x = 0; x < undo.Width; ++x)
            ASSERT_EQ(redo.Pixels[y * redo.Width + x], undo.Pixels[y * undo.Width + undo.Width - 1 - x])
                << "x " << x << " y " << y;
    EXPECT_NE(redo.Pixels, undo.Pixels) << "an arrow that mirrors onto itself points nowhere";
}

// Every motif is a picture of its own, so that buttons can be told apart by what they show
// (the start-up test checks that each button shows its own).
TEST(Glyphs, NoTwoButtonsShareAPicture)
{
    for (size_t i = 0; i < std::size(kGlyphs); ++i)
        for (size_t j = i + 1; j < std::size(kGlyphs); ++j) {
            const Glyph a = MakeGlyph(kGlyphs[i].Id);
            const Glyph b = MakeGlyph(kGlyphs[j].Id);
            // Equal pixel arrays alone do not make equal pictures: 16 x 21 and 21 x 16 both hold
            // 336 pixels.
            EXPECT_FALSE(a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels)
                << kGlyphs[i].Name << " and " << kGlyphs[j].Name;
        }
}

}  // namespace
