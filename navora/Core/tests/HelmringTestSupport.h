#pragma once

#include "Helmring.h"
#include "HelmringObserver.h"
#include "IntervalTimer.h"
#include "PixelIcon2D.h"
#include "ResourceImages.h"
#include "ShotParameters.h"
#include "ToolTestHost.h"
#include "TimerPlatform.h"
#include "TrackMenu.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Timers that fire only when the test says so.
class WheelTimers : public Navora::TimerPlatform {
public:
    WheelTimers() { previous = Navora::TimerPlatform::Install(this); }
    ~WheelTimers() override { Navora::TimerPlatform::Install(previous); }
    std::uintptr_t StartTimer(unsigned milliseconds) override
    {
        periods[next] = milliseconds;
        running.insert(next);
        return next++;
    }
    void KillTimer(std::uintptr_t id) override { running.erase(id); }
    // Fires the running timers started with this period.
    void Fire(unsigned milliseconds)
    {
        const std::set<std::uintptr_t> ids = running;
        for (std::uintptr_t id : ids) {
            if (periods[id] == milliseconds && running.count(id))
                Navora::IntervalTimer::TimerProc(id);
        }
    }
    bool IsRunning(unsigned milliseconds) const
    {
        for (std::uintptr_t id : running) {
            if (periods.at(id) == milliseconds)
                return true;
        }
        return false;
    }
    std::set<std::uintptr_t> running;
    std::map<std::uintptr_t, unsigned> periods;

private:
    std::uintptr_t next = 1;
    Navora::TimerPlatform* previous = nullptr;
};

// The tools' test host (every operation and shot runs for real on its ticks,
// with a log of the moves and shots asked for) in an 800 x 600 view, also
// logging transitions and update requests.
class WheelHost : public ToolTestHost {
public:
    WheelHost()
    {
        parameters.viewWidth = 800;
        parameters.viewHeight = 600;
    }
    bool RunTransitionShot(const Navora::TransitionShotParameters& p) override
    {
        transitions.push_back(p);
        return ToolTestHost::RunTransitionShot(p);
    }
    void RequestApplicationUpdate() override { ++updates; }

    std::vector<Navora::TransitionShotParameters> transitions;
    int updates = 0;
};

// The widget test renderer with the wheels' real region maps and pictures.
class ArtworkRenderer : public WidgetTestRenderer {
public:
    Navora::PixelIcon2D* CreateImageData(Navora::TextureID id) override
    {
        return Navora::ResourceImages::CreateImageData(id);
    }
    bool SetCursorPosition(int x, int y) override
    {
        cursorPositions.push_back(Navora::Vector2(x, y));
        return true;
    }
    // A surface along every world ray unless told otherwise.
    bool QueryRaySceneIntersection(const Navora::Vector3& origin, const Navora::Vector3& direction,
                                   Navora::Vector3& hit) override
    {
        if (!rayHits)
            return false;
        return WidgetTestRenderer::QueryRaySceneIntersection(origin, direction, hit);
    }
    std::vector<Navora::Vector2> cursorPositions;
    bool rayHits = true;
};

class RecordingWheelObserver : public Navora::HelmringObserver {
public:
    explicit RecordingWheelObserver(Navora::Helmring* wheel) : HelmringObserver(wheel) {}
    void OnWheelOpened(int type) override { log.push_back("opened " + std::to_string(type)); }
    void OnWheelClosed() override { log.push_back("closed"); }
    void OnRegionClicked(int id) override { log.push_back("clicked " + std::to_string(id)); }
    void OnRegionDragStarted(int id) override { log.push_back("drag " + std::to_string(id)); }
    void OnRegionDragEnded() override { log.push_back("drag ended"); }
    void OnKeyDown(int key) override { log.push_back("key down " + std::to_string(key)); }
    void OnKeyUp(int key) override { log.push_back("key up " + std::to_string(key)); }
    void OnWelcomeChoice(int code) override { log.push_back("choice " + std::to_string(code)); }
    void OnWelcomeDismissed() override { log.push_back("dismissed"); }
    void OnWelcomeExpanded() override { log.push_back("expanded"); }
    void OnWelcomeCollapsed() override { log.push_back("collapsed"); }
    std::vector<std::string> log;
};

// A wheel bound to the recording host and the artwork renderer in an
// 800 x 600 view.
class WheelFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        wheel.GetParameters().suppressWelcome = true;
        renderer.sceneHit = [](int, int) { return true; };
    }
    void TearDown() override
    {
        if (created)
            wheel.Destroy();
    }
    void Create()
    {
        wheel.SetCameraOperations(&host);
        wheel.SetRenderer(&renderer);
        wheel.SetViewSize(kWidth, kHeight);
        ASSERT_TRUE(wheel.Create());
        created = true;
        wheel.AddObserver(&observer);
    }
    // A point of the open menu's region map painted in key, with the same
    // key all around it, so the hit test cannot land on an edge.
    static bool FindSpot(Navora::TrackMenu* menu, const Navora::Vector3& key, int& x, int& y, int margin = 2)
    {
        const Navora::PixelIcon2D* map = menu->GetCurrentImage();
        if (!map)
            return false;
        const Navora::Vector2 c = map->GetCenter();
        const int half = static_cast<int>(map->GetWidth() / 2);
        auto is = [&](int px, int py) {
            double r, g, b;
            return map->GetColorAt(Navora::Vector2(px, py), r, g, b) &&
                   Navora::TrackMenu::ColorsMatch(Navora::Vector3(r, g, b), key);
        };
        for (int dy = -half; dy <= half; ++dy) {
            for (int dx = -half; dx <= half; ++dx) {
                const int px = static_cast<int>(c.x) + dx;
                const int py = static_cast<int>(c.y) + dy;
                bool all = true;
                for (int oy = -margin; oy <= margin && all; ++oy) {
                    for (int ox = -margin; ox <= margin && all; ++ox)
                        all = is(px + ox, py + oy);
                }
                if (all) {
                    x = px;
                    y = py;
                    return true;
                }
            }
        }
        return false;
    }
    // Opens the wheel in the middle of the view and puts the cursor on the
    // region of that colour key.
    void OpenOn(unsigned type, const Navora::Vector3& key, int margin = 2)
    {
        wheel.ShowWheel(type);
        wheel.MouseMove(kWidth / 2, kHeight / 2);
        ASSERT_TRUE(FindSpot(wheel.GetActiveMenu(), key, spotX, spotY, margin))
            << "type " << type << " key " << key.x << "," << key.y << "," << key.z;
        wheel.MouseMove(spotX, spotY);
    }
    Navora::RegionListener* Hot() { return wheel.GetActiveMenu()->GetHotRegion()->listener; }

    WheelTimers timers;
    WheelHost host;
    ArtworkRenderer renderer;
    Navora::Helmring wheel;
    RecordingWheelObserver observer{&wheel};
    bool created = false;
    int spotX = 0;
    int spotY = 0;
};
