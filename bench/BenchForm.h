#pragma once
// The real main window at 1920 x 1080 on the offscreen platform, for the benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <random>
#include <vector>

#include "app/Unit1.h"

inline void MakeBenchForm(int width = 1920, int height = 1080)
{
    if (Form1)
        return;
    Application->Initialize();
    Application->SetTitle("Linarka");
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->SetClientSize(width, height);
    SheetBitmap->SetSize(width, height);
    QApplication::processEvents();
}

// Scatters short ink strokes until about a tenth of the sheet is not white.
inline void InkTenthOfSheet()
{
    std::mt19937 random(7);
    TCanvas* canvas = SheetBitmap->Canvas();
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(5);
    const long target = static_cast<long>(SheetBitmap->Width()) * SheetBitmap->Height() / 10;
    for (long covered = 0; covered < target; covered += 5 * 40) {
        const int x = static_cast<int>(random() % (SheetBitmap->Width() - 40));
        const int y = static_cast<int>(random() % SheetBitmap->Height());
        canvas->MoveTo(x, y);
        canvas->LineTo(x + 40, y + static_cast<int>(random() % 9) - 4);
    }
}

// The baseline of the surface figures: a memcpy of a whole 1920 x 1080 x 32-bit surface.
// Each benchmark program registers it, so that its ratios come from one run.
inline void BM_MemcpySurface(benchmark::State& state)
{
    const std::vector<uint32_t> from(1920 * 1080, 0xFFFFFFFFu);
    std::vector<uint32_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
}

// Runs the benchmarks inside a Qt application on an offscreen screen of the full size, so that
// maximising gives the window 1920 x 1080; the window goes before the application does.
inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LINARKA_BENCH_SCREEN);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->Finish();
    Form1 = nullptr;
    return 0;
}

#define LINARKA_BENCH_MAIN()                                                                                 \
    int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
