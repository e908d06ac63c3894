// Every file of the BMP Suite against its reference rendering (one test per file, so a
// failure names it). g/ files must load with exactly the reference's pixels, q/ files may
// also be refused (those are listed in the log), b/ files only must not crash.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "codec/Bmp.h"

namespace {

using codec::DecodeError;

// ctest gives LINARKA_TESTDATA; when the list of tests is taken at build time it is not
// set, so fall back to the data the build was configured with.
std::string SuiteDir()
{
    if (const char* env = std::getenv("LINARKA_TESTDATA"); env != nullptr && *env != '\0')
        return std::string(env) + "/bmpsuite";
    return std::string(LINARKA_TESTDATA_DIR) + "/bmpsuite";
}

struct SuiteCase {
    std::string file;               // "g/pal1.bmp"
    std::vector<std::string> refs;  // names in ref/, none for a b/ file
};

void PrintTo(const SuiteCase& c, std::ostream* os) { *os << c.file; }

std::vector<SuiteCase> LoadCases()
{
    std::vector<SuiteCase> cases;
    std::ifstream in(SuiteDir() + "/cases.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SuiteCase c;
        std::string refs;
        if (!std::getline(fields, c.file, '\t') || !std::getline(fields, refs))
            continue;
        std::istringstream list(refs);
        for (std::string r; std::getline(list, r, ',');)
            if (r != "-" && !r.empty())
                c.refs.push_back(r);
        cases.push_back(c);
    }
    return cases;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* ErrorName(DecodeError e)
{
    switch (e) {
    case DecodeError::None: return "None";
    case DecodeError::ReadError: return "ReadError";
    case DecodeError::Invalid: return "Invalid";
    case DecodeError::OutOfMemory: return "OutOfMemory";
    }
    return "?";
}

// Empty when the picture has the reference's pixels, each channel within `tolerance`.
// RGB is compared wherever the reference is not fully transparent: our pictures are
// opaque, and the references keep the stored colour (not premultiplied) under partial
// alpha, while pixels of alpha 0 (the undefined pixels of RLE files) may hold any colour.
std::string Mismatch(const codec::Picture& pic, const std::string& refName, int tolerance)
{
    QImage ref(QString::fromStdString(SuiteDir() + "/ref/" + refName));
    if (ref.isNull())
        return refName + ": reference unreadable";
    ref = ref.convertToFormat(QImage::Format_ARGB32);
    if (ref.width() != pic.width || ref.height() != pic.height)
        return refName + ": size " + std::to_string(ref.width()) + "x" + std::to_string(ref.height());
    for (int y = 0; y < pic.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
        for (int x = 0; x < pic.width; ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            const uint32_t got = pic.pixels[static_cast<std::size_t>(y) * pic.width + x];
            const auto off = [&](int shift) {
                return std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                static_cast<int>((row[x] >> shift) & 0xFF));
            };
            if (off(16) > tolerance || off(8) > tolerance || off(0) > tolerance) {
                char msg[96];
                std::snprintf(msg, sizeof msg, ": (%d, %d) is %06X, wants %06X", x, y, got & 0xFFFFFFu,
                              row[x] & 0xFFFFFFu);
                return refName + msg;
            }
        }
    }
    return {};
}

// Refused q/ files, printed once all tests have run.
std::mutex gRefusedLock;
std::vector<std::string> gRefused;

class RefusedReport : public testing::Environment {
public:
    void TearDown() override
    {
        std::lock_guard lock(gRefusedLock);
        if (gRefused.empty())
            return;
        std::string all;
        for (const auto& f : gRefused)
            all += " " + f;
        std::cout << "[ BMPSUITE ] q/ files refused (" << gRefused.size() << "):" << all << "\n";
    }
};
[[maybe_unused]] const auto* const kReport = testing::AddGlobalTestEnvironment(new RefusedReport);

class BmpSuite : public testing::TestWithParam<SuiteCase> {};

TEST_P(BmpSuite, File)
{
    const SuiteCase& c = GetParam();
    const std::vector<uint8_t> bytes = ReadAll(SuiteDir() + "/" + c.file);
    ASSERT_FALSE(bytes.empty()) << c.file << " unreadable";
    const auto r = codec::DecodeBmp(bytes.data(), bytes.size());
    const char kind = c.file[0];

    if (r.error != DecodeError::None) {
        ASSERT_NE(kind, 'g') << c.file << " refused: " << ErrorName(r.error);
        if (kind == 'q') {
            std::cout << "[  REFUSED ] " << c.file << " (" << ErrorName(r.error) << ")\n";
            RecordProperty("refused", ErrorName(r.error));
            std::lock_guard lock(gRefusedLock);
            gRefused.push_back(c.file);
        }
        return;
    }
    const codec::Picture& pic = r.value;
    ASSERT_EQ(pic.pixels.size(), static_cast<std::size_t>(pic.width) * pic.height);
    for (uint32_t px : pic.pixels)
        ASSERT_EQ(px >> 24, 0xFFu) << "not opaque";
    if (kind == 'b')
        return;

    std::string why;
    for (const auto& ref : c.refs) {
        const std::string m = Mismatch(pic, ref, 0);
        if (m.empty())
            return;
        why += "\n  " + m;
    }
    // A q/ file's reference may be the source picture rather than a rendering of the
    // file: q/rgb32-111110.bmp stores a few 11-bit values that no rounding brings back to
    // the 8-bit source. One step per channel is allowed there, and said in the log.
    if (kind == 'q') {
        for (const auto& ref : c.refs) {
            if (Mismatch(pic, ref, 1).empty()) {
                std::cout << "[  NEAR    ] " << c.file << " matches " << ref << " within 1 a channel:" << why
                          << "\n";
                RecordProperty("near", ref);
                return;
            }
        }
    }
    ADD_FAILURE() << c.file << " matches none of its references:" << why;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, testing::ValuesIn(LoadCases()), [](const auto& info) {
    std::string name = info.param.file;
    name.erase(name.size() - 4);  // ".bmp"
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BmpSuite);

TEST(BmpSuiteData, IsThere) { EXPECT_GE(LoadCases().size(), 80u) << "no BMP Suite under " << SuiteDir(); }

}  // namespace
