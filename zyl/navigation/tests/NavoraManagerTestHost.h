#pragma once

#include "BBox.h"
#include "CameraParameters.h"
#include "QtGrafoRenderer.h"
#include "ViewManager.h"
#include "ZylNavoraManager.h"

#include "GuiTestApp.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace navmgrtest {

// The host's renderer without a graphics device: it answers the camera,
// the world extent and the repaint requests, and records what the manager
// asked of it.
class HostRenderer : public Navora::QtGrafoRenderer {
public:
    HostRenderer() : Navora::QtGrafoRenderer(nullptr) {}

    zyl::BBox<3, float> extent; // empty unless a test sets it
    // What QueryCamera hands out. A test may set it directly, which leaves the applied counter
    // alone; ApplyCamera overwrites it, so a later query returns the camera applied last.
    Navora::CameraParameters camera;
    int repaints = 0;
    int applied = 0;
    // Kept in order instead of as a single flag, so a test can check that each suspend is paired
    // with a resume.
    std::vector<bool> suspensions;
    std::vector<std::wstring> tooltips; // shown texts; L"-" for a hide

    void postUpdate() override { ++repaints; }
    void suspendAnimation(bool suspend) override { suspensions.push_back(suspend); }
    void worldExtent(zyl::BBox<3, float>& box) override { box = extent; }
    void ApplyCamera(const Navora::CameraParameters& c) override
    {
        camera = c;
        ++applied;
    }
    void QueryCamera(Navora::CameraParameters& c) override { c = camera; }
    // Builds a string from the pointer, so the text must not be null. Shows and hides share one
    // list, which keeps their order visible.
    void ShowTooltip(int, int, const wchar_t* text) override { tooltips.emplace_back(text); }
    void HideTooltip() override { tooltips.emplace_back(L"-"); }

    // From here on the overrides decline: they return an empty, null or false result and record
    // nothing, so a test cannot tell from this class whether they were called.
    std::wstring LoadStringResource(int) override { return std::wstring(); }
    Navora::DynamicIcon2D* CreateSceneScreenshot(int, int, const Navora::CameraParameters&) override { return nullptr; }
    bool QueryRaySceneIntersection(const Navora::Vector3&, const Navora::Vector3&, Navora::Vector3&) override
    {
        return false;
    }
    bool SetCursorPosition(int, int) override { return false; }
    bool OpenMenu(Navora::MenuID) override { return false; }
    bool OpenUCSMenu(int, int) override { return false; }

protected:
    bool SetCursorIcon(Navora::CursorID) override { return false; }
    QList<QImage> AcquireImages(Navora::TextureID) override { return {}; }
};

// A view manager that writes down the calls the host makes and answers
// them as told.
class RecordingViewManager : public Navora::ViewManager {
public:
    std::vector<std::string> calls;
    // The result of every recorded mouse and key handler, that is, whether the event counts as
    // handled.
    bool answer = true;
    bool captureOnPress = false;
    std::wstring toolTip;

    bool OnMouseMove(int x, int y) override { return Record("move", x, y); }
    // Formatted here because Record takes two numbers; for example "wheel 10 20 120".
    bool OnMouseWheel(int x, int y, int delta) override
    {
        std::ostringstream s;
        s << "wheel " << x << " " << y << " " << delta;
        calls.push_back(s.str());
        return answer;
    }
    bool OnLeftButtonDown(int x, int y) override { return Press("left-down", x, y); }
    bool OnLeftButtonUp(int x, int y) override { return Record("left-up", x, y); }
    bool OnMiddleButtonDown(int x, int y) override { return Press("middle-down", x, y); }
    bool OnMiddleButtonUp(int x, int y) override { return Record("middle-up", x, y); }
    bool OnRightButtonDown(int x, int y) override { return Press("right-down", x, y); }
    bool OnRightButtonUp(int x, int y) override { return Record("right-up", x, y); }
    bool OnKeyDown(int code) override { return Key("key-down", code); }
    bool OnKeyUp(int code) override { return Key("key-up", code); }
    // Unlike the input handlers, this one also calls the base class, so the view manager really
    // takes on the size.
    void SetViewSize(int width, int height) override
    {
        Record("size", width, height);
        Navora::ViewManager::SetViewSize(width, height);
    }

    // Puts the calls on one line for a single comparison, such as "left-down 5 6; left-up 5 6". No
    // calls give an empty string.
    std::string Joined() const
    {
        std::string all;
        for (const std::string& c : calls)
            all += (all.empty() ? "" : "; ") + c;
        return all;
    }

private:
    bool Record(const char* what, int x, int y)
    {
        std::ostringstream s;
        s << what << " " << x << " " << y;
        calls.push_back(s.str());
        return answer;
    }
    // Every press assigns captureMouse, so with captureOnPress off a press also clears an earlier
    // capture. Releases leave it as it is.
    bool Press(const char* what, int x, int y)
    {
        captureMouse = captureOnPress;
        return Record(what, x, y);
    }
    bool Key(const char* what, int code)
    {
        calls.push_back(std::string(what) + " " + std::to_string(code));
        return answer;
    }
};

// The manager with the seams a test needs: a recording view manager when
// asked for, the held mouse buttons and the save dialog's answer.
class TestManager : public zyl::ZylNavoraManager {
public:
    using zyl::ZylNavoraManager::loadToolTipContent;
    using zyl::ZylNavoraManager::onscreenRect;
    using zyl::ZylNavoraManager::ZylNavoraManager;

    // Read when the view manager is created, so it must be set before that; changing it later does
    // not replace an existing one.
    bool recordInput = false;
    Qt::MouseButtons held = Qt::NoButton;
    bool heldFollowsPress = true; // the pressed button counts as held
    QString saveAnswer;
    int saveQuestions = 0;

    // Null unless recordInput was set in time, since the ordinary view manager is not a
    // RecordingViewManager.
    RecordingViewManager* Recorder() const { return dynamic_cast<RecordingViewManager*>(viewManager()); }

protected:
    Navora::ViewManager* createViewManager() override
    {
        if (recordInput)
            return new RecordingViewManager();
        return zyl::ZylNavoraManager::createViewManager();
    }
    // By default all buttons are reported as held, which covers whichever one a test presses. To
    // act out a button released unseen, turn heldFollowsPress off and leave held at NoButton; held
    // has no effect otherwise.
    Qt::MouseButtons heldButtons() const override { return heldFollowsPress ? Qt::MouseButtons(Qt::AllButtons) : held; }
    QString askSequenceFileName() override
    {
        ++saveQuestions;
        return saveAnswer;
    }
};

} // namespace navmgrtest
