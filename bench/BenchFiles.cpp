// Saving a full-HD window and opening a full-HD picture, each beside the plain file work
// that it cannot avoid: writing as many bytes with fwrite and flushing them to the disk as
// Save does, reading the file into memory. Compare each pair within one run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchForm.h"
#include "BmpFiles.h"
#include "app/Unit1.h"
#include "codec/Bmp.h"

namespace {

// The window and the generated picture share this size, and main stops if the window comes out
// different, because the pairs are only comparable at equal dimensions.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Points at a directory object that lives in main and is set before the benchmarks run. PathOf
// dereferences it unchecked, so paths may be built inside a benchmark but not in a static
// initialiser.
QTemporaryDir* folder = nullptr;

// On a shared machine the fastest of several repetitions says most about the code; run
// with --benchmark_repetitions=N to get it beside the mean and the median.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::string PathOf(const char* name) { return folder->filePath(name).toStdString(); }

// Returns an empty vector both when the file cannot be opened and when fewer bytes arrive than the
// seek to the end announced, so a caller never gets a partly filled buffer.
std::vector<char> ReadAll(const std::string& path)
{
    std::vector<char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            bytes.clear();
        std::fclose(f);
    }
    return bytes;
}

// One iteration covers a new bitmap, the copy from the window and the write to the same path. The
// repaint that the Save button does first is left out.
void BM_SaveWindow(benchmark::State& state)
{
    const std::string path = PathOf("window.bmp");
    for (auto _ : state) {
        TBitmap picture;
        CaptureScreen(&picture);
        picture.SaveToFile(path);
    }
    // The size comes from the finished file, so the rate counts the bytes that SaveToFile really
    // wrote, whatever depth it chose.
    state.SetBytesProcessed(state.iterations() * QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_SaveWindow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// As many bytes as the saved window, straight to a file and flushed to the disk.
void BM_FwriteSameBytes(benchmark::State& state)
{
    // Saves its own copy instead of relying on BM_SaveWindow, which a benchmark filter may have
    // left out. The inner block frees the bitmap before timing starts.
    const std::string saved = PathOf("window.bmp");
    {
        TBitmap picture;
        CaptureScreen(&picture);
        picture.SaveToFile(saved);
    }
    const std::vector<char> bytes = ReadAll(saved);
    const std::string path = PathOf("fwrite.bin");
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        // The order matters: fflush moves what stdio still buffers to the kernel, and only then
        // can fdatasync wait for all of it to reach the disk. The chain stops at the first
        // failure, so a null f never reaches fwrite or fileno.
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0 ||
            fdatasync(fileno(f)) != 0) {
            state.SkipWithError("fwrite failed");
            break;
        }
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Writes a 24-bit test picture and returns its path, or an empty string if the file cannot be
// opened or fully written. The single row buffer is refilled for each y, so BmpFile must finish
// with one row before asking for the next. At x = 40, y = 100 the parts are 280 & 255 = 24, 300 &
// 255 = 44 and 40 ^ 100 = 76, giving 0xFF182C4C.
std::string MakeFullHdBmp()
{
    std::vector<uint32_t> row(kWidth);
    const std::vector<uint8_t> bytes = BmpFile(kWidth, kHeight, 24, [&](int y) {
        for (int x = 0; x < kWidth; ++x)
            row[x] = 0xFF000000u | static_cast<uint32_t>(x * 7 & 0xFF) << 16 |
                     static_cast<uint32_t>(y * 3 & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
        return row.data();
    });
    const std::string path = PathOf("fullhd.bmp");
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        return {};
    return path;
}

void BM_LoadFromFile(benchmark::State& state)
{
    const std::string path = MakeFullHdBmp();
    // One bitmap serves all iterations, so after the first one each load replaces a picture that
    // is already there.
    TBitmap picture;
    for (auto _ : state)
        picture.LoadFromFile(path);
    state.SetBytesProcessed(state.iterations() * QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ReadFileBytes(benchmark::State& state)
{
    const std::string path = MakeFullHdBmp();
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<char> bytes = ReadAll(path);
        // Keeps the compiler from dropping a read whose result is otherwise unused.
        benchmark::DoNotOptimize(bytes.data());
        size = bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

int main(int argc, char** argv)
{
    // Takes the benchmark flags out of argv first, so that whatever remains is reported as
    // unrecognised before any window is made.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Declared before the QApplication and so destroyed after it; its destructor deletes the
    // directory with every file the benchmarks left there.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    folder = &dir;

    // The window goes before this application does.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LINARKA_BENCH_SCREEN);
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // by now.
    QApplication app(argc, argv);
    MakeBenchForm(kWidth, kHeight);
    if (Form1->ClientWidth() != kWidth || Form1->ClientHeight() != kHeight) {
        std::fprintf(stderr, "the window is %dx%d, not %dx%d\n", Form1->ClientWidth(), Form1->ClientHeight(),
                     kWidth, kHeight);
        return 1;
    }
    // CaptureScreen copies the window and not the sheet, so the ink has to be painted onto the
    // window before the first save is measured.
    InkTenthOfSheet();
    Form1->Repaint();
    benchmark::AddCustomContext("window", std::to_string(Form1->ClientWidth()) + "x" +
                                              std::to_string(Form1->ClientHeight()));
    benchmark::AddCustomContext("screen depth", std::to_string(Screen->PixelDepth()));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->Finish();
    Form1 = nullptr;
    return 0;
}
