// Draws the program's icon, a red eighth note on a tilted sheet of staff paper, at each
// size the desktop asks for: make_icon OUTDIR SIZE...  writes OUTDIR/linarka-SIZE.png.
// Drawn as vectors rather than scaled from one bitmap, so that small sizes stay sharp.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kDesign = 128.0;  // the drawing below is laid out on a 128 x 128 grid

const QColor kPaper(255, 255, 255);
const QColor kPaperEdge(128, 128, 128);
const QColor kStaff(175, 182, 196);
const QColor kNote(208, 24, 24);

// A hairline in design units that still covers at least one device pixel at small sizes.
double Hairline(int size, double designWidth) { return std::max(designWidth, kDesign / size); }

void DrawSheet(QPainter& painter, int size)
{
    painter.save();
    painter.translate(64, 64);
    painter.rotate(-8);
    const QRectF sheet(-41, -52, 82, 104);
    painter.setPen(QPen(kPaperEdge, Hairline(size, 1.5)));
    painter.setBrush(kPaper);
    painter.drawRect(sheet);

    // Five lines read as a staff once there is room for them; below that they would melt into grey.
    const int lines = size >= 32 ? 5 : 3;
    const double gap = size >= 32 ? 11.0 : 18.0;
    painter.setPen(QPen(kStaff, Hairline(size, 2.0), Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < lines; ++i) {
        const double y = -gap * (lines - 1) / 2.0 + gap * i + 6;
        painter.drawLine(QPointF(sheet.left() + 9, y), QPointF(sheet.right() - 9, y));
    }
    painter.restore();
}

// Snaps a design coordinate to the device pixel grid.
double OnPixel(int size, double design)
{
    const double pixel = kDesign / size;
    return std::max(1.0, std::round(design / pixel)) * pixel;
}

// Upright on the tilted sheet, with the stem on whole pixels, so that it stays crisp at 16 pixels.
void DrawNote(QPainter& painter, int size)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNote);

    painter.save();
    painter.translate(52, 90);
    painter.rotate(-24);
    painter.drawEllipse(QPointF(0, 0), 17, 12);
    painter.restore();

    const double stemRight = OnPixel(size, 69), stemWidth = OnPixel(size, 7), stemTop = 20, stemFoot = 86;
    painter.drawRect(QRectF(stemRight - stemWidth, stemTop, stemWidth, stemFoot - stemTop));

    QPainterPath flag;
    flag.moveTo(stemRight - 1, stemTop);
    flag.cubicTo(70, 36, 96, 42, 90, 74);
    flag.cubicTo(89, 58, 80, 50, stemRight - 1, 46);
    flag.closeSubpath();
    painter.drawPath(flag);
}

QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kDesign, size / kDesign);
    DrawSheet(painter, size);
    DrawNote(painter, size);
    painter.end();
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon OUTDIR SIZE...\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "make_icon: cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icon: bad size '%s' (8 to 1024)\n", argv[i]);
            return 2;
        }
        const QString path = QDir(outDir).filePath(QStringLiteral("linarka-%1.png").arg(size));
        if (!DrawIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
