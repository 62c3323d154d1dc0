#pragma once

#include "DynamicIcon2D.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "Sequence.h"
#include "ShotEditor.h"
#include "ShotTestHost.h"
#include "Story.h"
#include "Storyboard.h"
#include "StoryboardObserver.h"
#include "StoryboardShot.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A renderer that records what it is asked to draw and makes real icons
// for labels and screenshots, tracking which are alive.
class RecordingRenderer : public Navora::Renderer {
public:
    struct Drawn {
        std::string kind; // "picture", "icon", "geometry"
        int texture = -1; // picture id or icon handle
        Navora::Box2 box;
        double opacity = 1.0;
        float level = 0.0f;
    };

    // Deletes the icons that were never given to DestroyIcon. That method takes an icon out of the
    // set before deleting it, so nothing is deleted twice here.
    ~RecordingRenderer() override
    {
        for (Navora::DynamicIcon2D* icon : live)
            delete icon;
    }
    bool Create() override { return true; }
    bool Destroy() override { return true; }
    bool LoadTexture(Navora::TextureID id) override
    {
        loaded.insert(id);
        return true;
    }
    void ReleaseTexture(Navora::TextureID id) override { loaded.erase(id); }
    // Records the call before answering, so a refused render still counts in begins and leaves
    // inRender true until EndRender is called.
    bool BeginRender(const Navora::Box2& box, const Navora::CameraParameters&, RenderMode mode) override
    {
        ++begins;
        lastViewport = box;
        lastMode = mode;
        inRender = true;
        return renderOk;
    }
    bool EndRender() override
    {
        inRender = false;
        return true;
    }
    // Logs the material's red value as level. Without a material the entry has texture -1, opacity
    // 0 and level 0, which overrides the default opacity of 1 in Drawn.
    bool RenderGeometry(unsigned count, const float* positions, const float*, const MaterialParams* material) override
    {
        Drawn d;
        d.kind = "geometry";
        d.texture = material ? material->texture : -1;
        d.opacity = material ? material->opacity : 0.0;
        d.level = material ? material->red : 0.0f;
        // Positions are x, y pairs, and the first and fourth vertices are taken as opposite
        // corners of a quad. Corners (0, 0) and (10, 4) give centre (5, 2) and half extent (5, 2).
        // With another vertex count the box keeps its default and positions is not read.
        if (count == 4) {
            d.box.centre = Navora::Vector2((positions[0] + positions[6]) / 2, (positions[1] + positions[7]) / 2);
            d.box.halfExtent = Navora::Vector2((positions[6] - positions[0]) / 2, (positions[7] - positions[1]) / 2);
        }
        drawn.push_back(d);
        return true;
    }
    bool Render(Navora::ResourceIcon3D*) override { return false; }
    bool Render(Navora::DynamicIcon2D* icon) override
    {
        if (!icon)
            return false;
        // Handle, box and opacity are copied now, so the entry still tells what was drawn after
        // the icon moves or is destroyed.
        drawn.push_back({"icon", icon->textureHandle, icon->GetBox(), icon->GetOpacity(), 0.0f});
        return true;
    }
    bool Render(Navora::ResourceIcon2D* icon) override
    {
        if (!icon)
            return false;
        drawn.push_back({"picture", icon->textureId, icon->GetBox(), icon->GetOpacity(), 0.0f});
        return true;
    }
    std::wstring LoadStringResource(int id) override
    {
        // An id the test did not put into strings yields an empty string, not a failure.
        auto it = strings.find(id);
        return it == strings.end() ? L"" : it->second;
    }
    Navora::PixelIcon2D* CreateImageData(Navora::TextureID) override { return nullptr; }
    Navora::DynamicIcon2D* CreateSceneScreenshot(int w, int h, const Navora::CameraParameters&) override
    {
        // Counted before the failure switch is looked at, so screenshots is the number of
        // attempts, not of icons made.
        ++screenshots;
        if (failScreenshots)
            return nullptr;
        return Make(w, h);
    }
    Navora::DynamicIcon2D* CreateTextLabel(const wchar_t* text, float, int w, int h) override
    {
        // Builds a std::wstring from the pointer, so text must not be null. The copy outlasts the
        // caller's buffer.
        labels.push_back(text);
        return Make(w, h);
    }
    Navora::DynamicIcon2D* CreateTooltip(const wchar_t*) override { return Make(10, 10); }
    Navora::DynamicIcon2D* CreateTooltipHUD(const wchar_t*) override { return Make(10, 10); }
    Navora::DynamicIcon2D* CreateMessageHUD(const wchar_t*) override { return Make(200, 20); }
    Navora::DynamicIcon2D* CreatePivotLabel(const wchar_t*) override { return Make(10, 10); }
    Navora::DynamicIcon2D* CreateMiniWheelLabel(const wchar_t*) override { return Make(10, 10); }
    Navora::DynamicIcon2D* CreateUCSMenuLabel(const wchar_t*, const wchar_t*, bool, int) override
    {
        return Make(10, 10);
    }
    // Accepts only an icon this renderer made and has not yet destroyed; anything else returns
    // false and leaves the pointer and the counter alone. On success the caller's pointer becomes
    // null, while other copies of it dangle and are good only for looking up in live.
    bool DestroyIcon(Navora::DynamicIcon2D*& icon) override
    {
        if (!icon || !live.count(icon))
            return false;
        live.erase(icon);
        delete icon;
        icon = nullptr;
        ++destroyedIcons;
        return true;
    }
    bool QueryRaySceneIntersection(const Navora::Vector3&, const Navora::Vector3&, Navora::Vector3&) override
    {
        return false;
    }
    bool SetCursorPosition(int, int) override { return true; }
    bool OpenMenu(Navora::MenuID id) override
    {
        menus.push_back(id);
        // The id is already in menus when the hook runs, and the hook finishes before OpenMenu
        // returns, so it can play the user's choice from an open menu.
        if (onMenu)
            onMenu(id);
        return true;
    }
    bool OpenUCSMenu(int, int) override { return false; }

    // Filters the log down to resource pictures in drawing order; text labels and screenshots are
    // logged as "icon" and left out.
    std::vector<Drawn> Pictures() const
    {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.kind == "picture")
                out.push_back(d);
        return out;
    }

    std::map<int, std::wstring> strings;
    std::set<Navora::TextureID> loaded;
    // Owns its icons: Make inserts them, and an address missing here is no longer a valid icon.
    std::set<Navora::DynamicIcon2D*> live;
    std::vector<Drawn> drawn;
    std::vector<std::wstring> labels;
    std::vector<int> menus;
    std::vector<int> cursors;
    std::function<void(int)> onMenu;
    Navora::Box2 lastViewport;
    // Means nothing until begins is above zero, since Overlay is also a mode that a render may
    // pass.
    RenderMode lastMode = Overlay;
    int begins = 0;
    int screenshots = 0;
    int destroyedIcons = 0;
    bool renderOk = true;
    bool inRender = false;
    bool failScreenshots = false;

protected:
    bool SetCursorIcon(Navora::CursorID id) override
    {
        cursors.push_back(id);
        return true;
    }

private:
    // Creates every icon the renderer hands out. Handles count up from 1000 and are not reused, so
    // the second icon gets 1001 even if the first is gone.
    Navora::DynamicIcon2D* Make(int w, int h)
    {
        auto* icon = new Navora::DynamicIcon2D(nextHandle++);
        icon->SetSize(w, h);
        live.insert(icon);
        return icon;
    }
    int nextHandle = 1000;
};

// A shot editor without a dialog that logs the storyboard's calls.
class RecordingShotEditor : public Navora::ShotEditor {
public:
    // Logs first and then lets the base class do the work, so "edit" comes before whatever the
    // base call adds to the log.
    bool Edit(Navora::Sequence* s, Navora::StoryboardShot* shot_, bool selectable, bool isNew) override
    {
        log.push_back(shot_ ? "edit" : "edit nothing");
        return ShotEditor::Edit(s, shot_, selectable, isNew);
    }
    bool IsOpen() override { return open; }
    void SetPlaybackLayout(bool on) override { log.push_back(on ? "layout on" : "layout off"); }
    void SetDisabled(bool disabled) override { log.push_back(disabled ? "disabled" : "enabled"); }
    void SetRecording(bool on) override { log.push_back(on ? "recording on" : "recording off"); }
    bool ConfirmKeyFrameMove(Navora::Sequence*, Navora::StoryboardShot*, Navora::StoryboardShot*) override
    {
        log.push_back("confirm");
        // The hook runs before confirm is read, so it can change the answer as well as alter the
        // story while the question is open.
        if (onConfirm)
            onConfirm();
        return confirm;
    }
    bool Show(bool show) override
    {
        open = show;
        log.push_back(show ? "show" : "hide");
        return true;
    }
    bool Sync(bool toShot) override
    {
        // Without both a sequence and a shot there is nothing to sync: the call fails and leaves
        // no log entry.
        if (!sequence || !shot)
            return false;
        log.push_back(toShot ? "sync to shot" : "sync to dialog");
        return true;
    }

    std::vector<std::string> log;
    std::function<void()> onConfirm;
    bool open = false;
    bool confirm = true;
};

// Keeps notifications in the order they arrive but drops the objects passed with them. Commands go
// to a list of their own, so their order relative to the log entries is not kept.
class RecordingStoryboardObserver : public Navora::StoryboardObserver {
public:
    void OnShown(int) override { log.push_back("shown"); }
    void OnHidden() override { log.push_back("hidden"); }
    void OnCommand(int command) override
    {
        commands.push_back(command);
        if (onCommand)
            onCommand(command);
    }
    void OnShotAdded() override { log.push_back("shot added"); }
    void OnPlayStory(Navora::Story*) override { log.push_back("play story"); }
    void OnPlaySequence(Navora::Sequence*) override { log.push_back("play sequence"); }
    void OnPlayShot(Navora::StoryboardShot*) override { log.push_back("play shot"); }
    void OnPreviewShot(Navora::StoryboardShot*, bool) override { log.push_back("preview"); }
    void OnPlaybackStopped(bool paused) override { log.push_back(paused ? "paused" : "stopped"); }
    void OnPlaybackResumed() override { log.push_back("resumed"); }
    void OnRecordingStarted() override { log.push_back("recording started"); }
    void OnRecordingCancelled() override { log.push_back("recording cancelled"); }
    void OnRecordingFinished() override { log.push_back("recording finished"); }

    std::vector<std::string> log;
    std::vector<int> commands;
    std::function<void(int)> onCommand;
};

// A wired storyboard over the clock-driven camera host.
struct StoryboardFixture {
    StoryboardFixture()
    {
        board = std::make_unique<Navora::Storyboard>();
        // The board is given plain addresses of fixture members, so these must outlive it.
        // Initialize comes last, when camera, renderer, editor, observer and view size are all
        // set.
        board->SetCameraOperations(&host);
        board->SetRenderer(&renderer);
        board->SetShotEditor(&editor);
        editor.SetStoryboard(board.get());
        board->AddObserver(&observer);
        board->SetViewSize(1200, 800);
        board->Initialize();
    }
    ~StoryboardFixture()
    {
        // A test may have reset the board itself. Otherwise it is shut down and destroyed here,
        // while the members it points to still exist.
        if (board) {
            board->Shutdown();
            board.reset();
        }
    }

    // Builds the shots from the host's current view and adds the finished sequence to the board.
    // The undo tests rely on this adding no step to the queue.
    Navora::Sequence* AddSequence(const std::wstring& name, int shots, int type = 0)
    {
        auto* s = new Navora::Sequence();
        s->name = name;
        s->type = type;
        for (int i = 0; i < shots; ++i) {
            Navora::CameraParameters c = host.view;
            // Eye and target shift together, so the shots look the same way from different places:
            // three shots stand at x offsets 0, 10 and 20 and are named Shot #1 to Shot #3.
            c.eye.x += 10.0 * i;
            c.target.x += 10.0 * i;
            auto* shot = new Navora::StoryboardShot(c);
            shot->name = L"Shot #" + std::to_wstring(i + 1);
            // Type 1 shots get a fixed duration of 2.0, so a sequence of three adds up to 6.0.
            if (type == 1) {
                shot->speedControl = 1;
                shot->duration = 2.0;
            }
            s->AddShot(shot);
        }
        board->AddSequence(s);
        return s;
    }

    ShotTestHost host;
    RecordingRenderer renderer;
    RecordingShotEditor editor;
    RecordingStoryboardObserver observer;
    // Declared last so that it is destroyed first, even if the constructor throws before the
    // destructor can apply.
    std::unique_ptr<Navora::Storyboard> board;
};
