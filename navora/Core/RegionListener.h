#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class TrackMenu;

// What a region of a tracking menu does with the input it receives while it
// is hot. The base only tracks the press state and the positions, which every
// listener runs before its own work so that they are current when it acts.
// Positions are overlay pixels (y up) and may lie outside the view.
// GUI thread only.
class PVNAVORAUI_EXPORT RegionListener {
public:
    explicit RegionListener(TrackMenu* menu) : menu(menu) {}
    RegionListener(const RegionListener&) = delete;
    RegionListener& operator=(const RegionListener&) = delete;

    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseDown(int x, int y);
    // dragged keeps its value, so the release can tell a click from a drag.
    virtual void OnMouseUp(int x, int y);
    virtual void OnKeyDown(int key) {}
    virtual void OnKeyUp(int key) {}
    virtual void Render() {}
    // Listeners reference their textures and take their labels on true and
    // give them back on false.
    virtual void SetResourcesLoaded(bool load) {}
    // Whether a press stays with this listener when the hot region changes
    // under it; no listener keeps it, so the menu hands the press over.
    virtual bool KeepsPressOnLeave() { return false; }
    virtual ~RegionListener();

    bool IsPressed() const { return pressed; }
    bool IsDragged() const { return dragged; }
    TrackMenu* GetMenu() const { return menu; }

    TrackMenu* menu;
    bool pressed = false;
    bool dragged = false; // a move arrived while pressed; cleared by the next press
    int cursorX = 0;
    int cursorY = 0;
    int pressX = 0;
    int pressY = 0;
};

} // namespace Navora
