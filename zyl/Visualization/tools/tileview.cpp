// tileview: the developer's view of the tile cache runtime. A window with a
// 3D view that streams the synthetic test tile source (every tile a square
// with one picture over its footprint, so that the quadtree shows as it is
// refined) and flies a fixed path low over it: tiles near the eye split,
// tiles far away stay coarse. After every frame the level-of-detail control
// checks that no shown or excluded place lies under another one.
//
// Options (for checks and scripts): --frames N closes the window after N
// frames (the path is flown once over them; without it the path repeats
// every 600 frames); --screenshot FILE saves the last frame as a PNG.
// At the end it prints the finest and the coarsest level shown with their
// distances from the eye, and the number of failed consistency checks.
// Exit statuses: 0 done, 2 no X display, 3 no graphics device, 4 the
// screenshot could not be saved, 5 a consistency check failed, 64 bad
// arguments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include "DDSFileUtil.h"
#include "File.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "IImage.h"
#include "Image.h"
#include "LODControl.h"
#include "SceneManager.h"
#include "TestTileSource.h"
#include "TileCacheRenderer.h"
#include "TileSetInfo.h"
#include "TimingTool.h"
#include "ViewPoint.h"
#include "WindowToolOptions.h"
#include "wexception.h"

namespace {

constexpr int kInconsistent = 5;
constexpr float kRootSize = 4096.f;
constexpr int kPathFrames = 600;
constexpr int64_t kLayer = 1;

// The picture on every tile: a light square with a dark frame and a cross,
// so that tile borders and sizes are visible. Written as DDS, which the
// texture loader reads on every platform.
bool WriteTilePicture(const std::wstring& file)
{
    constexpr uint64_t kSide = 128;
    auto image = std::make_shared<zyl::Image>(kSide, kSide, zyl::IImage::RGBA, 1);
    for (uint64_t y = 0; y < kSide; ++y) {
        unsigned char* row = image->lineData(y, 0);
        for (uint64_t x = 0; x < kSide; ++x) {
            const bool frame = x < 6 || y < 6 || x >= kSide - 6 || y >= kSide - 6;
            const bool cross = x == kSide / 2 || y == kSide / 2;
            const unsigned char r = frame   ? 60
                                    : cross ? 140
                                            : 210,
                                g = frame   ? 70
                                    : cross ? 70
                                            : 195,
                                b = frame   ? 110
                                    : cross ? 40
                                            : 150;
            unsigned char* p = row + 4 * x;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
    try {
        zyl::DDSFileUtil::SaveTexture(image, file);
    } catch (...) {
        return false;
    }
    return std::filesystem::exists(file);
}

// The fly-over at position t (0 to 1): low over the ground along the
// diagonal, looking ahead and down.
zyl::ViewPoint<float> PathAt(double t)
{
    const float x = float(300.0 + 1800.0 * t), y = float(400.0 + 1600.0 * t + 300.0 * std::sin(3.14159 * t));
    const float z = float(120.0 + 200.0 * t);
    const zyl::Vec<3, float> eye(x, y, z);
    const zyl::Vec<3, float> target(x + 500.f, y + 500.f, 0.f);
    return zyl::ViewPoint<float>(eye, target, zyl::Vec<3, float>(0, 0, 1));
}

class ViewWindow : public QWindow {
public:
    ViewWindow(int frameLimit, std::string screenshot, std::wstring picture)
        : m_frameLimit(frameLimit)
        , m_screenshot(std::move(screenshot))
        , m_picture(std::move(picture))
    {
        setSurfaceType(QSurface::OpenGLSurface);
        resize(800, 600);
    }
    int status() const { return m_status; }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (!isExposed())
            return;
        if (!m_context)
            start();
        if (m_context)
            frame();
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (m_context)
            m_context->Resize(width(), height());
    }

private:
    void start()
    {
        m_context = std::make_unique<zyl::GrafoGraphicsContext>();
        m_context->Initialize(reinterpret_cast<void*>(uintptr_t(winId())), zyl::File::ApplicationFolder().c_str(), 1.0,
                              true);
        m_context->Resize(width(), height());
        auto tileSet = std::make_shared<zyl::TileSetInfo>();
        tileSet->m_layerID = kLayer;
        tileSet->m_type = zyl::TileSetInfo::TileSetType(0x80);
        tileSet->m_tile0Size = kRootSize;
        tileSet->m_origin = zyl::Vec<3, double>(0, 0, 0);
        tileSet->m_region =
            zyl::BBox<3, double>(zyl::Vec<3, double>(0, 0, -100), zyl::Vec<3, double>(kRootSize, kRootSize, 1000));
        tileSet->m_cacheFolder = L"tileview";
        tileSet->m_namePrefix = L"test";
        auto source = std::make_shared<zyl::TestTileSource>(Grafo::vec3<float>(0, 0, 0), kRootSize, m_picture);
        m_context->LoadTileCache(tileSet, L"", nullptr, source);
    }

    void frame()
    {
        const int pathFrames = m_frameLimit > 1 ? m_frameLimit : kPathFrames;
        const double t = double(m_frames % pathFrames) / double(std::max(pathFrames - 1, 1));
        m_context->Camera()->SetViewPoint(PathAt(t));
        m_context->Render();
        ++m_frames;
        std::shared_ptr<zyl::LODControl> lod = m_context->tileCacheRuntime()->debug_getLODControl();
        m_inconsistencies += lod->checkConsistency();
        if (m_frameLimit <= 0 || m_frames < m_frameLimit) {
            requestUpdate();
            return;
        }
        report(*lod);
        if (!m_screenshot.empty()) {
            zyl::IImagePtr shot = m_context->screenShot(nullptr);
            if (!shot || !Save(*shot, m_screenshot)) {
                std::fprintf(stderr, "tileview: cannot save the screenshot to %s\n", m_screenshot.c_str());
                m_status = windowtool::kNoScreenshot;
            }
        }
        if (m_status == 0 && m_inconsistencies > 0)
            m_status = kInconsistent;
        QGuiApplication::exit(m_status);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && m_context) {
            frame();
            return true;
        }
        return QWindow::event(event);
    }

    // The finest and the coarsest tile shown, with their distances (in plan,
    // from the eye to the tile's centre).
    void report(const zyl::LODControl& lod) const
    {
        const zyl::ViewPoint<float>* view = m_context->Camera()->GetViewPoint();
        int finest = -1, coarsest = 99;
        float finestDistance = 0.f, coarsestDistance = 0.f;
        size_t shown = 0;
        for (const zyl::LODControl::ActiveTile& tile : lod.activeTiles()) {
            if (!tile.inScene)
                continue;
            ++shown;
            const int level = tile.id.coords.level;
            const float edge = kRootSize / float(1 << level);
            const float cx = (float(tile.id.coords.column) + 0.5f) * edge - view->eye.x;
            const float cy = (float(tile.id.coords.row) + 0.5f) * edge - view->eye.y;
            const float distance = std::sqrt(cx * cx + cy * cy);
            if (level > finest || (level == finest && distance < finestDistance)) {
                finest = level;
                finestDistance = distance;
            }
            if (level < coarsest || (level == coarsest && distance > coarsestDistance)) {
                coarsest = level;
                coarsestDistance = distance;
            }
        }
        std::printf("frames %d\nshown tiles %zu\nfinest level %d\nfinest distance %.0f\ncoarsest level %d\n"
                    "coarsest distance %.0f\ninconsistencies %zu\n",
                    m_frames, shown, finest, finestDistance, coarsest, coarsestDistance, m_inconsistencies);
        std::fflush(stdout);
    }

    static bool Save(const zyl::IImage& image, const std::string& file)
    {
        QImage out(int(image.width()), int(image.height()), QImage::Format_RGBA8888);
        const bool bgra = image.format() == zyl::IImage::BGRA;
        for (int y = 0; y < out.height(); ++y) {
            const unsigned char* p = image.lineData(uint64_t(y), 0);
            for (int x = 0; x < out.width(); ++x, p += 4)
                out.setPixel(x, y, qRgba(bgra ? p[2] : p[0], p[1], bgra ? p[0] : p[2], 255));
        }
        return out.save(QString::fromStdString(file), "PNG");
    }

    std::unique_ptr<zyl::GrafoGraphicsContext> m_context;
    int m_frameLimit;
    int m_frames = 0;
    size_t m_inconsistencies = 0;
    std::string m_screenshot;
    std::wstring m_picture;
    int m_status = 0;
};

} // namespace

int main(int argc, char** argv)
{
    windowtool::Options options;
    if (!windowtool::Parse("tileview", argc, argv, options))
        return windowtool::kBadArguments;
    if (!windowtool::HaveDisplay("tileview"))
        return windowtool::kNoDisplay;
    const int frames = options.frames;
    const std::string screenshot = options.screenshot;
    QGuiApplication app(argc, argv);
    zyl::TimingTool::Initialize();

    // The tile picture lives in a private folder for the program's run.
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) / ("tileview-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path picture = folder / "tile.dds";
    if (!WriteTilePicture(picture.wstring())) {
        std::fprintf(stderr, "tileview: cannot write the tile picture to %s\n", picture.string().c_str());
        return windowtool::kNoGraphicsDevice;
    }

    int status = 0;
    try {
        ViewWindow window(frames, screenshot, picture.wstring());
        window.setTitle("tileview");
        window.show();
        status = app.exec();
        if (status == 0)
            status = window.status();
    } catch (const zyl::wexception&) {
        std::fprintf(stderr, "tileview: no graphics device\n");
        status = windowtool::kNoGraphicsDevice;
    }
    std::filesystem::remove_all(folder, ec);
    return status;
}
