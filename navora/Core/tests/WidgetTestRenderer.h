/*
 * Stands in for a real renderer by writing each accepted draw call into plain public vectors that
 * a test reads or clears. BeginRender opens a pass and EndRender closes it; geometry, meshes and
 * icons handed over outside a pass are refused and leave no record. Labels are created by one
 * shared helper and stay owned by the renderer until DestroyIcon or the destructor deletes them.
 * Public switches such as beginSucceeds and sceneHit let a test choose failures and hits.
 */
#pragma once

#include "DynamicIcon2D.h"
#include "PixelIcon2D.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "ResourceIcon3D.h"

#include <cstdint>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A renderer for the widget tests: it records what the widgets draw, the
// cursors and menus they ask for and the textures they load; labels are
// real icons of a fixed size; hit maps come from images the test registers
// per texture id.
class WidgetTestRenderer : public Navora::Renderer {
public:
    struct Drawn {
        std::string kind; // "resource", "dynamic", "mesh", "geometry"
        // Meant for comparing identity only. It is null for geometry, and may point at a deleted
        // icon once the label behind it has been destroyed.
        const void* icon;
        // Copied when the icon is drawn, so moving the icon later does not change the record.
        // Meshes and geometry leave it at its default.
        Navora::Box2 box;
        double opacity;
        int drawMode; // meshes and geometry
        Navora::TextureID texture;
    };

    ~WidgetTestRenderer() override
    {
        // Only labels still in the map are deleted. DestroyIcon removes its entry first, so no
        // label is deleted twice.
        for (auto& entry : labels)
            delete entry.second;
    }

    bool Create() override { return true; }
    bool Destroy() override { return true; }
    bool LoadTexture(Navora::TextureID id) override
    {
        loaded[id] = true;
        return true;
    }
    // Erasing the entry, rather than setting it to false, means that an id is in the map exactly
    // while its texture is loaded.
    void ReleaseTexture(Navora::TextureID id) override { loaded.erase(id); }
    bool BeginRender(const Navora::Box2& box, const Navora::CameraParameters&, RenderMode mode) override
    {
        // The mode is noted even when the pass is then refused, so renderModes counts attempts.
        renderModes.push_back(mode);
        inRender = beginSucceeds;
        return beginSucceeds;
    }
    bool EndRender() override
    {
        inRender = false;
        return true;
    }
    bool RenderGeometry(unsigned count, const float* positions, const float*, const MaterialParams* m) override
    {
        // Two vertices make a line and a multiple of four makes quads: 2, 4 and 8 pass, 3 and 6 do
        // not. A count of 0 also passes and is recorded without positions.
        if (!inRender || !positions || !m || (count != 2 && count % 4 != 0))
            return false;
        // Three floats per vertex, so a quad copies 12. The copy lets the caller reuse its buffer
        // straight after the call.
        geometry.push_back({count, std::vector<float>(positions, positions + 3 * count), *m});
        drawn.push_back({"geometry", nullptr, {}, m->opacity, m->drawMode, m->texture});
        return true;
    }
    bool Render(Navora::ResourceIcon3D* icon) override
    {
        if (!inRender || !icon)
            return false;
        const MaterialParams& m = icon->GetMaterial();
        drawn.push_back({"mesh", icon, {}, m.opacity, m.drawMode, m.texture});
        return true;
    }
    bool Render(Navora::DynamicIcon2D* icon) override
    {
        if (!inRender || !icon)
            return false;
        // Dynamic icons carry no texture id, so kTextureNone is recorded; use the icon pointer or
        // TextOf to tell labels apart.
        drawn.push_back({"dynamic", icon, icon->GetBox(), icon->GetOpacity(), Icon, Navora::kTextureNone});
        return true;
    }
    bool Render(Navora::ResourceIcon2D* icon) override
    {
        if (!inRender || !icon)
            return false;
        drawn.push_back({"resource", icon, icon->GetBox(), icon->GetOpacity(), Icon, icon->GetTextureId()});
        return true;
    }
    // The text is derived from the id, so id 7 gives "string 7" and a test can predict a label
    // without any resources.
    std::wstring LoadStringResource(int stringId) override { return L"string " + std::to_wstring(stringId); }
    Navora::PixelIcon2D* CreateImageData(Navora::TextureID id) override
    {
        auto it = maps.find(id);
        // An id without a registered image gives null, which lets a test play a widget that has no
        // hit map.
        if (it == maps.end())
            return nullptr;
        const Map& m = it->second;
        // A new icon for each call. The renderer keeps no pointer to it, so freeing it is up to
        // the caller.
        auto* icon = new Navora::PixelIcon2D(m.width, m.height, m.pixels.data(), 0);
        icon->SetSize(m.width, m.height);
        return icon;
    }
    Navora::DynamicIcon2D* CreateSceneScreenshot(int, int, const Navora::CameraParameters&) override { return nullptr; }
    // This and the label factories below differ only in name here: font, colours and the second
    // text are ignored, and the result has the same fixed size.
    Navora::DynamicIcon2D* CreateTextLabel(const wchar_t* t, float, int, int) override { return Label(t); }
    Navora::DynamicIcon2D* CreateTooltip(const wchar_t* t) override { return Label(t); }
    Navora::DynamicIcon2D* CreateTooltipHUD(const wchar_t* t) override { return Label(t); }
    Navora::DynamicIcon2D* CreateMessageHUD(const wchar_t* t) override { return Label(t); }
    Navora::DynamicIcon2D* CreatePivotLabel(const wchar_t* t) override { return Label(t); }
    Navora::DynamicIcon2D* CreateMiniWheelLabel(const wchar_t* t) override { return Label(t); }
    Navora::DynamicIcon2D* CreateUCSMenuLabel(const wchar_t* t, const wchar_t*, bool, int) override { return Label(t); }
    bool DestroyIcon(Navora::DynamicIcon2D*& icon) override
    {
        // Looked up by texture handle, so null and labels already removed or made elsewhere are
        // refused and left untouched.
        if (!icon || !labels.count(icon->GetTextureHandle()))
            return false;
        // The map entry goes first because the handle is read from the icon, which is gone after
        // the delete. The caller's pointer is then cleared through the reference.
        labels.erase(icon->GetTextureHandle());
        delete icon;
        icon = nullptr;
        return true;
    }
    bool QueryRaySceneIntersection(const Navora::Vector3& origin, const Navora::Vector3& direction,
                                   Navora::Vector3& hit) override
    {
        // The hit lies at the tip of the direction vector, so its distance from the origin is the
        // length the caller gave that vector.
        hit = origin + direction;
        return true;
    }
    bool QueryMouseRaySceneIntersection(int x, int y, const Navora::Vector3& origin, const Navora::Vector3& direction,
                                        Navora::Vector3& hit) override
    {
        // Counted before the outcome is known, so misses are included.
        ++sceneQueries;
        if (!sceneHit || !sceneHit(x, y))
            return false;
        hit = origin + direction;
        return true;
    }
    bool SetCursorPosition(int, int) override { return true; }
    bool OpenMenu(Navora::MenuID id) override
    {
        menus.push_back(id);
        return true;
    }
    bool OpenUCSMenu(int, int) override { return false; }

    // An image for CreateImageData of a texture id: rows top first, red,
    // green, blue, alpha.
    void AddMap(Navora::TextureID id, int width, int height, std::vector<std::uint8_t> rgba)
    {
        // Replaces any image registered before for the id. The vector needs four bytes per pixel,
        // 16 for a 2 by 2 image.
        maps[id] = Map{width, height, std::move(rgba)};
    }
    // Labels created minus labels destroyed; a test can use it to see whether a widget gave its
    // labels back.
    std::size_t LiveLabels() const { return labels.size(); }
    std::string TextOf(const Navora::Icon2D* label) const
    {
        // Matches by address among live labels. Null, foreign icons and destroyed labels give an
        // empty string.
        for (const auto& entry : labels) {
            if (entry.second == label)
                return texts.at(entry.first);
        }
        return std::string();
    }

    std::vector<Drawn> drawn;
    std::vector<int> renderModes;
    struct Geometry {
        unsigned count;
        std::vector<float> positions;
        MaterialParams material;
    };
    std::vector<Geometry> geometry;
    std::vector<int> cursors;
    std::vector<Navora::MenuID> menus;
    std::map<Navora::TextureID, bool> loaded;
    std::function<bool(int, int)> sceneHit;
    int sceneQueries = 0;
    // Set to false, BeginRender fails and the draw calls after it are refused too.
    bool beginSucceeds = true;
    // Read when a label is made, so a change affects later labels only.
    double labelWidth = 40.0;
    double labelHeight = 12.0;

protected:
    bool SetCursorIcon(Navora::CursorID id) override
    {
        cursors.push_back(id);
        return true;
    }

private:
    struct Map {
        int width;
        int height;
        std::vector<std::uint8_t> pixels;
    };
    Navora::DynamicIcon2D* Label(const wchar_t* text)
    {
        // Handles count up from 1 and are not reused, so a text left behind by a destroyed label
        // cannot be mistaken for a new label's.
        const int handle = nextHandle++;
        auto* icon = new Navora::DynamicIcon2D(handle);
        icon->SetSize(labelWidth, labelHeight);
        labels[handle] = icon;
        // Narrowed character by character, which keeps plain ASCII intact. The text must not be
        // null, as its length is measured here.
        texts[handle] = std::string(text, text + std::wcslen(text));
        return icon;
    }
    std::map<Navora::TextureID, Map> maps;
    std::map<int, Navora::DynamicIcon2D*> labels;
    std::map<int, std::string> texts;
    int nextHandle = 1;
    bool inRender = false;
};
