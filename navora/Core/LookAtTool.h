#pragma once

#include "Tool.h"
#include "pvnavoraui_export.h"

namespace Navora {

// Turns the camera to look squarely at a picked surface: the press starts
// the renderer's surface highlight, a release at the press position flies
// there with a look-at shot, a release elsewhere or Escape cancels.
class PVNAVORAUI_EXPORT LookAtTool : public Tool {
public:
    LookAtTool();
    ~LookAtTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;
    bool OnKeyDown(int code) override;

    virtual void EnableHighlight() { highlight = true; }
    virtual void DisableHighlight() { highlight = false; }
    virtual void EnableClamp() { clamp = true; }
    virtual void DisableClamp() { clamp = false; }
    virtual void EnableFaceCamera() { faceCamera = true; }
    virtual void DisableFaceCamera() { faceCamera = false; }

    bool highlight = true;
    // Stop short of the first obstacle in front of the surface; taken from
    // the navigation settings at every press.
    bool clamp = false;
    // Look at the side of the surface that faces the camera.
    bool faceCamera = true;
};

} // namespace Navora
