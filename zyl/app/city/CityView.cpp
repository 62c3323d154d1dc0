#include "CityView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include <QImage>

#include "CityCommands.h"
#include "CityDatabase.h"
#include "ConsoleProgress.h"
#include "GrafoGraphicsContext.h"
#include "GrafoGraphicsShare.h"
#include "ICamera.h"
#include "IImage.h"
#include "ModelScene.h"
#include "ObjectInfo.h"
#include "StringConvert.h"
#include "ViewPoint.h"
#include "wexception.h"

namespace zyl::city {

namespace {

// Frames drawn at most while waiting for the tiles (software rendering
// draws a few dozen a second).
constexpr int kMaxFrames = 3000;
// Frames without change before the view counts as settled.
constexpr int kCalmFrames = 20;
// The automatic camera looks from the south-west this many degrees down.
constexpr double kAutoElevation = 35.0;
constexpr double kPi = 3.14159265358979323846;
// Below the elevation probe's start (10 km): the highest ground looked for.
constexpr double kHighestGround = 9000.0;
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

class View {
public:
    View(const CityView::Options& options) : m_options(options) {}
    ~View()
    {
        // The tile sets go before the context, the context before the share.
        m_scene.unload();
        m_gc.reset();
        zyl::GrafoGraphicsShare::DeleteInstance();
    }

    int open()
    {
        try {
            m_gc = std::make_unique<zyl::GrafoGraphicsContext>();
            m_gc->Initialize(nullptr, CityCommands::ResourceFolder().c_str(), 1.0, true);
            m_gc->Resize(m_options.width, m_options.height);
        } catch (const zyl::wexception& e) {
            ConsoleProgress::Say(std::string("plenvia-city: no graphics device: ") + e.what());
            return NoGraphics;
        }
        std::string error;
        if (!m_scene.load(*m_gc, m_options.model, CityCommands::ResourceFolder(), error)) {
            ConsoleProgress::Say("plenvia-city: " + error);
            return Failed;
        }
        return Success;
    }

    // Places the camera and draws until the tiles are in.
    void show()
    {
        const CameraPlacement& camera = m_options.camera;
        if (!camera.automatic) {
            look(m_scene.toScene(camera.eye), m_scene.toScene(camera.target), camera.eye, camera.target);
            settle();
            return;
        }
        // Over the whole model from the south-west: first from high above to
        // find the ground in the middle, then at the ground's height. In the
        // tiles' system: distances are metres there whatever the model's
        // system is.
        const zyl::BBox<2, double>& e = m_scene.worldExtent();
        const double cx = (e.min.x + e.max.x) / 2, cy = (e.min.y + e.max.y) / 2;
        const double diagonal = std::hypot(e.max.x - e.min.x, e.max.y - e.min.y);
        lookWorld(zyl::Vec<3, double>(cx, cy, diagonal * 1.5), zyl::Vec<3, double>(cx, cy, 0.0));
        settle();
        double ground = m_scene.groundHeight(cx, cy, kUnknown);
        if (std::isnan(ground)) {
            // A small model on high ground: that eye was below it. From as
            // high as the ground can be, down to the sea.
            lookWorld(zyl::Vec<3, double>(cx, cy, kHighestGround), zyl::Vec<3, double>(cx, cy, 0.0));
            settle();
            ground = m_scene.groundHeight(cx, cy, 0.0);
        }
        const double distance = FramingDistance(e, ground, cx, cy);
        const double elevation = kAutoElevation * kPi / 180.0;
        const double horizontal = distance * std::cos(elevation) / std::sqrt(2.0);
        lookWorld(zyl::Vec<3, double>(cx - horizontal, cy - horizontal, ground + distance * std::sin(elevation)),
                  zyl::Vec<3, double>(cx, cy, ground));
        settle();
    }

    zyl::GrafoGraphicsContext& gc() { return *m_gc; }
    const ModelScene& scene() const { return m_scene; }

private:
    // The distance from the target (cx, cy, ground) at which a camera from
    // the south-west, kAutoElevation degrees down, has every corner of the
    // extent (at the ground's height there) inside its view, with a margin.
    double FramingDistance(const zyl::BBox<2, double>& e, double ground, double cx, double cy) const
    {
        using V = zyl::Vec<3, double>;
        const double elevation = kAutoElevation * kPi / 180.0;
        const double c = std::cos(elevation) / std::sqrt(2.0);
        const V forward(c, c, -std::sin(elevation));
        // Right and up of the picture in the world (x east, y north, z up).
        V right(forward.y, -forward.x, 0.0);
        right = right / std::sqrt(right.x * right.x + right.y * right.y);
        const V up(right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
                   right.x * forward.y - right.y * forward.x);
        const zyl::ICamera* camera = m_gc->Camera();
        const double vertical = camera ? camera->GetFovVertical() : 0.0;
        const double aspect = double(m_options.width) / double(m_options.height);
        const double tanV = std::tan((vertical > 0.01 && vertical < 3.0 ? vertical : kPi / 4) / 2);
        const double tanH = tanV * aspect;
        double distance = 1.0;
        for (double x : {e.min.x, e.max.x})
            for (double y : {e.min.y, e.max.y}) {
                // The ground's height just inside the corner: on the edge
                // itself the probe may meet the tiles' skirts.
                const double height = m_scene.groundHeight(x + (cx - x) * 1e-3, y + (cy - y) * 1e-3, ground);
                const V q(x - cx, y - cy, height - ground);
                const double along = q.x * forward.x + q.y * forward.y + q.z * forward.z;
                const double across = std::abs(q.x * right.x + q.y * right.y + q.z * right.z);
                const double upward = std::abs(q.x * up.x + q.y * up.y + q.z * up.z);
                distance = std::max({distance, across / tanH - along, upward / tanV - along});
            }
        return distance * 1.08;
    }

    void lookWorld(const zyl::Vec<3, double>& eye, const zyl::Vec<3, double>& target)
    {
        look(m_scene.worldToScene(eye), m_scene.worldToScene(target), eye, target);
    }
    // eye and target in the scene; the given ones tell whether the eye is
    // straight above the target, and then north is up in the image.
    void look(const zyl::Vec<3, float>& eye, const zyl::Vec<3, float>& target, const zyl::Vec<3, double>& given,
              const zyl::Vec<3, double>& givenTarget)
    {
        const bool vertical = std::abs(given.x - givenTarget.x) < 1e-9 && std::abs(given.y - givenTarget.y) < 1e-9;
        const zyl::Vec<3, float> up = vertical ? zyl::Vec<3, float>(0, 1, 0) : zyl::Vec<3, float>(0, 0, 1);
        m_gc->Camera()->SetViewPoint(zyl::ViewPoint<float>(eye, target, up));
    }

    void settle()
    {
        int calm = 0;
        for (int frame = 0; frame < kMaxFrames && calm < kCalmFrames; ++frame) {
            m_gc->Render(false, true, nullptr);
            calm = m_scene.complete() ? calm + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (calm < kCalmFrames)
            ConsoleProgress::Say("plenvia-city: warning: the view did not settle; some tiles may be missing");
    }

    CityView::Options m_options;
    std::unique_ptr<zyl::GrafoGraphicsContext> m_gc;
    ModelScene m_scene;
};

bool SavePng(const zyl::IImage& image, const std::string& file)
{
    QImage out(int(image.width()), int(image.height()), QImage::Format_RGB888);
    const bool bgra = image.format() == zyl::IImage::BGRA;
    for (int y = 0; y < out.height(); ++y) {
        const unsigned char* p = image.lineData(uint64_t(y), 0);
        unsigned char* q = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 4, q += 3) {
            q[0] = bgra ? p[2] : p[0];
            q[1] = p[1];
            q[2] = bgra ? p[0] : p[2];
        }
    }
    return out.save(QString::fromStdString(file), "PNG");
}

} // namespace

int CityView::Snapshot(const Options& options, const std::string& image)
{
    View view(options);
    if (const int status = view.open())
        return status;
    view.show();
    zyl::IImagePtr shot = view.gc().screenShot(nullptr);
    if (!shot || !SavePng(*shot, image)) {
        ConsoleProgress::Say("plenvia-city: cannot write the image " + image);
        return Failed;
    }
    ConsoleProgress::Say("Wrote the view of " + options.model + " to " + image);
    return Success;
}

int CityView::Pick(const Options& options, int x, int y)
{
    if (x < 0 || y < 0 || x >= options.width || y >= options.height) {
        ConsoleProgress::Say("plenvia-city: the pixel " + std::to_string(x) + "," + std::to_string(y) +
                             " lies outside the " + std::to_string(options.width) + "x" +
                             std::to_string(options.height) + " view");
        return BadArguments;
    }
    View view(options);
    if (const int status = view.open())
        return status;
    view.show();
    zyl::ObjectInfo info;
    if (!view.gc().getIDAtPixel(zyl::Vec<2, int>(x, y), info, true) || !info.valid()) {
        std::printf("none\n");
    } else {
        const std::wstring name = view.scene().db()->GetDBClassName(info.classID());
        std::printf("%s %lld\n", zyl::W2A_SLOW(name.empty() ? std::to_wstring(info.classID()) : name).c_str(),
                    (long long)info.featureID());
    }
    std::fflush(stdout);
    return Success;
}

} // namespace zyl::city
