/*
 * Gives the tool tests a host and a renderer that log what is asked of them. Each operation or
 * shot request is stored and then passed on to ShotTestHost, so a test can check both the request
 * and its effect on the view. The renderer counts the mouseover calls and answers them from public
 * fields, which a test sets beforehand to choose between a hit and a miss.
 */
#pragma once

#include "ShotTestHost.h"
#include "WidgetTestRenderer.h"

#include <string>
#include <vector>

// The shot test host with a log of the moves the navigation tools ask for;
// every request still runs for real, so operations and shots move the view
// on each tick.
class ToolTestHost : public ShotTestHost {
public:
    struct Move {
        int x;
        int y;
        int kind;
    };

    ToolTestHost()
    {
        // With a view of 1600 by 900, the renderer's default projected point (800, 450) is the
        // exact centre.
        parameters.viewWidth = 1600;
        parameters.viewHeight = 900;
    }

    bool BeginOperation(int kind, int x, int y) override
    {
        // The request is logged before the base class runs, so one that the base refuses is still
        // in the list. BeginOperation takes the kind first and MoveOperation takes it last, but
        // both records store it last.
        begins.push_back({x, y, kind});
        return ShotTestHost::BeginOperation(kind, x, y);
    }
    bool MoveOperation(int x, int y, int kind) override
    {
        moves.push_back({x, y, kind});
        return ShotTestHost::MoveOperation(x, y, kind);
    }
    bool EndOperation(int kind) override
    {
        ends.push_back(kind);
        return ShotTestHost::EndOperation(kind);
    }
    bool RunZoomShot(const Navora::ZoomShotParameters& p) override
    {
        zoomShots.push_back(p);
        return ShotTestHost::RunZoomShot(p);
    }
    bool RunZoomRectShot(const Navora::ZoomRectShotParameters& p) override
    {
        rectShots.push_back(p);
        return ShotTestHost::RunZoomRectShot(p);
    }
    bool RunCenterShot(const Navora::CenterShotParameters& p) override
    {
        centerShots.push_back(p);
        return ShotTestHost::RunCenterShot(p);
    }
    bool RunLookAtShot(const Navora::LookAtShotParameters& p) override
    {
        lookAtShots.push_back(p);
        return ShotTestHost::RunLookAtShot(p);
    }
    void RecalculateGlobalBounds() override
    {
        // The base class must run first: the assignment after it replaces whatever extent is in
        // the parameters with the test's own sceneHalfExtent.
        ShotTestHost::RecalculateGlobalBounds();
        parameters.sceneHalfExtent = sceneHalfExtent;
    }

    double PivotDistance() const { return (view.pivot - view.eye).Length(); }

    std::vector<Move> begins;
    std::vector<Move> moves;
    std::vector<int> ends;
    std::vector<Navora::ZoomShotParameters> zoomShots;
    std::vector<Navora::ZoomRectShotParameters> rectShots;
    std::vector<Navora::CenterShotParameters> centerShots;
    std::vector<Navora::LookAtShotParameters> lookAtShots;
    double sceneHalfExtent = 5.0;
};

// The widget test renderer with scene thumbnails (real icons it tracks) and
// a surface under the cursor for the look-at tool.
class ToolTestRenderer : public WidgetTestRenderer {
public:
    Navora::DynamicIcon2D* CreateSceneScreenshot(int width, int height, const Navora::CameraParameters& camera) override
    {
        // Logged before the switch is looked at, so with makeScreenshots off a test still sees the
        // request while the caller gets null.
        screenshots.push_back({width, height, camera});
        if (!makeScreenshots)
            return nullptr;
        return CreateTextLabel(L"thumbnail", 0.0f, width, height);
    }
    bool BeginMouseoverComponent(bool highlight) override
    {
        ++mouseoverBegins;
        highlighting = highlight;
        return true;
    }
    bool GetMouseoverComponent(Navora::Vector2 cursor, Navora::Vector3& point, Navora::Vector3& normal) override
    {
        // A miss counts as a query too, and leaves point and normal as the caller passed them.
        ++mouseoverQueries;
        if (!surface)
            return false;
        point = surfacePoint;
        normal = surfaceNormal;
        return true;
    }
    bool EndMouseoverComponent() override
    {
        ++mouseoverEnds;
        return true;
    }
    bool ProjectToScreen(Navora::Vector3, Navora::Vector2& screen) override
    {
        // The world point is ignored; a test places the result by setting projected.
        screen = projected;
        return true;
    }

    struct Screenshot {
        int width;
        int height;
        Navora::CameraParameters camera;
    };
    std::vector<Screenshot> screenshots;
    bool makeScreenshots = true;
    int mouseoverBegins = 0;
    int mouseoverQueries = 0;
    int mouseoverEnds = 0;
    bool highlighting = false;
    bool surface = true;
    Navora::Vector3 surfacePoint{0, 0, 0};
    Navora::Vector3 surfaceNormal{0, -1, 0};
    Navora::Vector2 projected{800, 450};
};
