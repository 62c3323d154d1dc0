/*
 * Paints widget images with QPainter and hands them out as new straight-alpha images. A source
 * icon goes through PremultiplyAlpha and Raster to become a QImage, is drawn into a transparent
 * premultiplied target, and ToImage converts the result back. BottomUp flips the painter so that
 * layouts count y from the bottom edge, while DrawCentred and the text code undo the flip for
 * their own content. The constructor picks the two fonts once, and Font hands out copies at the
 * size asked for.
 */
#include "GizmoImageCreator.h"

#include <cmath>
#include <cstring>
#include <optional>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "Image.h"
#include "Log.h"

namespace zyl {

namespace {

GizmoImageCreator* g_instance = nullptr; // never freed: the process-wide creator

constexpr float Pi = 3.14159265358979f;
// The glow's tint, the highlight blue without alpha.
constexpr uint32_t GlowTint = 0xB5D6F2;

QColor Argb(uint32_t c)
{
    return QColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), int(c >> 24));
}

// A stroke as the canvas draws them: square caps, round joins, miter 5.
QPen Stroke(uint32_t colour, double width)
{
    QPen pen(Argb(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
    pen.setMiterLimit(5.0);
    return pen;
}

// The cast also fails for a plain QCoreApplication, which has no font support, so such a process
// counts as having no application here.
bool HaveApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// A transparent target to paint into.
QImage NewTarget(int width, int height)
{
    // Negative sizes become 0, which gives a null image. The fill is needed because QImage leaves
    // new pixels uninitialised.
    QImage target(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    return target;
}

// A painter on target whose coordinates have their origin at the bottom-left
// corner with y upward.
void BottomUp(QPainter& painter, int height)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The scale acts on a point first, then the translation, so y becomes height - y: in an image
    // 32 high, y 5 lands 27 below the top.
    painter.translate(0, height);
    painter.scale(1, -1);
}

// The painted pixels as an image of the format (RGBA or BGRA), alpha
// straight; clear pixels carry the dark grey.
IImagePtr ToImage(const QImage& painted, IImage::Format format)
{
    // Qt divides the colours by alpha here. Each pixel is then a 0xAARRGGBB word, taken apart by
    // shifts and written as bytes in the order the format wants.
    const QImage straight = painted.convertToFormat(QImage::Format_ARGB32);
    auto image = std::make_shared<Image>(uint64_t(straight.width()), uint64_t(straight.height()), format, 1);
    const bool swap = format == IImage::RGBA;
    for (int y = 0; y < straight.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(straight.constScanLine(y));
        unsigned char* out = image->lineData(uint64_t(y), 0);
        for (int x = 0; x < straight.width(); ++x, out += 4) {
            uint32_t c = in[x];
            if ((c >> 24) == 0)
                c = GizmoImageCreator::ClearGrey;
            const unsigned char r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF, a = c >> 24;
            out[0] = swap ? r : b;
            out[1] = g;
            out[2] = swap ? b : r;
            out[3] = a;
        }
    }
    return image;
}

// A premultiplied BGRA image (PremultiplyAlpha's result) as a QImage.
QImage Raster(const IImagePtr& premultiplied)
{
    if (!premultiplied)
        return QImage();
    const int w = int(premultiplied->width()), h = int(premultiplied->height());
    QImage raster(w, h, QImage::Format_ARGB32_Premultiplied);
    // Copied row by row, so neither image has to share the other's line stride. The BGRA bytes
    // match Qt's 32-bit ARGB words on a little-endian machine.
    for (int y = 0; y < h; ++y)
        std::memcpy(raster.scanLine(y), premultiplied->lineData(uint64_t(y), 0), size_t(w) * 4);
    return raster;
}

// Draws the raster centred at (x, y) of the bottom-up painter, scaled to
// width x height and turned the right way up.
void DrawCentred(QPainter& painter, const QImage& raster, float x, float y, float width, float height)
{
    if (raster.isNull() || width <= 0 || height <= 0)
        return;
    painter.save();
    // The second flip cancels the one from BottomUp, since a QImage has its first row at the top.
    // Save and restore keep the shift from adding up over the many calls DrawGlow makes.
    painter.translate(double(x), double(y));
    painter.scale(1, -1);
    painter.drawImage(QRectF(-0.5 * width, -0.5 * height, width, height), raster);
    painter.restore();
}

// The first of the names whose font fontconfig finds (through Qt's font
// database), with a fixed pitch or covering the writing system when asked;
// null when none is. name becomes the last name tried.
std::unique_ptr<QFont> FindFont(std::initializer_list<const wchar_t*> names, bool fixedPitch,
                                QFontDatabase::WritingSystem system, std::wstring& name)
{
    for (const wchar_t* candidate : names) {
        name = candidate;
        if (!HaveApplication())
            continue;
        QFont font(QString::fromWCharArray(candidate));
        font.setPixelSize(12);
        if (fixedPitch)
            font.setStyleHint(QFont::TypeWriter);
        // Qt falls back to another family when the name is not installed, and QFontInfo reports
        // the one really used. The checks therefore test that family, and the result is built from
        // its name. When neither check is asked for, the first name is accepted with whatever Qt
        // resolves it to.
        const QFontInfo info(font);
        if (fixedPitch && !info.fixedPitch())
            continue;
        if (system != QFontDatabase::Any && !QFontDatabase().writingSystems(info.family()).contains(system))
            continue;
        auto found = std::make_unique<QFont>(info.family());
        found->setPixelSize(12);
        return found;
    }
    return nullptr;
}

} // namespace

void GizmoImageCreator::Initialize(const std::wstring& language)
{
    g_instance = new GizmoImageCreator(language);
}

GizmoImageCreator* GizmoImageCreator::Instance()
{
    return g_instance;
}

GizmoImageCreator::GizmoImageCreator(const std::wstring& language)
{
    // Whole codes only: "zh_TW" keeps the Latin font.
    const bool cjk = language == L"zh" || language == L"ja";
    // The name also has to outlive the FindFont call below, which gets a pointer into this string.
    m_requestedName = cjk ? L"SimSun" : L"Segoe UI";
    const QFontDatabase::WritingSystem system = language == L"zh"   ? QFontDatabase::SimplifiedChinese
                                                : language == L"ja" ? QFontDatabase::Japanese
                                                                    : QFontDatabase::Any;
    std::wstring tried;
    m_proportional = FindFont({m_requestedName.c_str(), L"Lucida Sans"}, false, system, tried);
    if (!m_proportional)
        ZYL_LOG_ERROR(L"Failed to find canvas fonts: " << tried);
    m_fixedWidth = FindFont({L"Consolas", L"Lucida Console"}, true, QFontDatabase::Any, tried);
    if (!m_fixedWidth)
        ZYL_LOG_ERROR(L"Failed to find fixed size canvas fonts: " << tried);
}

GizmoImageCreator::~GizmoImageCreator() = default;

std::wstring GizmoImageCreator::ProportionalFamily() const
{
    return m_proportional ? m_proportional->family().toStdWString() : std::wstring();
}

std::wstring GizmoImageCreator::FixedWidthFamily() const
{
    return m_fixedWidth ? m_fixedWidth->family().toStdWString() : std::wstring();
}

QFont GizmoImageCreator::Font(bool fixedWidth, float height) const
{
    // A font that was not found is the application's default font.
    const std::unique_ptr<QFont>& chosen = fixedWidth ? m_fixedWidth : m_proportional;
    QFont font = chosen ? *chosen : QFont();
    // Qt refuses pixel sizes of 0 or less, so the rounded height is kept at 1 or more: 12.6
    // becomes 13 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(height))));
    return font;
}

IImagePtr GizmoImageCreator::PremultiplyAlpha(const IImagePtr& source)
{
    if (!source || (source->format() != IImage::RGBA && source->format() != IImage::BGRA))
        return IImagePtr();
    const uint64_t w = source->width(), h = source->height();
    auto out = std::make_shared<Image>(w, h, IImage::BGRA, 1);
    // Red and blue change places for an RGBA source; a BGRA one has them
    // where the painter takes them already.
    const bool swap = source->format() == IImage::RGBA;
    for (uint64_t y = 0; y < h; ++y) {
        const unsigned char* in = static_cast<const IImage&>(*source).lineData(y, 0);
        unsigned char* o = out->lineData(y, 0);
        for (uint64_t x = 0; x < w; ++x, in += 4, o += 4) {
            const unsigned a = in[3];
            // Adding 255 before the shift keeps opaque pixels exact: 200 at alpha 255 gives 51255
            // >> 8 = 200. At alpha 128 it gives 25855 >> 8 = 100, and at alpha 0 it gives 0. A
            // result is never above the alpha, as Qt's premultiplied format requires.
            const unsigned c0 = (in[0] * a + 255) >> 8, c1 = (in[1] * a + 255) >> 8, c2 = (in[2] * a + 255) >> 8;
            o[0] = static_cast<unsigned char>(swap ? c2 : c0);
            o[1] = static_cast<unsigned char>(c1);
            o[2] = static_cast<unsigned char>(swap ? c0 : c2);
            o[3] = static_cast<unsigned char>(a);
        }
    }
    return out;
}

void GizmoImageCreator::AddRoundedRectangle(QPainterPath& path, float w, float h, float m, float r)
{
    // Each side stops r short of the corner, and the corner itself is the curve's control point.
    // With w = h = 64, m = 2 and r = 7 the path starts at (9, 2), runs to (55, 2) and curves to
    // (62, 9). The sides need w and h of at least 2 * (m + r), or they would run backwards.
    path.moveTo(m + r, m);
    path.lineTo(w - m - r, m);
    path.quadTo(w - m, m, w - m, m + r);
    path.lineTo(w - m, h - m - r);
    path.quadTo(w - m, h - m, w - m - r, h - m);
    path.lineTo(m + r, h - m);
    path.quadTo(m, h - m, m, h - m - r);
    path.lineTo(m, m + r);
    path.quadTo(m, m, m + r, m);
    path.closeSubpath();
}

void GizmoImageCreator::DrawGlow(QPainter& painter, const IImagePtr& source, const IImagePtr& premultiplied,
                                 float centreX, float centreY, float width, float height, uint32_t tint) const
{
    // PremultiplyAlpha gives null for formats other than RGBA and BGRA, so past this test a source
    // pixel is four bytes with alpha last. The order of red and blue does not matter, as only the
    // alpha is read.
    if (!source || !premultiplied)
        return;
    // A faint tinted copy of the source's coverage, premultiplied.
    const int w = int(source->width()), h = int(source->height());
    QImage glow(w, h, QImage::Format_ARGB32_Premultiplied);
    const unsigned tr = tint >> 16 & 0xFF, tg = tint >> 8 & 0xFF, tb = tint & 0xFF;
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = static_cast<const IImage&>(*source).lineData(uint64_t(y), 0);
        auto* out = reinterpret_cast<uint32_t*>(glow.scanLine(y));
        for (int x = 0; x < w; ++x, in += 4) {
            // A sixth of the alpha, so an opaque pixel gives 42 and one copy covers about 16
            // percent; the overlapping copies build up the glow. The tint is premultiplied by this
            // value: red 181 becomes (42 * 181 + 255) >> 8 = 30.
            const unsigned g = in[3] / 6u;
            out[x] = g << 24 | ((g * tr + 255) >> 8) << 16 | ((g * tg + 255) >> 8) << 8 | ((g * tb + 255) >> 8);
        }
    }
    // Smeared around the icon in four rings of sixteen.
    for (int i = 2; i <= 5; ++i)
        for (int j = 0; j < 16; ++j) {
            // Sixteen steps of 22.5 degrees make a full turn, and i is the ring's radius in
            // pixels, from 2 to 5.
            const float theta = float(j) * Pi / 8.f;
            DrawCentred(painter, glow, centreX + float(i) * std::cos(theta), centreY + float(i) * std::sin(theta),
                        width, height);
        }
    // The icon comes last, so that it lies on top of its 64 glow copies.
    DrawCentred(painter, Raster(premultiplied), centreX, centreY, width, height);
}

void GizmoImageCreator::CreateFramedImage(IImagePtr& out, const IImagePtr& source, int w, int h, float m, bool plate,
                                          bool outline)
{
    const QImage icon = Raster(PremultiplyAlpha(source));
    QImage target = NewTarget(w, h);
    {
        // The painter lives in its own scope so that it has finished with the target before
        // ToImage reads the pixels. The other functions here do the same.
        QPainter painter(&target);
        BottomUp(painter, h);
        if (plate) {
            QPainterPath path;
            AddRoundedRectangle(path, float(w), float(h), m, 3.f);
            painter.fillPath(path, Argb(DarkGrey));
        }
        DrawCentred(painter, icon, 0.5f * float(w), 0.5f * float(h), float(w) - 2 * m, float(h) - 2 * m);
        if (outline) {
            QPainterPath path;
            // The outline keeps its own margin of 1 whatever m is, so its 1 pixel stroke, half on
            // each side of the path, stays inside the image.
            AddRoundedRectangle(path, float(w), float(h), 1.f, 3.f);
            painter.strokePath(path, Stroke(HighlightBlue, 1.0));
        }
    }
    out = ToImage(target, IImage::RGBA);
}

void GizmoImageCreator::CreateButtonImages(ButtonImages& out, const IImagePtr& source, int w, int h)
{
    const IImagePtr premultiplied = PremultiplyAlpha(source);
    const QImage icon = Raster(premultiplied);
    // The icon loses 12 pixels at each edge: a 64 x 64 face leaves 40 x 40. At 24 pixels or less
    // nothing remains, and DrawCentred then skips the icon. The icon is stretched to this size,
    // whatever the source's proportions.
    const float cx = 0.5f * float(w), cy = 0.5f * float(h), iw = float(w) - 24.f, ih = float(h) - 24.f;
    QPainterPath frame;
    AddRoundedRectangle(frame, float(w), float(h), 2.f, 7.f);
    const auto strokeFrame = [&frame](QPainter& painter) {
        // From wide and faint to narrow and solid, all on one path, so the blue fades out on both
        // sides of the line. In the opposite order the faint strokes would lie over the solid one.
        painter.strokePath(frame, Stroke(0x40B5D6F2, 4.5));
        painter.strokePath(frame, Stroke(0x80B5D6F2, 2.5));
        painter.strokePath(frame, Stroke(HighlightBlue, 1.5));
    };

    QImage normal = NewTarget(w, h), hover = NewTarget(w, h), active = NewTarget(w, h);
    {
        QPainter painter(&normal);
        BottomUp(painter, h);
        DrawCentred(painter, icon, cx, cy, iw, ih);
    }
    {
        QPainter painter(&hover);
        BottomUp(painter, h);
        strokeFrame(painter);
        DrawCentred(painter, icon, cx, cy, iw, ih);
    }
    {
        QPainter painter(&active);
        BottomUp(painter, h);
        // Plate, frame, then glow and icon: the plate is opaque and would hide whatever was
        // painted before it.
        painter.fillPath(frame, Argb(DarkGrey));
        strokeFrame(painter);
        DrawGlow(painter, source, premultiplied, cx, cy, iw, ih, GlowTint);
    }
    out.normal = ToImage(normal, IImage::RGBA);
    out.hover = ToImage(hover, IImage::RGBA);
    out.active = ToImage(active, IImage::RGBA);
}

void GizmoImageCreator::CreateTextImage(IImagePtr& out, const std::wstring& text, float s, int flags)
{
    const bool plate = (flags & (OpaquePlate | TranslucentPlate)) != 0;
    const float b = plate ? 5.f : 2.f;
    // Without an application Qt has no fonts at all: the plate only.
    const bool letters = HaveApplication();
    const QString string = QString::fromStdWString(text);
    std::optional<QFont> font;
    QRectF box;
    if (letters) {
        font = Font((flags & FixedWidth) != 0, s);
        // The text's layout box (advance by ascent and descent, y downward
        // from the baseline), not its ink: labels of a fixed-width font are
        // as wide for "iiii" as for "MMMM", and lines of one height sit alike.
        const QFontMetricsF metrics(*font);
        box = QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(string), metrics.ascent() + metrics.descent());
    }
    // Seven pixels on each side of the text, with the width rounded to the nearest pixel. The
    // height comes from the font height asked for, not from the metrics: 14 gives 24 with a plate
    // and 18 without. When there are no letters the box is empty and the width is 14.
    const int w = int(float(box.width()) + 14.5f), h = int(2 * b + s);
    QImage target = NewTarget(w, h);
    {
        QPainter painter(&target);
        BottomUp(painter, h);
        if (plate) {
            QPainterPath path;
            AddRoundedRectangle(path, float(w), float(h), 0.f, 7.f);
            painter.fillPath(path, Argb((flags & TranslucentPlate) ? TranslucentPlateGrey : DarkGrey));
        }
        if (letters) {
            // The text's box stands y0 above the bottom edge, centred.
            const int y0 = int((s - float(box.height())) * 0.5f + b + 0.5f);
            // Text would come out mirrored under the flipped transform, so from here on y counts
            // downward from the top edge.
            painter.resetTransform();
            painter.setFont(*font);
            // The bottom of the box is the font's descent. With height 14, a plate, a box 16 high
            // and a descent of 3, y0 is int(-1 + 5 + 0.5) = 4 and the baseline lies at 24 - 4 - 3
            // = 17.
            const double baseline = double(h - y0) - box.bottom();
            if (flags & DarkOutline) {
                painter.setPen(Argb(DarkGrey));
                // Eight dark copies, one pixel away in each direction around the place of the
                // white text, which is drawn afterwards on top of them.
                for (int x = 6; x <= 8; ++x)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (x != 7 || dy != 0)
                            painter.drawText(QPointF(x, baseline - dy), string);
            }
            painter.setPen(QColor(255, 255, 255, 255));
            painter.drawText(QPointF(7, baseline), string);
        }
    }
    out = ToImage(target, IImage::RGBA);
}

void GizmoImageCreator::CreateGroupBackground(IImagePtr& out, int w, int h, float grip, bool horizontal)
{
    QImage target = NewTarget(w, h);
    {
        QPainter painter(&target);
        BottomUp(painter, h);
        QPainterPath path;
        AddRoundedRectangle(path, float(w), float(h), 0.f, 11.f);
        painter.fillPath(path, Argb(DarkGrey));
        // The grip width only switches the dots on; their size and place are fixed.
        if (grip > 0) {
            const QColor dots = Argb(GripGrey);
            // A horizontal bar gets a column of dots at its left end, any other a row along its
            // top edge, since y counts upward here. Dots are 2 pixels wide and repeat every 4: a
            // height of 32 gives six, at y 4.5 to 24.5, because 28.5 is past the limit of 28.
            if (horizontal)
                for (float y = 4.5f; y < float(h) - 4.f; y += 4.f)
                    painter.fillRect(QRectF(4.5, double(y), 2, 2), dots);
            else
                for (float x = 4.5f; x < float(w) - 4.f; x += 4.f)
                    painter.fillRect(QRectF(double(x), double(h) - 6.5, 2, 2), dots);
        }
    }
    out = ToImage(target, IImage::BGRA);
}

} // namespace zyl
