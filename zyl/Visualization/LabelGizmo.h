#pragma once

#include <string>

#include "ButtonGizmo.h"

namespace zyl {

// A text on the canvas (captions, tooltips, status texts): a plain button
// showing a painted text image at full opacity, which never reacts to the
// mouse. GUI thread only.
class PVVISUALIZATION_EXPORT LabelGizmo : public ButtonGizmo {
public:
    LabelGizmo(CanvasGizmo* parent, GrafoGraphicsContext* context);

    bool IsMouseOver(const MouseEvent&) override { return false; }

    // Paints the text at a font height in pixels with the text image flags
    // of GizmoImageCreator (1 fixed width, 2 dark outline, 4 opaque plate,
    // 8 translucent plate); the label takes the image's size. Nothing
    // without the process-wide image creator.
    void SetText(const std::wstring& text, int fontHeight, int flags);

    // The look of the values the interactive tools show beside the pointer
    // (lengths, angles, coordinates): 13-pixel text on a translucent plate.
    static constexpr int kToolTextHeight = 13;
    static constexpr int kToolTextFlags = 8;
};

} // namespace zyl
