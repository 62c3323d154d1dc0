/*
 * Shows one model file as a picture that the mouse can turn and zoom. updatePreview() brings the
 * mesh in line with the style and calls render(), which draws it off-screen into m_image;
 * paintEvent() copies that picture and projects box and grid over it. The mouse, wheel and resize
 * handlers go straight to render(), so the file is not read again for them. render() and
 * paintEvent() share yaw, pitch and zoom, and a null m_image makes paintEvent() show m_problem
 * instead.
 */
#include "InstancedModelPreviewWidget.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "APIStyles.h"
#include "AVirtualDevice.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "DrawLock.h"
#include "EffectInstance.h"
#include "GroupNode.h"
#include "ARenderList.h"
#include "Log.h"
#include "StringConvert.h"
#include "StylePreviewCache.h"
#include "StylePreviewRenderer.h"
#include "YBXLoaderVis.h"
#include "YbxMesh.h"

namespace zyl {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DefaultZoom = 1.05;

// The default view: from the south-west and above, as the style previews.
void DefaultAngles(double& yaw, double& pitch)
{
    // The direction (-0.55, -1, 0.75) from the model to the eye, as angles: yaw is about -118.8
    // degrees and pitch about 33.3.
    yaw = std::atan2(-1.0, -0.55) * 180.0 / Pi;
    pitch = std::atan2(0.75, std::hypot(0.55, 1.0)) * 180.0 / Pi;
}

// The device to draw with: the one the model reader loads on, else the
// previews' device; the reader is set up on it when nobody did yet.
Grafo::Devices::AVirtualDevice* PreviewDevice()
{
    if (YBXLoaderVis::Initialized())
        return YBXLoaderVis::GetDevice();
    Grafo::Devices::AVirtualDevice* device = SmartCityUI::StylePreviewCache::DefaultDeviceSource()();
    if (!device)
        return nullptr;
    // Made once, and the holder is never deleted, so the effect is not released during static
    // destruction at exit. When Initialize() fails, the next call tries again with this same
    // effect.
    static auto* effect = new Grafo::Objects::AutoPtr<Grafo::Devices::BasicMaterialEffect>(
        new Grafo::Devices::BasicMaterialEffect(device, false));
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> plain((*effect)->NewInstance());
    if (auto* basic = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(plain.get())) {
        basic->DiffuseColor({0.7f, 0.7f, 0.7f});
        basic->AmbientColor({0.3f, 0.3f, 0.3f});
    }
    if (!YBXLoaderVis::Initialize(device, plain.get()))
        return nullptr;
    return device;
}

} // namespace

InstancedModelPreviewWidget::InstancedModelPreviewWidget(QWidget* parent, bool transparent)
    : QWidget(parent)
    , m_transparent(transparent)
{
    setObjectName(QStringLiteral("InstancedModelPreviewWidget"));
    DefaultAngles(m_yaw, m_pitch);
    m_zoom = DefaultZoom;
    setMouseTracking(false);
}

InstancedModelPreviewWidget::~InstancedModelPreviewWidget() = default;

void InstancedModelPreviewWidget::showBBox(bool show)
{
    m_showBBox = show;
    update();
}

void InstancedModelPreviewWidget::showGrid(bool show, double spacing)
{
    m_showGrid = show;
    // A spacing that is zero, negative or not finite leaves the earlier one in place, since
    // paintEvent() divides by it. The grid is painted over the finished picture, so a repaint is
    // enough.
    if (spacing > 0 && std::isfinite(spacing))
        m_gridSpacing = spacing;
    update();
}

void InstancedModelPreviewWidget::setStyle(const SmartCity::APIStyles::InstancedModelStyle* style)
{
    m_style = style;
    updatePreview();
}

void InstancedModelPreviewWidget::updatePreview()
{
    m_problem.clear();
    if (!m_style) {
        m_mesh.reset();
        m_meshFile.clear();
        m_image = QImage();
        m_problem = tr("No model");
        update();
        return;
    }
    try {
        // The model's graphics nodes change with its options: not while a
        // view draws.
        DrawLock lock;
        // Only the path is compared, so changed options reuse the loaded mesh. After a failed read
        // m_mesh is null and the next call tries the same path again.
        if (!m_mesh || m_meshFile != m_style->modelFile) {
            m_mesh.reset();
            m_meshFile = m_style->modelFile;
            if (!m_meshFile.empty())
                m_mesh = std::make_shared<YbxMesh>(m_meshFile);
        }
        if (m_mesh) {
            m_mesh->setFlipYZ(m_style->flipYZ);
            m_mesh->setInvertAxisSign(m_style->invertAxisSign);
            m_mesh->setInvertWindingOrder(m_style->invertOrientation);
            m_mesh->setOverrideTextureBlendMode(static_cast<OverrideTextureBlendMode>(m_style->texBlendMode));
            m_mesh->setAnchorType(static_cast<AnchorType>(m_style->anchorType));
        }
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"The model " << m_meshFile << L" could not be read for its preview: " << A2W_SLOW(e.what()));
        m_mesh.reset();
    }
    // The draw lock ended with the try block, so render() can make the device before it takes the
    // lock itself.
    render();
}

void InstancedModelPreviewWidget::resetViewPoint()
{
    DefaultAngles(m_yaw, m_pitch);
    m_zoom = DefaultZoom;
    render();
}

// Unit vector from the model's centre towards the eye. Yaw 0 and pitch 0 give (1, 0, 0); the
// default view gives about (-0.40, -0.73, 0.55).
void InstancedModelPreviewWidget::viewDirection(double& x, double& y, double& z) const
{
    const double yaw = m_yaw * Pi / 180.0, pitch = m_pitch * Pi / 180.0;
    x = std::cos(pitch) * std::cos(yaw);
    y = std::cos(pitch) * std::sin(yaw);
    z = std::sin(pitch);
}

void InstancedModelPreviewWidget::render()
{
    // Cleared first, so that an early return leaves no outdated picture and paintEvent() shows the
    // note in m_problem.
    m_image = QImage();
    if (!m_style) {
        update();
        return;
    }
    if (!m_mesh) {
        m_problem = tr("The model cannot be read");
        update();
        return;
    }
    const QSize size = this->size().expandedTo(QSize(16, 16));
    try {
        // The device is made (on first use) before the draw lock is taken:
        // the lock makes the device's context current.
        Grafo::Devices::AVirtualDevice* device = PreviewDevice();
        if (!device) {
            m_problem = tr("No graphics device");
            update();
            return;
        }
        DrawLock lock;
        Grafo::Graphics::ARenderNode* node = m_mesh->getRenderNode();
        const BBox<3, double> box = m_mesh->getBounds();
        if (!node || box.isEmpty()) {
            m_problem = tr("The model cannot be read");
            update();
            return;
        }
        m_box[0] = box.min.x;
        m_box[1] = box.min.y;
        m_box[2] = box.min.z;
        m_box[3] = box.max.x;
        m_box[4] = box.max.y;
        m_box[5] = box.max.z;
        Grafo::Objects::AutoPtr<Grafo::Graphics::ARenderList> list(new Grafo::Graphics::ARenderList);
        list->Add(node);
        Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> group(new Grafo::Graphics::GroupNode);
        group->World(list.get());
        double x, y, z;
        viewDirection(x, y, z);
        m_image = SmartCityUI::StylePreviewRenderer::Draw(device, group.get(), box, size, x, y, z, m_zoom);
        if (m_image.isNull())
            m_problem = tr("The model cannot be drawn");
        else
            ++m_drawCount;
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"The preview of " << m_meshFile << L" could not be drawn: " << A2W_SLOW(e.what()));
        m_image = QImage();
        m_problem = tr("The model cannot be drawn");
    }
    update();
}

void InstancedModelPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), QColor(58, 62, 68));
    if (m_image.isNull()) {
        painter.setPen(QColor(200, 200, 200));
        painter.drawText(rect(), Qt::AlignCenter, m_problem);
        return;
    }
    painter.drawImage(QPoint(0, 0), m_image);
    if (!m_showBBox && !m_showGrid)
        return;

    // The overlay projects with the camera the picture was drawn with.
    double dx, dy, dz;
    viewDirection(dx, dy, dz);
    const double c[3] = {0.5 * (m_box[0] + m_box[3]), 0.5 * (m_box[1] + m_box[4]), 0.5 * (m_box[2] + m_box[5])};
    const double ex = m_box[3] - m_box[0], ey = m_box[4] - m_box[1], ez = m_box[5] - m_box[2];
    // Half the box diagonal, at least 0.01 so that a box shrunk to a point still gives a distance.
    // A 2 by 2 by 1 box has a radius of 1.5.
    const double radius = std::max(0.5 * std::sqrt(ex * ex + ey * ey + ez * ez), 0.01);
    // Angle and distance must agree with the camera in StylePreviewRenderer::Draw(), or box and
    // grid shift against the model. Radius 1.5 and zoom 1.05 put the eye at 1.5 / sin(15 degrees)
    // * 1.05, about 6.09.
    const double fov = 30.0 * Pi / 180.0;
    const double distance = radius / std::sin(0.5 * fov) * m_zoom;
    const double eye[3] = {c[0] + dx * distance, c[1] + dy * distance, c[2] + dz * distance};
    // Forward, right and up of the camera (Z up).
    const double f[3] = {-dx, -dy, -dz};
    // Cross product of forward and the Z axis. It vanishes when looking straight up or down, where
    // X is taken instead; the pitch limit in mouseMoveEvent() keeps drags out of that case.
    double r[3] = {f[1] * 1 - f[2] * 0, f[2] * 0 - f[0] * 1, 0};
    const double rl = std::hypot(r[0], r[1]);
    if (rl < 1e-9) {
        r[0] = 1;
        r[1] = 0;
    } else {
        r[0] /= rl;
        r[1] /= rl;
    }
    const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    const double w = m_image.width(), h = m_image.height();
    const double t = std::tan(0.5 * fov);
    // Maps a model point to a pixel, or returns false when it lies at or behind the eye. The field
    // of view is vertical, hence only sx is divided by the aspect ratio. The box centre has sx =
    // sy = 0 and lands in the middle of the picture.
    auto project = [&](double px, double py, double pz, QPointF& out) {
        const double v[3] = {px - eye[0], py - eye[1], pz - eye[2]};
        const double depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
        if (depth <= 1e-6)
            return false;
        const double sx = (v[0] * r[0] + v[1] * r[1] + v[2] * r[2]) / depth / t / (w / h);
        const double sy = (v[0] * u[0] + v[1] * u[1] + v[2] * u[2]) / depth / t;
        out = QPointF((sx + 1) * 0.5 * w, (1 - sy) * 0.5 * h);
        return true;
    };
    auto line = [&](double ax, double ay, double az, double bx, double by, double bz) {
        QPointF a, b;
        if (project(ax, ay, az, a) && project(bx, by, bz, b))
            painter.drawLine(a, b);
    };
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_showGrid) {
        painter.setPen(QPen(QColor(150, 150, 150, 140), 1));
        const double s = m_gridSpacing;
        // The grid reaches two radii from the centre, widened to whole multiples of the spacing.
        // With centre 0.5, radius 1.5 and spacing 1 it runs from -3 to 4, which is 8 lines.
        const double x0 = std::floor((c[0] - 2 * radius) / s) * s, x1 = std::ceil((c[0] + 2 * radius) / s) * s;
        const double y0 = std::floor((c[1] - 2 * radius) / s) * s, y1 = std::ceil((c[1] + 2 * radius) / s) * s;
        // A fine spacing under a big model would mean a flood of lines, so above 400 cells in a
        // direction no grid is drawn: radius 1.5 at spacing 0.01 needs about 600.
        if ((x1 - x0) / s <= 400 && (y1 - y0) / s <= 400) {
            for (double x = x0; x <= x1 + 1e-9; x += s)
                line(x, y0, m_box[2], x, y1, m_box[2]);
            for (double y = y0; y <= y1 + 1e-9; y += s)
                line(x0, y, m_box[2], x1, y, m_box[2]);
        }
    }
    if (m_showBBox) {
        painter.setPen(QPen(QColor(255, 200, 60), 1));
        const double* b = m_box;
        // The loop draws the bottom and top rectangles, the four lines after it the upright edges
        // between them.
        for (int k = 0; k < 2; ++k) {
            const double z = k ? b[5] : b[2];
            line(b[0], b[1], z, b[3], b[1], z);
            line(b[3], b[1], z, b[3], b[4], z);
            line(b[3], b[4], z, b[0], b[4], z);
            line(b[0], b[4], z, b[0], b[1], z);
        }
        line(b[0], b[1], b[2], b[0], b[1], b[5]);
        line(b[3], b[1], b[2], b[3], b[1], b[5]);
        line(b[3], b[4], b[2], b[3], b[4], b[5]);
        line(b[0], b[4], b[2], b[0], b[4], b[5]);
    }
}

void InstancedModelPreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_style && m_mesh)
        render();
}

void InstancedModelPreviewWidget::mousePressEvent(QMouseEvent* event)
{
    m_dragFrom = event->pos();
}

void InstancedModelPreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint d = event->pos() - m_dragFrom;
    // Moving the start along makes d the step since the last event. At half a degree per pixel,
    // 100 pixels to the right lower yaw by 50, and dragging down raises the eye.
    m_dragFrom = event->pos();
    m_yaw -= d.x() * 0.5;
    m_pitch = std::clamp(m_pitch + d.y() * 0.5, -89.0, 89.0);
    render();
}

void InstancedModelPreviewWidget::wheelEvent(QWheelEvent* event)
{
    // One notch of a usual wheel reports 120 and scales the distance by 0.9, from 1.05 to 0.945; a
    // fine wheel's 60 gives half a step.
    const double steps = event->angleDelta().y() / 120.0;
    m_zoom = std::clamp(m_zoom * std::pow(0.9, steps), 0.2, 20.0);
    render();
}

} // namespace zyl
