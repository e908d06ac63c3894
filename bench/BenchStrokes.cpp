// One pencil move against the same segment drawn the plain Qt way, and one eraser move at
// 1920 x 1080 against a memcpy of the window's surface.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "BenchForm.h"

namespace {

void BeginStroke()
{
    MakeBenchForm();
    Form1->Repaint();
    Form1->FormMouseDown(Form1, mbLeft, ssLeft, 500, 500);
}

}  // namespace

BENCHMARK(BM_MemcpySurface);

// A 20-pixel segment of width 5 into the sheet and onto the window, ready to be shown.
static void BM_PencilMove(benchmark::State& state)
{
    BeginStroke();
    Form1->SpeedButton3->Click();  // width 5
    int x = 500;
    for (auto _ : state) {
        x = x == 500 ? 520 : 500;
        Form1->FormMouseMove(Form1, ssLeft, x, 500);
    }
    Form1->FormMouseUp(Form1, mbLeft, {}, x, 500);
}
BENCHMARK(BM_PencilMove);

// The same segment, the plain Qt way: a QPainter opened on each picture for the segment,
// then an update of the segment's rectangle.
static void BM_PencilMovePlainQt(benchmark::State& state)
{
    MakeBenchForm();
    QImage sheet(1920, 1080, QImage::Format_RGB32);
    QImage window(1920, 1080, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    window.fill(Qt::white);
    QWidget* widget = Form1->Widget();
    int x = 500;
    for (auto _ : state) {
        const int from = x;
        x = x == 500 ? 520 : 500;
        for (QImage* image : {&sheet, &window}) {
            QPainter painter(image);
            painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawLine(from, 500, x, 500);
        }
        widget->update(QRect(std::min(from, x) - 3, 497, 26, 6));
    }
}
BENCHMARK(BM_PencilMovePlainQt);

// The eraser's squares and the full repaint that follows each move.
static void BM_EraserMove(benchmark::State& state)
{
    BeginStroke();
    Form1->SpeedButton2->Click();
    int x = 500;
    for (auto _ : state) {
        x = x == 500 ? 520 : 500;
        Form1->FormMouseMove(Form1, ssLeft, x, 500);
    }
    Form1->FormMouseUp(Form1, mbLeft, {}, x, 500);
    Form1->SpeedButton1->Click();
}
BENCHMARK(BM_EraserMove)->Unit(benchmark::kMicrosecond);

LINARKA_BENCH_MAIN()
