// One full paint of a 1920 x 1080 window over a sheet with about 10% ink, against a memcpy
// of the same 8 MB surface.
#include <benchmark/benchmark.h>

#include "BenchForm.h"

BENCHMARK(BM_MemcpySurface);

static void BM_RepaintWindow(benchmark::State& state)
{
    MakeBenchForm();
    InkTenthOfSheet();
    for (auto _ : state)
        Form1->Repaint();
    state.counters["width"] = Form1->ClientWidth();
    state.counters["height"] = Form1->ClientHeight();
}
BENCHMARK(BM_RepaintWindow);

static void BM_FormPaintOnly(benchmark::State& state)
{
    MakeBenchForm();
    for (auto _ : state)
        Form1->FormPaint(Form1);
}
BENCHMARK(BM_FormPaintOnly);

LINARKA_BENCH_MAIN()
