// The history on a 1920 x 1080 sheet: what a snapshot costs in memory and time after a stroke,
// and what an Undo costs, against one full copy of the sheet.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <unordered_set>

#include "BenchForm.h"
#include "vcl/TileStore.h"

namespace {

constexpr double kSheetBytes = 1920.0 * 1080.0 * 4.0;  // 8,294,400

// A pencil line of width 5 along a random path of about 300 pixels, in 20-pixel segments.
void RandomStroke(std::mt19937& random)
{
    TCanvas* canvas = SheetBitmap->Canvas();
    canvas->Pen()->SetWidth(5);
    canvas->Pen()->SetColor(clBlack);
    double x = 100 + random() % 1700, y = 100 + random() % 880;
    double angle = (random() % 628) / 100.0;
    canvas->MoveTo(static_cast<int>(x), static_cast<int>(y));
    for (int i = 0; i < 15; ++i) {
        angle += ((random() % 100) - 50) / 100.0;
        x = std::clamp(x + 20 * std::cos(angle), 0.0, 1919.0);
        y = std::clamp(y + 20 * std::sin(angle), 0.0, 1079.0);
        canvas->LineTo(static_cast<int>(x), static_cast<int>(y));
    }
}

double HistoryBytes()
{
    std::unordered_set<const void*> tiles;
    for (TBitmap* snapshot : History)
        snapshot->CollectTiles(tiles);
    const double maps = static_cast<double>(History.size()) * TileMap::CountFor(1920) *
                        TileMap::CountFor(1080) * sizeof(std::shared_ptr<const Tile>);
    return static_cast<double>(tiles.size()) * sizeof(Tile) + maps;
}

void Restart()
{
    MakeBenchForm();
    ClearHistory();
    SheetBitmap->Canvas()->Brush()->SetColor(clWhite);
    SheetBitmap->Canvas()->FillRect(TRect{0, 0, 1920, 1080});
    RecordFirstSnapshot();
}

}  // namespace

BENCHMARK(BM_MemcpySurface);

// 1000 strokes, each followed by a snapshot; reports the bytes that each stroke adds to the
// history against one full copy of the sheet, and the time of one snapshot.
static void BM_AppendSnapshotAfterStroke(benchmark::State& state)
{
    std::mt19937 random(11);
    double bytesPerStroke = 0;
    for (auto _ : state) {
        Restart();
        const double before = HistoryBytes();
        double seconds = 0;
        for (int i = 0; i < 1000; ++i) {
            RandomStroke(random);
            const auto start = std::chrono::steady_clock::now();
            AppendSnapshot();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        bytesPerStroke = (HistoryBytes() - before) / 1000;
        state.SetIterationTime(seconds / 1000);
    }
    state.counters["bytes_per_stroke"] = bytesPerStroke;
    state.counters["of_full_copy_pct"] = 100.0 * bytesPerStroke / kSheetBytes;
}
BENCHMARK(BM_AppendSnapshotAfterStroke)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// One Undo: the snapshot restored into the sheet and the full repaint.
static void BM_Undo(benchmark::State& state)
{
    std::mt19937 random(5);
    Restart();
    for (int i = 0; i < 50; ++i) {
        RandomStroke(random);
        AppendSnapshot();
    }
    for (auto _ : state) {
        if (HistoryIndex <= 1) {
            state.PauseTiming();
            while (HistoryIndex < static_cast<int>(History.size()) - 1)
                Form1->SpeedButton14Click(Form1);
            state.ResumeTiming();
        }
        Form1->SpeedButton12Click(Form1);
    }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMicrosecond);

LINARKA_BENCH_MAIN()
