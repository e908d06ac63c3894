// What decoding and encoding a full-HD BMP costs next to just moving its bytes: decode
// against reading the same file, encode against writing as many bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BmpFiles.h"
#include "codec/Bmp.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// On a shared machine the fastest of several repetitions says most about the code; run
// with --benchmark_repetitions=N to get it beside the mean.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::vector<uint32_t> TestPixels()
{
    std::vector<uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight);
    uint32_t seed = 1;
    for (auto& p : px)
        p = seed = seed * 1664525u + 1013904223u;
    return px;
}

std::vector<uint8_t> Encode(const std::vector<uint32_t>& px, int bits)
{
    return BmpFile(kWidth, kHeight, bits,
                   [&](int y) { return px.data() + static_cast<std::size_t>(y) * kWidth; });
}

// A 24-bit full-HD file in the temp directory, written once for the whole run.
const std::string& File24()
{
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / "linarka-bench-1080p-24.bmp";
        const std::vector<uint8_t> bytes = Encode(TestPixels(), 24);
        if (FILE* f = std::fopen(p.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p.string();
    }();
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes.resize(static_cast<std::size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    return bytes;
}

void BM_Read24(benchmark::State& state)
{
    const std::string& path = File24();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = ReadFile(path);
        benchmark::DoNotOptimize(bytes.data());
        size = bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_Read24)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ReadAndDecode24(benchmark::State& state)
{
    const std::string& path = File24();
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = ReadFile(path);
        auto result = codec::DecodeBmp(bytes.data(), bytes.size());
        if (result.error != codec::DecodeError::None || result.value.width != kWidth) {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(result.value.pixels.data());
        size = bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadAndDecode24)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The decoding alone, from bytes already in memory: the difference of the two above.
void BM_Decode24(benchmark::State& state)
{
    const auto bytes = ReadFile(File24());
    for (auto _ : state) {
        auto result = codec::DecodeBmp(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(result.value.pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Decode24)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The writer that Save runs, handing its pieces to a sink that copies them into memory:
// the encoding without the disk.
void BM_Encode32(benchmark::State& state)
{
    const auto px = TestPixels();
    std::vector<uint8_t> file(static_cast<std::size_t>(codec::EncodedBmpSize(kWidth, kHeight, 32)));
    for (auto _ : state) {
        std::size_t at = 0;
        const auto result = codec::EncodeBmpTo(
            kWidth, kHeight, 32, [&](int y) { return px.data() + static_cast<std::size_t>(y) * kWidth; },
            [&](const uint8_t* bytes, std::size_t count) {
                if (count > file.size() - at)
                    return false;
                std::copy(bytes, bytes + count, file.begin() + static_cast<std::ptrdiff_t>(at));
                at += count;
                return true;
            });
        if (result != codec::EncodeResult::Ok || at != file.size()) {
            state.SkipWithError("encoding failed");
            break;
        }
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_Encode32)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Writing as many bytes as a 32-bit file holds, to a file in the temp directory.
void BM_Fwrite32(benchmark::State& state)
{
    const std::vector<uint8_t> bytes(54 + static_cast<std::size_t>(kWidth) * kHeight * 4, 0x5A);
    const auto path = std::filesystem::temp_directory_path() / "linarka-bench-fwrite.bin";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) {
            state.SkipWithError("cannot write the temp file");
            break;
        }
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_Fwrite32)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(File24(), ignored);
    return 0;
}
