// Bitmaps: size, canvas, copies that stay independent, and the tiles that copies share.
#include "vcl/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codec/Picture.h"
#include "vcl/SysUtils.h"

namespace {

using Tiles = std::unordered_set<const void*>;

Tiles TilesOf(const TBitmap& bitmap)
{
    Tiles tiles;
    bitmap.CollectTiles(tiles);
    return tiles;
}

size_t Shared(const Tiles& a, const Tiles& b)
{
    size_t n = 0;
    for (const void* t : a)
        n += b.count(t);
    return n;
}

// Every pixel of the bitmap, checked against white with a few marked points.
void ExpectPicture(TBitmap& bitmap, int width, int height, const std::map<std::pair<int, int>, TColor>& marks)
{
    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto mark = marks.find({x, y});
            const TColor want = mark == marks.end() ? clWhite : mark->second;
            if (bitmap.Pixel(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << bitmap.Pixel(x, y)
                              << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0);
}

std::unique_ptr<TBitmap> MakeBitmap(int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    return bitmap;
}

codec::Picture MakePicture(int width, int height, uint32_t rgb)
{
    return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, rgb)};
}

TEST(BitmapTest, ANewBitmapIsEmptyAndGrowsWhite)
{
    TBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    TCanvas::Surface surface;
    EXPECT_FALSE(bitmap.ReadSurface(surface));
    bitmap.SetWidth(70);
    EXPECT_EQ(bitmap.Width(), 70);
    EXPECT_EQ(bitmap.Height(), 0);
    bitmap.SetHeight(130);
    ExpectPicture(bitmap, 70, 130, {});

    // Resizing keeps what both sizes have; new pixels are white.
    bitmap.Canvas()->SetPixel(5, 6, clRed);
    bitmap.Canvas()->SetPixel(69, 129, clBlue);
    bitmap.SetSize(90, 100);
    ExpectPicture(bitmap, 90, 100, {{{5, 6}, clRed}});
    bitmap.SetSize(-4, 10);
    EXPECT_EQ(bitmap.Width(), 0);
}

TEST(BitmapTest, TheCanvasAndItsSettingsOutliveEveryChangeOfPixels)
{
    TBitmap bitmap;
    TCanvas* canvas = bitmap.Canvas();
    EXPECT_EQ(bitmap.Canvas(), canvas);
    canvas->Pen()->SetColor(clRed);
    canvas->Pen()->SetWidth(5);
    canvas->Pen()->SetMode(pmMask);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clBlue);
    canvas->MoveTo(7, 8);

    auto source = MakeBitmap(20, 20);
    source->Canvas()->Pen()->SetColor(clLime);
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"SetSize", [&] { bitmap.SetSize(30, 40); }},
        {"Assign", [&] { bitmap.Assign(source.get()); }},
        {"Assign of the same size", [&] { bitmap.Assign(source.get()); }},
        {"AssignPicture", [&] { bitmap.AssignPicture(MakePicture(3, 4, 0x00FF0000)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(bitmap.Canvas(), canvas);
        EXPECT_EQ(canvas->Pen()->Color(), clRed);
        EXPECT_EQ(canvas->Pen()->Width(), 5);
        EXPECT_EQ(canvas->Pen()->Mode(), pmMask);
        EXPECT_EQ(canvas->Brush()->Style(), bsClear);
        EXPECT_EQ(canvas->Font()->Color(), clBlue);
        EXPECT_EQ(canvas->PenPos(), (TPoint{7, 8}));
    }
    EXPECT_EQ(source->Canvas()->Pen()->Color(), clLime);
}

TEST(BitmapTest, AssignTakesSizeAndPixelsButNotTheCanvas)
{
    auto a = MakeBitmap(100, 70);
    a->Canvas()->SetPixel(1, 2, clRed);
    a->Canvas()->Pen()->SetColor(clBlue);
    auto b = MakeBitmap(5, 5);
    b->Canvas()->Pen()->SetColor(clLime);
    b->Assign(a.get());
    ExpectPicture(*b, 100, 70, {{{1, 2}, clRed}});
    EXPECT_EQ(b->Canvas()->Pen()->Color(), clLime);

    // Restoring a smaller picture gives the smaller size, and a larger one the larger.
    auto small = MakeBitmap(10, 8);
    b->Assign(small.get());
    ExpectPicture(*b, 10, 8, {});
    b->Assign(a.get());
    ExpectPicture(*b, 100, 70, {{{1, 2}, clRed}});
    TBitmap empty;
    b->Assign(&empty);
    EXPECT_EQ(b->Width(), 0);
    EXPECT_EQ(b->Height(), 0);
    b->Assign(nullptr);
    b->Assign(b.get());
    EXPECT_EQ(b->Width(), 0);
}

// Generations of copies, drawn on in turn: each keeps exactly its own marks.
TEST(BitmapTest, CopiesStayIndependentOverGenerations)
{
    using Marks = std::map<std::pair<int, int>, TColor>;
    const int w = 150, h = 90;  // tiles at the right and bottom edges are partly used
    std::map<std::string, std::unique_ptr<TBitmap>> bitmaps;
    std::map<std::string, Marks> want;
    for (const char* name : {"A", "B", "C", "D"}) {
        bitmaps[name] = MakeBitmap(w, h);
        want[name] = {};
    }
    bitmaps["D"]->SetSize(7, 7);  // of another size: its plane is replaced on Assign
    auto draw = [&](const std::string& name, int x, int y, TColor color) {
        bitmaps[name]->Canvas()->SetPixel(x, y, color);
        want[name][{x, y}] = color;
    };
    auto assign = [&](const std::string& to, const std::string& from) {
        bitmaps[to]->Assign(bitmaps[from].get());
        want[to] = want[from];
    };
    auto check = [&] {
        for (auto& [name, bitmap] : bitmaps) {
            SCOPED_TRACE(name);
            ExpectPicture(*bitmap, w, h, want[name]);
        }
    };

    draw("A", 10, 10, clRed);
    assign("B", "A");
    assign("D", "A");
    draw("A", 11, 10, clBlue);
    assign("C", "A");
    draw("B", 12, 10, clLime);
    draw("D", 149, 89, clBlack);
    check();
    assign("A", "B");  // back the other way, onto a plane of the same size
    draw("B", 13, 10, clYellow);
    draw("A", 70, 70, clFuchsia);
    draw("C", 10, 10, clSilver);
    check();
    assign("B", "C");
    assign("C", "D");
    assign("D", "B");
    draw("C", 0, 0, clMaroon);
    draw("B", 1, 1, clOlive);
    draw("D", 2, 2, clGray);
    check();
}

// Drawing with the canvas counts as drawing for the copies, whatever the tool.
TEST(BitmapTest, CopiesStayIndependentOfEveryCanvasOperation)
{
    auto stamp = MakeBitmap(4, 4);
    stamp->Canvas()->Brush()->SetColor(clRed);
    stamp->Canvas()->FillRect({0, 0, 4, 4});
    const struct {
        const char* name;
        std::function<void(TCanvas*)> draw;
    } tools[] = {
        {"LineTo",
         [](TCanvas* c) {
             c->MoveTo(5, 5);
             c->LineTo(100, 100);
         }},
        {"wide LineTo",
         [](TCanvas* c) {
             c->Pen()->SetWidth(15);
             c->MoveTo(5, 5);
             c->LineTo(100, 100);
         }},
        {"Rectangle", [](TCanvas* c) { c->Rectangle(64, 64, 70, 70); }},
        {"FillRect",
         [](TCanvas* c) {
             c->Brush()->SetColor(clBlue);
             c->FillRect({60, 60, 70, 70});
         }},
        {"TextOut",
         [](TCanvas* c) {
             c->Brush()->SetColor(clYellow);
             c->TextOut(60, 60, "Hello");
         }},
        {"CopyRect",
         [&](TCanvas* c) {
             c->CopyRect({64, 64, 68, 68}, stamp->Canvas(), {0, 0, 4, 4});
         }},
        {"BrushCopy",
         [&](TCanvas* c) {
             c->BrushCopy({64, 64, 68, 68}, stamp.get(), {0, 0, 4, 4}, clWhite);
         }},
        {"SetPixel", [](TCanvas* c) { c->SetPixel(64, 64, clBlack); }},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        auto sheet = MakeBitmap(130, 90);
        auto snapshot = std::make_unique<TBitmap>();
        snapshot->Assign(sheet.get());
        tool.draw(sheet->Canvas());
        ExpectPicture(*snapshot, 130, 90, {});
        EXPECT_NE(sheet->Pixel(64, 64), clWhite);
        // And the other way: the copy drawn on, the original untouched.
        auto fresh = MakeBitmap(130, 90);
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(fresh.get());
        tool.draw(copy->Canvas());
        ExpectPicture(*fresh, 130, 90, {});
        // A copy of the drawn sheet has the drawing.
        auto later = std::make_unique<TBitmap>();
        later->Assign(sheet.get());
        EXPECT_EQ(later->Pixel(64, 64), sheet->Pixel(64, 64));
    }
}

TEST(BitmapTest, SnapshotsShareTheTilesThatWereNotDrawnOn)
{
    auto sheet = MakeBitmap(300, 200);  // 5 x 4 tiles of 64
    const size_t all = 20;
    TBitmap first, second, third, fourth;
    first.Assign(sheet.get());
    ASSERT_EQ(TilesOf(first).size(), all);

    sheet->Canvas()->MoveTo(70, 70);
    sheet->Canvas()->LineTo(80, 70);  // within the tile at column 1, row 1
    second.Assign(sheet.get());
    EXPECT_EQ(TilesOf(second).size(), all);
    EXPECT_EQ(Shared(TilesOf(first), TilesOf(second)), all - 1);

    sheet->Canvas()->MoveTo(60, 10);
    sheet->Canvas()->LineTo(70, 10);  // over the border of two tiles
    third.Assign(sheet.get());
    EXPECT_EQ(Shared(TilesOf(second), TilesOf(third)), all - 2);
    EXPECT_EQ(Shared(TilesOf(first), TilesOf(third)), all - 3);

    // Undo to the first snapshot, then a new snapshot: the same tiles again.
    sheet->Assign(&first);
    fourth.Assign(sheet.get());
    EXPECT_EQ(Shared(TilesOf(first), TilesOf(fourth)), all);
    ExpectPicture(fourth, 300, 200, {});
}

// Undo and redo as the history does them: the sheet of the same size takes each snapshot
// back in place, and ends up with exactly that snapshot's pixels.
TEST(BitmapTest, RestoringInPlaceRewritesWhatWasDrawnSince)
{
    using Marks = std::map<std::pair<int, int>, TColor>;
    auto sheet = MakeBitmap(300, 200);
    std::vector<std::unique_ptr<TBitmap>> history;
    std::vector<Marks> marks = {{}};
    auto snapshot = [&] {
        history.push_back(std::make_unique<TBitmap>());
        history.back()->Assign(sheet.get());
    };
    auto draw = [&](int x, int y, TColor color) {
        sheet->Canvas()->SetPixel(x, y, color);
        Marks next = marks.back();
        next[{x, y}] = color;
        marks.push_back(next);
    };
    snapshot();
    draw(70, 70, clRed);
    snapshot();
    draw(140, 140, clBlue);
    snapshot();
    draw(70, 71, clLime);  // in a tile that an older snapshot shares with the sheet's last copy
    sheet->Assign(history[1].get());
    ExpectPicture(*sheet, 300, 200, marks[1]);
    sheet->Assign(history[0].get());
    ExpectPicture(*sheet, 300, 200, marks[0]);
    sheet->Assign(history[2].get());
    ExpectPicture(*sheet, 300, 200, marks[2]);
    sheet->Canvas()->SetPixel(250, 10, clBlack);
    sheet->Assign(history[2].get());
    ExpectPicture(*sheet, 300, 200, marks[2]);
    sheet->Assign(history[1].get());
    sheet->Assign(history[1].get());
    ExpectPicture(*sheet, 300, 200, marks[1]);
    for (size_t i = 0; i < 3; ++i)
        ExpectPicture(*history[i], 300, 200, marks[i]);
}

// A press and release that change nothing: the window is painted in between, which reads
// the sheet and writes the credit line over itself again.
TEST(BitmapTest, ASnapshotAfterNoChangeSharesEveryTile)
{
    auto sheet = MakeBitmap(300, 200);
    auto credit = [&] {
        TCanvas* c = sheet->Canvas();
        c->Font()->SetColor(clSilver);
        c->TextOut(12, 200 - 12 - c->TextHeight("Y"), "Linarka");
    };
    credit();
    TBitmap before, after, again;
    before.Assign(sheet.get());

    credit();
    TCanvas::Surface surface;
    ASSERT_TRUE(sheet->ReadSurface(surface));
    sheet->Canvas()->MoveTo(100, 100);
    sheet->Canvas()->LineTo(100, 100);
    sheet->Canvas()->Rectangle(400, 10, 420, 20);  // off the sheet
    after.Assign(sheet.get());
    EXPECT_EQ(Shared(TilesOf(before), TilesOf(after)), 20u);

    // Nor does reading a snapshot (the canvas makes it live) cost it its tiles.
    EXPECT_EQ(after.Canvas()->Pixel(0, 0), clWhite);
    again.Assign(&after);
    EXPECT_EQ(Shared(TilesOf(before), TilesOf(again)), 20u);
}

TEST(BitmapTest, AssignPictureTakesSizeAndPixels)
{
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    bitmap.AssignPicture(MakePicture(3, 2, 0x00123456));  // 0xRRGGBB in memory order, alpha unset
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Pixel(2, 1), 0x563412u);
    // Its pixels are opaque, so that white in the file counts as white when copied.
    bitmap.AssignPicture(MakePicture(2, 2, 0x00FFFFFF));
    TBitmap target;
    target.SetSize(2, 2);
    target.Canvas()->Brush()->SetColor(clRed);
    target.Canvas()->FillRect({0, 0, 2, 2});
    target.Canvas()->Brush()->SetStyle(bsClear);
    target.Canvas()->BrushCopy({0, 0, 2, 2}, &bitmap, {0, 0, 2, 2}, clWhite);
    EXPECT_EQ(target.Pixel(1, 1), clRed);
}

TEST(BitmapTest, AssignPictureRefusesPixelsThatDoNotFitItsSize)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Canvas()->SetPixel(1, 1, clRed);
    const codec::Picture wrong[] = {
        {10, 10, std::vector<uint32_t>(99, 0)},
        {10, 10, {}},
        {-3, 4, {}},
        {4, -3, {}},
    };
    for (const auto& picture : wrong) {
        codec::Picture copy = picture;
        EXPECT_THROW(bitmap.AssignPicture(std::move(copy)), EInvalidGraphic);
        ExpectPicture(bitmap, 4, 4, {{{1, 1}, clRed}});
    }
}

}  // namespace
