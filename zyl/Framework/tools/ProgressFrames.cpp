// Draws the frames of the document view's busy indicator at build time:
// "animatedProgress_f01.png" to "animatedProgress_f12.png" in the folder
// given, a ring of twelve dots whose bright dot moves on by one each frame.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

constexpr int FrameCount = 12;
constexpr int Side = 64;

QImage Frame(int index)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double centre = Side / 2.0, radius = Side * 0.36, dot = Side * 0.075;
    for (int i = 0; i < FrameCount; ++i) {
        // The bright dot is the frame's own; the ones behind it fade out.
        const int age = (index - i + FrameCount) % FrameCount;
        const int alpha = 255 - age * 200 / FrameCount;
        painter.setBrush(QColor(235, 240, 250, alpha));
        const double angle = 2.0 * M_PI * i / FrameCount - M_PI / 2.0;
        painter.drawEllipse(QPointF(centre + radius * std::cos(angle), centre + radius * std::sin(angle)), dot, dot);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: pvframework_progress_frames <output folder>\n");
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot make %s\n", qPrintable(folder));
        return 1;
    }
    for (int i = 0; i < FrameCount; ++i) {
        const QString file = folder + QStringLiteral("/animatedProgress_f%1.png").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!Frame(i).save(file, "PNG")) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
